// The content of a crystal's unit cell by element, and its check against the formula sum the
// structure file states.
#pragma once

#include <gemmi/symmetry.hpp>
#include <gemmi/unitcell.hpp>

#include <string>
#include <vector>

#include "structure/formula_sum.hpp"
#include "structure/import_structure.hpp"

namespace molframe {

/// Two per-formula-unit counts of an element agree when they are at most this far apart:
/// files round their occupancies (three dioxane positions at 0.33 for one molecule).
inline constexpr double contentTolerance = 0.75;

/// The atoms of each element in the unit cell: every site, alternatives included, counted
/// once for each of its distinct images by the operations (images closer than 0.1 Å are one: a
/// site on a special position) and weighted by its occupancy (1 when not given). A site's
/// element is ImportedSite::element, else the element its type symbol names; sites of no
/// element and sites without numeric coordinates count for nothing.
ElementCounts cellContent(const ImportedStructure& structure, const gemmi::UnitCell& cell,
                          const std::vector<gemmi::Op>& operations);

/// What the cell's content says of the formula sum.
struct ContentCheck {
    /// "" when the file states no formula sum or no number of formula units (Z) that can be
    /// read; "agrees" when the content divided by Z is within contentTolerance of the formula
    /// sum for every element of either; "differs" when not.
    std::string word;
    /// "cell content per formula unit (Z = 8) C22 H24 O, formula sum C22 H22 O" when it
    /// differs; else "".
    std::string difference;
};

/// The cell's content compared with _cell_formula_units_Z times _chemical_formula_sum.
ContentCheck checkContent(const ImportedStructure& structure, const ElementCounts& content);

}  // namespace molframe
