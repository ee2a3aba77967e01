// The formula sum a structure file states (_chemical_formula_sum): the element counts of one
// formula unit, read as CIF writers write them.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace molframe {

/// Element counts by element symbol as the element table writes it ("Cl").
using ElementCounts = std::map<std::string, double>;

/// The element counts of a formula sum: element symbols, each with its count when above 1,
/// separated by blanks ("C22 H22 O", "C39 H67 O11", letters in any case: "C6 H5 CL"), or written
/// together in Hill's letter case ("C6H5Cl"); a bare charge ("2+") is passed over. Deuterium
/// counts as hydrogen, as the sites of deuterium are read. Empty when the text states none ("",
/// "?") or is no such formula (an unknown element, brackets).
ElementCounts formulaSumCounts(std::string_view text);

}  // namespace molframe
