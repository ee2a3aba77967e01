// Chemical formulas: the elements of type symbols, counted in Hill order.
#pragma once

#include <span>
#include <string>
#include <string_view>

namespace molframe::tools {

/// The element a type symbol names: its first two letters when they are an element symbol
/// ("CL3" and "Cl" give "Cl", "Fe3+" gives "Fe"), else its first letter when that is one ("O2-"
/// and "Ow" give "O"), else the type symbol as written ("?", "Q1").
std::string elementOfTypeSymbol(std::string_view typeSymbol);

/// The Hill formula of the atoms with these element symbols: carbon first, then hydrogen, then
/// the others alphabetically (without carbon, all alphabetically), each followed by its count
/// unless that is 1, separated by blanks: "C23 H21 N O". Empty for no atoms.
std::string hillFormula(std::span<const std::string> elements);

}  // namespace molframe::tools
