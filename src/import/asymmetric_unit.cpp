/*
 * Imports one CIF's asymmetric unit: reads the structure, rewrites type symbols as element symbols
 * with a note unless asked to keep them, checks the cell content, and formats the at.cif text.
 */
#include "import/asymmetric_unit.hpp"

#include <utility>

#include "import/structure_layout.hpp"
#include "structure/element_symbols.hpp"
#include "structure/import_structure.hpp"

namespace molframe {

ImportedAsymmetricUnit importAsymmetricUnit(std::string_view cifText, const std::string& sourceName,
                                            const std::optional<std::string>& blockName,
                                            bool keepTypeSymbols) {
    ImportedStructure structure = importStructure(cifText, sourceName, blockName);
    if (!keepTypeSymbols) {
        if (auto note = writeElementSymbols(structure)) structure.notes.push_back(*note);
    }
    ContentCheck content = contentCheckOf(structure);
    // Braced initialisation runs left to right, so the structure is formatted and its sites
    // counted before its notes are moved out.
    return {formatStructureFile(structure), structure.sites.size(), std::move(structure.notes),
            std::move(content)};
}

}  // namespace molframe
