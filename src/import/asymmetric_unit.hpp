// Asymmetric-unit import: the sites of a structure file as written, as the "at.cif" text that
// molframe reads.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "structure/cell_content.hpp"

namespace molframe {

/// The asymmetric unit of one structure file, ready to be written.
struct ImportedAsymmetricUnit {
    std::string structureFile;       ///< the "at.cif" text, as formatStructureFile writes it
    std::size_t atoms = 0;           ///< sites in the file (its "kesp.dat": formatSelectAllFile)
    std::vector<std::string> notes;  ///< what was supplied, left out or rewritten, one line each
    /// The unit cell's content against the file's formula sum times Z (contentCheckOf).
    ContentCheck contentCheck;
};

/// Reads the CIF text as importStructure does (sourceName names it in messages, blockName picks
/// the data block) and writes type symbols with a charge or suffix as element symbols unless
/// keepTypeSymbols, with a note when it does, and checks the cell's content against the formula
/// sum. Throws ImportError as importStructure does.
ImportedAsymmetricUnit importAsymmetricUnit(std::string_view cifText, const std::string& sourceName,
                                            const std::optional<std::string>& blockName,
                                            bool keepTypeSymbols);

}  // namespace molframe
