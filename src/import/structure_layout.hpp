// Structure layout: the "at.cif" that molframe reads, and a "kesp.dat" selecting every atom.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "structure/import_structure.hpp"

namespace molframe {

/// The text of one item as molframe's list-directed read and a CIF parser both take it: as it
/// is, or in quotes when it holds a blank, a tab, a comma or a slash, or begins with a quote,
/// an underscore, "#", "$" or ";".
std::string itemText(std::string_view text);

/// The structure file molframe reads: "data_<block>", the six cell lines (a, b, c, alpha,
/// beta, gamma; data name, at least two blanks, value), "loop_" with the label, type symbol,
/// x, y, z and the two disorder data names, one row per site ending in ". .", and a loop of
/// _atom_type_symbol with each type symbol once: its "loop_" ends molframe's rows, and the
/// whole is a valid CIF. Cell and coordinate values are written as withMolframeNumbers writes
/// them, so that molframe reads the values the structure means; throws its ImportError.
std::string formatStructureFile(const ImportedStructure& structure);

/// "<n> sites written; molframe reads the first 300" for a structure file of more atom rows
/// than molframe reads (siteCapacity), else nothing: the sites beyond are written all the same.
/// Said where the file is written for molframe, not where the companions' engine, which reads
/// every row, runs it.
std::optional<std::string> sitesBeyondCapacityNote(std::size_t siteCount);

/// The same for molecule `number` (from 1): "molecule 2: 370 atoms written; molframe reads the
/// first 300".
std::optional<std::string> moleculeBeyondCapacityNote(std::size_t number, std::size_t atoms);

/// A selection file for range mode over atoms 1 to `atoms`: blank flag records, one per 80
/// atoms and at least one, then "n 0". molframe's own file selects at most the 300 it reads.
std::string formatSelectAllFile(std::size_t atoms);

}  // namespace molframe
