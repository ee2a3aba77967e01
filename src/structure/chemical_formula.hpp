// Chemical formulae of molecules, in Hill order.
#pragma once

#include <map>
#include <span>
#include <string>

namespace molframe {

/// The formula of the atoms with these element symbols in Hill order: C first, then H, then
/// the others alphabetically, each followed by its count when that is above 1, with a blank
/// between ("C23 H21 N O"); without carbon every element goes alphabetically ("Cl4 Si").
std::string hillFormula(std::span<const std::string> elementSymbols);

/// The same for counts that need not be whole (occupancy-weighted): each count rounded to two
/// decimals without trailing zeros ("C5 H4.5 O0.25"), left out when it is 1, an element whose
/// count rounds to 0 left out altogether.
std::string hillFormulaOfCounts(const std::map<std::string, double>& counts);

}  // namespace molframe
