/*
 * Tests every pair of atoms once against the sum of their covalent radii plus bondTolerance, using
 * squared distances so no square root is taken; elements must have an entry for each position.
 */
#include "structure/bonds.hpp"

#include "structure/elements.hpp"
#include "structure/molecules.hpp"

namespace molframe {

std::vector<Bond> findBonds(std::span<const std::array<double, 3>> positions,
                            std::span<const gemmi::El> elements) {
    std::vector<Bond> bonds;
    for (std::size_t i = 0; i < positions.size(); ++i) {
        for (std::size_t j = i + 1; j < positions.size(); ++j) {
            const double reach =
                covalentRadius(elements[i]) + covalentRadius(elements[j]) + bondTolerance;
            double squared = 0;
            for (std::size_t k = 0; k < 3; ++k) {
                const double d = positions[i][k] - positions[j][k];
                squared += d * d;
            }
            // A pair no farther apart than sameAtomDistance is treated as one atom and gives no
            // bond, even within reach.
            if (squared > sameAtomDistance * sameAtomDistance && squared <= reach * reach) {
                bonds.push_back({i, j});
            }
        }
    }
    return bonds;
}

}  // namespace molframe
