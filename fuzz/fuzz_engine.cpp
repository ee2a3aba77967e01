// Fuzz target: one whole run of the in-process engine on an ("at.cif", "kesp.dat") pair cut from
// the input. The bytes before the last NUL are "at.cif", those after it "kesp.dat"; an input
// without a NUL is "at.cif" alone, a run without a selection file.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

#include "record/failure.hpp"
#include "run/engine.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    molframe::EngineInput input;
    const std::size_t cut = bytes.rfind('\0');
    if (cut == std::string_view::npos) {
        input.structure = bytes;
    } else {
        input.structure = bytes.substr(0, cut);
        input.selection = bytes.substr(cut + 1);
    }
    const molframe::EngineResult result = molframe::runEngine(input);

    // What every run promises: it stops (status 0, both outputs written, no diagnostic) or a
    // read ends it (status 2 and the diagnostic).
    const bool stopped = result.status == 0 && result.diagnostic.empty() && result.report.written &&
                         result.xyz.written;
    const bool ended = result.status == molframe::failureStatus && !result.diagnostic.empty();
    if (!stopped && !ended) std::abort();
    return 0;
}
