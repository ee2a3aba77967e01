// What one summary row of molframe-batch --molecules costs, per molecule of the corpus
// (tests/data/corpus/*.cif), and what each step and each number of the row costs of it:
// gemmi's parser alone (the floor), the import of the molecules, molframe's run of each
// molecule, the size and shape descriptors.
//
// Every benchmark's `per_molecule` counter is its time per molecule of the corpus (rows with
// results: ok and disordered), so that the figures add up and compare: a number's cost against
// BM_WholeRows says what share of the batch's time it takes. To state the cost of a number a
// row gains, add one line below, a function of a CorpusMolecule that computes it:
//
//     BENCHMARK_CAPTURE(BM_PerMolecule, my_number, [](const CorpusMolecule& m) {
//         return myNumber(m.run.typeSymbol, m.run.position);
//     })->Unit(benchmark::kMillisecond);
#include <benchmark/benchmark.h>
#include <gemmi/cif.hpp>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "batch/batch_structure.hpp"
#include "import/molecule_import.hpp"
#include "import/structure_layout.hpp"
#include "run/engine.hpp"
#include "shape/molecule_shape.hpp"
#include "system/input_file.hpp"

namespace {

/// A structure file of the corpus, read.
struct CorpusFile {
    std::string name;
    std::string text;
};

/// One molecule of the corpus as its row is made: the structure file molframe runs, and the
/// run's molecule (atoms in the principal frame, type symbols, selection) the row's numbers
/// are computed from.
struct CorpusMolecule {
    std::string file;
    std::string structureFile;
    std::size_t atoms = 0;
    molframe::FinishedRun run;
};

const std::vector<CorpusFile>& corpusFiles() {
    static const std::vector<CorpusFile> files = [] {
        std::vector<std::filesystem::path> paths;
        const std::filesystem::path folder =
            std::filesystem::path(MOLFRAME_SOURCE_DIR) / "tests/data/corpus";
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            if (entry.path().extension() == ".cif") paths.push_back(entry.path());
        }
        std::sort(paths.begin(), paths.end());
        std::vector<CorpusFile> read;
        for (const auto& path : paths) {
            std::string problem;
            const std::optional<std::string> text = molframe::readInputFile(path, problem);
            if (!text) throw std::runtime_error(problem);
            read.push_back({path.filename().string(), *text});
        }
        return read;
    }();
    return files;
}

/// Every molecule of the corpus with results, as molframe-batch --molecules makes its rows.
const std::vector<CorpusMolecule>& corpusMolecules() {
    static const std::vector<CorpusMolecule> molecules = [] {
        std::vector<CorpusMolecule> found;
        for (const CorpusFile& file : corpusFiles()) {
            std::vector<molframe::RowResult> rows =
                molframe::runStructureText(file.name, file.text, std::nullopt, true);
            molframe::ImportedMolecules imported;
            try {
                imported = molframe::importMolecules(file.text, file.name, std::nullopt, false);
            } catch (const molframe::Error&) {
                continue;
            }
            for (molframe::RowResult& row : rows) {
                if (!row.row.hasResults() || !row.run) continue;
                const std::size_t number = std::stoul(row.row.molecule) - 1;
                found.push_back({file.name, imported.molecules[number].structureFile,
                                 imported.molecules[number].atoms, std::move(*row.run)});
            }
        }
        return found;
    }();
    return molecules;
}

/// Seconds per molecule of the corpus for each iteration over all of it.
void countPerMolecule(benchmark::State& state) {
    state.counters["per_molecule"] = benchmark::Counter(
        static_cast<double>(corpusMolecules().size()),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    state.counters["molecules"] = static_cast<double>(corpusMolecules().size());
}

/// Every row of every corpus file, as a worker of molframe-batch --molecules makes them (the
/// files read already; nothing written).
void BM_WholeRows(benchmark::State& state) {
    for (auto _ : state) {
        for (const CorpusFile& file : corpusFiles()) {
            auto rows = molframe::runStructureText(file.name, file.text, std::nullopt, true);
            benchmark::DoNotOptimize(rows.data());
        }
    }
    countPerMolecule(state);
}

/// gemmi's CIF parser over every corpus file: the floor.
void BM_ParseCif(benchmark::State& state) {
    for (auto _ : state) {
        for (const CorpusFile& file : corpusFiles()) {
            try {
                auto document =
                    gemmi::cif::read_memory(file.text.data(), file.text.size(), file.name.c_str());
                benchmark::DoNotOptimize(document.blocks.data());
            } catch (const std::exception&) {
            }
        }
    }
    countPerMolecule(state);
}

/// The import of every corpus file's molecules and networks, their structure files written.
void BM_ImportMolecules(benchmark::State& state) {
    for (auto _ : state) {
        for (const CorpusFile& file : corpusFiles()) {
            try {
                auto imported =
                    molframe::importMolecules(file.text, file.name, std::nullopt, false);
                benchmark::DoNotOptimize(imported.molecules.data());
            } catch (const molframe::Error&) {
            }
        }
    }
    countPerMolecule(state);
}

/// molframe's run of every molecule, every atom selected, in the right-handed frame.
void BM_RunMolecules(benchmark::State& state) {
    std::vector<std::string> selections;
    for (const CorpusMolecule& molecule : corpusMolecules())
        selections.push_back(molframe::formatSelectAllFile(molecule.atoms));
    for (auto _ : state) {
        for (std::size_t k = 0; k < corpusMolecules().size(); ++k) {
            molframe::EngineInput input;
            input.structure = corpusMolecules()[k].structureFile;
            input.selection = selections[k];
            input.rightHanded = true;
            const molframe::EngineResult result = molframe::runEngine(input);
            benchmark::DoNotOptimize(result.report.text.data());
        }
    }
    countPerMolecule(state);
}

/// One number of a row, computed for every molecule of the corpus.
template <class Number>
void BM_PerMolecule(benchmark::State& state, Number number) {
    for (auto _ : state) {
        for (const CorpusMolecule& molecule : corpusMolecules()) {
            auto value = number(molecule);
            benchmark::DoNotOptimize(value);
        }
    }
    countPerMolecule(state);
}

BENCHMARK(BM_WholeRows)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseCif)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportMolecules)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RunMolecules)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_PerMolecule, shape_descriptors, [](const CorpusMolecule& m) {
    return molframe::moleculeShape(m.run.typeSymbol, m.run.position, m.run.selected);
})->Unit(benchmark::kMillisecond);

}  // namespace
