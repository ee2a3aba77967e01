// Growing whole molecules against reading the CIF they come from: the largest corpus structure
// by atoms in the cell (cod-7106028: 359 sites, P b c a) and the largest file (a framework).
#include <benchmark/benchmark.h>
#include <gemmi/cif.hpp>

#include <stdexcept>
#include <string>

#include "structure/import_structure.hpp"
#include "structure/molecules.hpp"
#include "system/input_file.hpp"

namespace {

std::string corpusText(const std::string& name) {
    std::string message;
    const std::string path = std::string(MOLFRAME_SOURCE_DIR) + "/tests/data/corpus/" + name;
    const auto text = molframe::readInputFile(path, message);
    if (!text) throw std::runtime_error(message);
    return *text;
}

/// gemmi's CIF parser over the whole file.
void BM_ReadCif(benchmark::State& state, const std::string& name) {
    const std::string text = corpusText(name);
    for (auto _ : state) {
        gemmi::cif::Document doc = gemmi::cif::read_memory(text.data(), text.size(), "bench");
        benchmark::DoNotOptimize(doc.blocks.data());
    }
}

/// Every molecule and network of the structure, from the imported sites.
void BM_GrowMolecules(benchmark::State& state, const std::string& name) {
    const molframe::ImportedStructure structure =
        molframe::importStructure(corpusText(name), name, std::nullopt);
    for (auto _ : state) {
        molframe::CrystalMolecules found = molframe::findMolecules(structure, name);
        benchmark::DoNotOptimize(found.molecules.data());
    }
}

BENCHMARK_CAPTURE(BM_ReadCif, cod_7106028, std::string("cod-7106028.cif"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GrowMolecules, cod_7106028, std::string("cod-7106028.cif"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ReadCif, aiida_exported, std::string("codtools-aiida_exported_gzipped.cif"))
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_GrowMolecules, aiida_exported,
                  std::string("codtools-aiida_exported_gzipped.cif"))
    ->Unit(benchmark::kMillisecond);

}  // namespace
