// Fuzz target: molframe-import's CIF path on the input as a structure file. The asymmetric unit
// as molframe-import writes it (with its select-all selection) and run by the engine as
// molframe-batch runs it, then the whole molecules as --molecule all writes them.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "run/engine.hpp"
#include "structure/element_symbols.hpp"
#include "structure/import_structure.hpp"
#include "import/molecule_import.hpp"
#include "import/structure_layout.hpp"

namespace {

using namespace molframe::tools;

const std::string sourceName = "fuzz.cif";

void importAsymmetricUnit(std::string_view text) {
    ImportedStructure structure = importStructure(text, sourceName, std::nullopt);
    writeElementSymbols(structure);
    const std::string structureFile = formatStructureFile(structure);
    const std::string selectionFile = formatSelectAllFile(structure.sites.size());
    molframe::runEngine(molframe::EngineInput{structureFile, selectionFile});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        importAsymmetricUnit(text);
        importMolecules(text, sourceName, std::nullopt, false);
    } catch (const ImportError&) {
        // not a structure the importer can read: its message, not a finding
    }
    return 0;
}
