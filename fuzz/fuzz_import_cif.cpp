// Fuzz target: molframe-import's CIF path on the input as a structure file. The asymmetric unit
// as molframe-import writes it (with its select-all selection) and run by the engine as
// molframe-batch runs it, then the whole molecules as --molecule all writes them.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "import/asymmetric_unit.hpp"
#include "import/molecule_import.hpp"
#include "import/structure_layout.hpp"
#include "run/engine.hpp"

namespace {

using namespace molframe;

const std::string sourceName = "fuzz.cif";

/// The asymmetric unit as molframe-import writes it, run with every atom selected.
void runAsymmetricUnit(std::string_view text) {
    const ImportedAsymmetricUnit unit = importAsymmetricUnit(text, sourceName, std::nullopt, false);
    const std::string selectionFile = formatSelectAllFile(unit.atoms);
    molframe::runEngine(molframe::EngineInput{unit.structureFile, selectionFile});
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    try {
        runAsymmetricUnit(text);
        importMolecules(text, sourceName, std::nullopt, false);
    } catch (const molframe::Error&) {
        // not a structure the importer can read: its message, not a finding
    }
    return 0;
}
