// Element symbols of atom sites: what a type symbol such as "Na1+" or "O2-" names, with gemmi's
// element table.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "structure/import_structure.hpp"

namespace molframe {

/// The element a type symbol begins with, as the element table writes it ("Na1+" and "NA" give
/// "Na", "C1A" gives "C", "D" gives "D"): its one or two leading letters when they name an
/// element and no further letter follows; "" otherwise ("?", "1X", "Q1", "Ow", "Wat").
std::string elementSymbolOf(std::string_view typeSymbol);

/// Writes each type symbol that carries more than its element (a charge or a suffix: "Na1+",
/// "O2-", "Si4+", "C1A") as the element symbol alone, so that every XYZ reader knows the atoms. The
/// note that names the symbols changed, or std::nullopt when none was.
std::optional<std::string> writeElementSymbols(ImportedStructure& structure);

}  // namespace molframe
