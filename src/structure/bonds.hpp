// Bonds between atoms: molframe-import's rule for whole molecules, on the atoms of one frame.
#pragma once

#include <array>
#include <cstddef>
#include <span>
#include <vector>

#include <gemmi/elem.hpp>

namespace molframe {

/// Two bonded atoms, by their positions in the atom table, first < second.
struct Bond {
    std::size_t first = 0;
    std::size_t second = 0;
    bool operator==(const Bond&) const = default;
};

/// Every pair of atoms farther apart than sameAtomDistance and at most the sum of their
/// covalent radii plus bondTolerance (the rule of molecules.hpp), in order of the first atom,
/// then the second. Positions in Å; O(N^2).
std::vector<Bond> findBonds(std::span<const std::array<double, 3>> positions,
                            std::span<const gemmi::El> elements);

}  // namespace molframe
