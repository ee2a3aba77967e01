// Chemical formulae of molecules, in Hill order.
#pragma once

#include <span>
#include <string>

namespace molframe::tools {

/// The formula of the atoms with these element symbols in Hill order: C first, then H, then
/// the others alphabetically, each followed by its count when that is above 1, with a blank
/// between ("C23 H21 N O"); without carbon every element goes alphabetically ("Cl4 Si").
std::string hillFormula(std::span<const std::string> elementSymbols);

}  // namespace molframe::tools
