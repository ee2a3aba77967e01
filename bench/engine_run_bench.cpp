// Whole runs of the in-process engine on the 46-atom sample (examples/dk-ml7-66): the engine's
// own runs per second, beside which bench/module_bench.py puts the Python module's.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "run/engine.hpp"

namespace {

std::string sampleFile(const char* name) {
    const std::filesystem::path sample =
        std::filesystem::path(__FILE__).parent_path().parent_path() / "examples" / "dk-ml7-66";
    std::ifstream file(sample / name, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

void BM_EngineRunSample(benchmark::State& state) {
    const std::string structure = sampleFile("at.cif");
    const std::string selection = sampleFile("kesp.dat");
    if (structure.empty() || selection.empty()) {
        state.SkipWithError("examples/dk-ml7-66 not found beside bench/");
        return;
    }
    for (auto _ : state) {
        molframe::EngineResult result = molframe::runEngine({structure, selection});
        if (result.status != 0) state.SkipWithError(result.diagnostic.c_str());
        benchmark::DoNotOptimize(result.report.text.data());
    }
    state.counters["runs/s"] =
        benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_EngineRunSample);

}  // namespace
