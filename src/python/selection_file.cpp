/*
 * Builds the "kesp.dat" text for a set of atom numbers in range mode or flag mode.
 * selectionFileText sorts the numbers, drops repeats and checks them with atomsWithin. It then
 * writes a range record behind blank flag records when the atoms are consecutive or absent, or one
 * digit per flagged atom when every atom lies before the last type group. Any other set yields no
 * text and a reason.
 */
#include "python/selection_file.hpp"

#include <algorithm>

#include "prep/selection.hpp"

namespace molframe::python {

namespace {

/// Blank flag records, as many as the selection reads before its range record.
std::string blankFlagRecords(const SelectionLayout& layout) {
    return std::string(size_t(flagRecordCount(layout.flagCount)), '\n');
}

std::string rangeText(const SelectionLayout& layout, int64_t first, int64_t last) {
    return blankFlagRecords(layout) + std::to_string(first) + " " + std::to_string(last) + "\n";
}

/// One digit per flagged atom, 1 where selected, 80 to a record.
std::string flagText(std::span<const int64_t> atoms, const SelectionLayout& layout) {
    std::string digits(size_t(layout.flagCount), '0');
    // Numbers start at 1, so atom 1 sets digit 0; callers reach here only with the largest atom at
    // most flagCount, which keeps every index inside digits.
    for (const int64_t atom : atoms) digits[size_t(atom - 1)] = '1';
    std::string text;
    // Records hold 80 digits each and the last may be shorter: a flagCount of 170 gives records of
    // 80, 80 and 10.
    for (size_t start = 0; start < digits.size(); start += 80) {
        text += digits.substr(start, 80) + "\n";
    }
    return text;
}

}  // namespace

std::vector<int64_t> atomsOfMask(const std::vector<bool>& mask) {
    std::vector<int64_t> atoms;
    for (size_t i = 0; i < mask.size(); ++i) {
        if (mask[i]) atoms.push_back(int64_t(i + 1));
    }
    return atoms;
}

bool atomsWithin(std::span<const int64_t> atoms, const SelectionLayout& layout,
                 std::string& problem) {
    std::vector<int64_t> sorted(atoms.begin(), atoms.end());
    std::sort(sorted.begin(), sorted.end());
    for (const int64_t atom : sorted) {
        if (atom >= 1 && atom <= layout.atomCount) continue;
        problem = "atom " + std::to_string(atom) + " is not among the atoms 1 to " +
                  std::to_string(layout.atomCount);
        return false;
    }
    return true;
}

std::optional<std::string> selectionFileText(std::span<const int64_t> atoms,
                                             const SelectionLayout& layout, std::string& problem) {
    std::vector<int64_t> sorted(atoms.begin(), atoms.end());
    std::sort(sorted.begin(), sorted.end());
    sorted.erase(std::unique(sorted.begin(), sorted.end()), sorted.end());
    if (!atomsWithin(sorted, layout, problem)) return std::nullopt;
    // "0 0" is the range 1 to 0: no atom. ("1 0" would be the count form, atoms 1 to 1.)
    if (sorted.empty()) return rangeText(layout, 0, 0);
    const int64_t first = sorted.front();
    const int64_t last = sorted.back();
    // Distinct sorted numbers are consecutive exactly when their span equals their count: {4, 5,
    // 6} gives 6 - 4 + 1 = 3.
    if (last - first + 1 == int64_t(sorted.size())) return rangeText(layout, first, last);
    if (last <= layout.flagCount) return flagText(sorted, layout);
    // The last type group runs from flagCount + 1 to atomCount; a group of one atom is named in
    // the singular.
    const std::string lastGroup = layout.flagCount + 1 == layout.atomCount
                                      ? "atom " + std::to_string(layout.atomCount)
                                      : "atoms " + std::to_string(layout.flagCount + 1) + " to " +
                                            std::to_string(layout.atomCount);
    problem = "atom " + std::to_string(last) + " belongs to the last type group (" + lastGroup +
              "), which takes no flag: only a range of consecutive atoms can select it";
    return std::nullopt;
}

}  // namespace molframe::python
