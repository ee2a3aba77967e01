// The in-process engine: whole runs per second on a 46-atom structure (the bundled sample) and
// on the structures of the corpus, imported in memory before the timing starts.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "import/structure_layout.hpp"
#include "run/engine.hpp"
#include "structure/import_structure.hpp"

namespace {

// Reads the file's bytes whole; nothing checks the stream, so a file that does not open gives an
// empty string.
std::string readText(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// One engine input pair, built before timing starts: the structure text and its selection text.
struct Structure {
    std::string structure;
    std::string selection;
};

/// Every corpus structure the importer reads, as at.cif and a selection of every atom.
std::vector<Structure> importedCorpus() {
    std::vector<Structure> structures;
    const std::filesystem::path corpus =
        std::filesystem::path(MOLFRAME_SOURCE_DIR) / "tests/data/corpus";
    for (const auto& entry : std::filesystem::directory_iterator(corpus)) {
        // Only .cif entries are taken, in directory-iterator order, which the standard leaves
        // unspecified.
        if (entry.path().extension() != ".cif") continue;
        // A file that throws ImportError is skipped, so only importable structures are timed; any
        // other exception propagates.
        try {
            const molframe::ImportedStructure imported = molframe::importStructure(
                readText(entry.path()), entry.path().string(), std::nullopt);
            structures.push_back({molframe::formatStructureFile(imported),
                                  molframe::formatSelectAllFile(imported.sites.size())});
        } catch (const molframe::ImportError&) {
        }
    }
    return structures;
}

// Items processed is iterations times structures, so items per second is engine runs per second:
// 1000 iterations over 3 structures count 3000.
void runAll(benchmark::State& state, const std::vector<Structure>& structures) {
    for (auto _ : state) {
        for (const Structure& s : structures) {
            molframe::EngineInput input;
            input.structure = s.structure;
            input.selection = s.selection;
            benchmark::DoNotOptimize(molframe::runEngine(input));
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(structures.size()));
}

void BM_EngineSample46Atoms(benchmark::State& state) {
    const std::filesystem::path sample =
        std::filesystem::path(MOLFRAME_SOURCE_DIR) / "examples/dk-ml7-66";
    // Uses the sample's own kesp.dat selection rather than a select-all one.
    runAll(state, {{readText(sample / "at.cif"), readText(sample / "kesp.dat")}});
}
// Timed in wall-clock time, at one and two threads.
BENCHMARK(BM_EngineSample46Atoms)->UseRealTime()->ThreadRange(1, 2);

void BM_EngineCorpus(benchmark::State& state) {
    // A function-local static, so the corpus is imported once and shared by every thread and
    // repetition, keeping import out of the timing.
    static const std::vector<Structure> corpus = importedCorpus();
    runAll(state, corpus);
}
BENCHMARK(BM_EngineCorpus)->UseRealTime()->ThreadRange(1, 2);

}  // namespace
