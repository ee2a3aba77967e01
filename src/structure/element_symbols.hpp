// Element symbols of atom sites: what a type symbol such as "Na1+" or "O2-" names, with gemmi's
// element table.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "structure/formula_sum.hpp"
#include "structure/import_structure.hpp"

namespace molframe {

/// The element a type symbol begins with, as the element table writes it ("Na1+" and "NA" give
/// "Na", "C1A" gives "C", "D" gives "D"): its one or two leading letters when they name an
/// element and no further letter follows; "" otherwise ("?", "1X", "Q1", "Ow", "Wat").
std::string elementSymbolOf(std::string_view typeSymbol);

/// What the symbols of a site say it is.
struct SiteElement {
    /// The element as the element table writes it ("Co", "O"); "" for a site that is no atom
    /// (a ring centroid, a residual peak, a dummy).
    std::string element;
    /// The letters of the symbol when a convention named the element ("Ow", "OW" and "Wat" for
    /// water oxygens, "D" for deuterium, read as H); else "".
    std::string convention;
};

/// The element of a site by its type symbol (fromLabel false) or, when the file gives none, its
/// label: its leading letters in any letter case. Letters that name a dummy ("Cg", "Cp", "Cen",
/// "Cnt", "Ctr", "Du", "Dum", "Lp", "M", "Q", "X", "Xx") give none; "Ow" and "Wat" give O and "D"
/// gives H, each with its convention. Where the first two letters name an element and the first
/// alone names another ("CO1": Co or C), the formula sum decides when it holds either, the two
/// letters first; else a label takes two letters when the second is in lower case ("Cl1",
/// "CL1" is C) and a type symbol of two letters takes both ("CL" is Cl). Other letters give
/// the element the first two name, else the first alone; none when neither names one, and none
/// for a type symbol of more than two letters ("Wat" apart).
SiteElement siteElement(std::string_view symbol, bool fromLabel, const ElementCounts& formulaSum);

/// Writes each type symbol that is not its site's element as the element symbol alone, so that
/// every XYZ reader knows the atoms: a site read from a file by its element ("Ow" as O, "D" as
/// H, "NA" as Na), any other by what carries more than its element (a charge or a suffix:
/// "Na1+", "O2-", "Si4+", "C1A"). The note that names the symbols changed, or std::nullopt when
/// none was.
std::optional<std::string> writeElementSymbols(ImportedStructure& structure);

}  // namespace molframe
