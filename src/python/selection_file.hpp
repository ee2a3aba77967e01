// Selection files built from atom numbers: the "kesp.dat" text that selects a set of atoms.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace molframe::python {

/// How a structure's atoms are counted by the selection: all of them, and those in front of
/// the last type group, which alone take a flag digit.
struct SelectionLayout {
    int32_t atomCount = 0;
    int32_t flagCount = 0;
};

/// The atom numbers (from 1) that a mask of one entry per atom selects, ascending.
std::vector<int64_t> atomsOfMask(const std::vector<bool>& mask);

/// True when every number is an atom of the structure (1 to atomCount); false and the reason
/// in `problem` otherwise.
bool atomsWithin(std::span<const int64_t> atoms, const SelectionLayout& layout,
                 std::string& problem);

/// The "kesp.dat" text that selects exactly the given atoms (numbers from 1 in the listing's
/// order, any order, repeats ignored). Range mode for none ("0 0") or consecutive atoms
/// ("first last"), behind blank flag records; flag mode (one digit per flagged atom, 80 to a
/// record) otherwise. std::nullopt and the reason in `problem` for a number outside the atoms
/// or a set that is neither consecutive nor free of atoms of the last type group.
std::optional<std::string> selectionFileText(std::span<const int64_t> atoms,
                                             const SelectionLayout& layout, std::string& problem);

}  // namespace molframe::python
