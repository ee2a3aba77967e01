// Structure import: one data block of any CIF, read by its data names with gemmi's parser.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "system/error.hpp"

namespace molframe {

/// One atom site as the structure file writes it.
struct ImportedSite {
    std::string label;          ///< quotes taken off; never empty
    std::string typeSymbol;     ///< quotes taken off; never empty
    std::string x, y, z;        ///< fractional coordinates, the texts as written (uncertainty kept)
    std::string disorderGroup;  ///< _atom_site_disorder_group as written; "" when absent or null
    std::string occupancy;      ///< _atom_site_occupancy as written; "" when absent or null
    /// The element the site is an atom of, as the element table writes it ("Co"; "O" for a
    /// water oxygen "Ow", "H" for deuterium): siteElement of its type symbol, else its label.
    /// "" when not known (a site not read from a file): its type symbol then names it.
    std::string element = "";
};

/// What the structure file says of its symmetry, as texts; each empty when not given.
struct SymmetryTexts {
    std::vector<std::string> operations;  ///< the symmetry-operation loop, e.g. "-x+1/2,y,-z"
    std::string hermannMauguin;           ///< the space-group name, e.g. "P 21/c"
    std::string hall;                     ///< the Hall symbol, e.g. "-P 2ybc"
    std::string number;                   ///< the number in International Tables, e.g. "14"
};

/// The part of a structure that molframe reads, and its symmetry, as texts of the structure file.
struct ImportedStructure {
    std::string blockName;                 ///< the name after "data_"
    std::array<std::string, 6> cellTexts;  ///< a, b, c, alpha, beta, gamma as written
    std::vector<ImportedSite> sites;       ///< in the order of the atom-site loop
    SymmetryTexts symmetry;                ///< for growing whole molecules
    std::string moietyFormula;             ///< _chemical_formula_moiety; "" when not given
    std::string formulaSum;                ///< _chemical_formula_sum; "" when not given
    std::string formulaUnits;              ///< _cell_formula_units_Z; "" when not given
    std::vector<std::string> notes;        ///< what was supplied or left out, one line each
    std::string sourceName;                ///< the file read, as messages name it
};

/// Why a structure file cannot be imported: one line naming the file and the cause.
struct ImportError : Error {
    using Error::Error;
    /// The CIF parser's own line, word for word ("x.cif:3:1: Wrong number of values in the
    /// loop"); the line it names is the record.
    static ImportError ofParser(const std::string& file, const std::string& diagnostic);
};

/// A long import stopped on request (ImportStop) before it was done.
struct ImportStopped {};

/// Asked for by another thread to stop a long import: its loops look at it every few thousand
/// steps and throw ImportStopped once it is set. Never set when no one may stop the import.
using ImportStop = std::atomic<bool>;

/// The stop request of imports that no one stops.
inline const ImportStop& neverStopped() {
    static const ImportStop never{false};
    return never;
}

/// Throws ImportStopped when the stop is requested; looked at every `stride` steps.
inline void checkStop(const ImportStop& stop, std::size_t step, std::size_t stride = 4096) {
    if (step % stride == 0 && stop.load(std::memory_order_relaxed)) throw ImportStopped{};
}

/// Data names of the six cell parameters, in the order of ImportedStructure::cellTexts.
inline constexpr std::array<std::string_view, 6> cellDataNames = {
    "_cell_length_a",    "_cell_length_b",   "_cell_length_c",
    "_cell_angle_alpha", "_cell_angle_beta", "_cell_angle_gamma"};

/// Reads the CIF text (sourceName names it in messages) and takes the block named blockName
/// (letter case ignored), else the first block with the three cell lengths and an atom-site
/// loop with _atom_site_fract_x, _y and _z. Each site's element is read by siteElement, its
/// type symbol first, else its label with the formula sum's elements; a site without a type
/// symbol takes its element as one. Left out, each kind with a note: sites without coordinates
/// or with one that is no number (gemmi's reading: "inf", "nan", "0,25"), and sites that are no
/// atoms (_atom_site_calc_flag "dum", occupancy 0, a symbol naming no element). A number with
/// its uncertainty in front of the exponent ("2.5(3)E-1") is read as the number ("2.5E-1"); an
/// occupancy that is no number is taken as not given, with a note; a coordinate nearer zero
/// than molframe's 7 characters hold ("0.000004(12)") is written as 0, with a note. Throws
/// ImportError: syntax error (with its line), no such block, no suitable block, a missing cell
/// length, a cell value that is no number or a cell without a volume (crystalCell).
ImportedStructure importStructure(std::string_view cifText, const std::string& sourceName,
                                  const std::optional<std::string>& blockName);

/// The type symbol a label begins with: its first letter, with the second when that is a
/// lower-case letter ("Cl12" gives "Cl", "C1A" gives "C"); "?" when it begins with no letter.
std::string typeSymbolOfLabel(std::string_view label);

}  // namespace molframe
