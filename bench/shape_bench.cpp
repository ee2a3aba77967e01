// The size and shape of a molecule against the whole row of the batch it is part of: a small
// molecule (dk-ml7-66, 46 atoms), a larger one (cod-1000004, 63 atoms) and the largest molecule
// of the corpus (cod-7106028's BArF anion). Per molecule: the narrowest slit, the narrowest
// cylinder, the volume and area of the union of spheres, all descriptors together, and the
// batch's whole work on the file (read, import, molecules, run, descriptors).
#include <benchmark/benchmark.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "batch/batch_structure.hpp"
#include "shape/molecule_shape.hpp"
#include "shape/narrowest_passage.hpp"
#include "shape/sphere_union.hpp"
#include "structure/elements.hpp"

namespace {

std::string corpusPath(const std::string& name) {
    return std::string(MOLFRAME_SOURCE_DIR) + "/tests/data/corpus/" + name;
}

/// The largest molecule of the file as the batch runs it.
molframe::FinishedRun largestMolecule(const std::string& name) {
    const std::vector<molframe::RowResult> rows =
        molframe::runStructureFile(corpusPath(name), std::nullopt, true, false);
    const molframe::FinishedRun* largest = nullptr;
    for (const molframe::RowResult& row : rows) {
        if (row.run && (!largest || row.run->atomCount() > largest->atomCount())) {
            largest = &*row.run;
        }
    }
    if (!largest) throw std::runtime_error(name + ": no molecule");
    return *largest;
}

/// The van der Waals spheres of the molecule's atoms, as the descriptors take them.
std::vector<molframe::Sphere> spheresOf(const molframe::FinishedRun& run) {
    std::vector<molframe::Sphere> spheres;
    for (std::size_t i = 0; i < run.atomCount(); ++i) {
        const gemmi::Element element(molframe::elementOfTypeSymbol(run.typeSymbol[i]));
        spheres.push_back({run.position[i], std::round(double{element.vdw_r()} * 100.0) / 100.0});
    }
    return spheres;
}

void BM_NarrowestWidth(benchmark::State& state, const std::string& name) {
    const std::vector<molframe::Sphere> spheres = spheresOf(largestMolecule(name));
    for (auto _ : state) benchmark::DoNotOptimize(molframe::narrowestWidth(spheres));
    state.counters["atoms"] = double(spheres.size());
}

void BM_NarrowestCylinder(benchmark::State& state, const std::string& name) {
    const std::vector<molframe::Sphere> spheres = spheresOf(largestMolecule(name));
    for (auto _ : state) benchmark::DoNotOptimize(molframe::narrowestCylinder(spheres));
    state.counters["atoms"] = double(spheres.size());
}

void BM_SphereUnion(benchmark::State& state, const std::string& name) {
    const std::vector<molframe::Sphere> spheres = spheresOf(largestMolecule(name));
    for (auto _ : state) benchmark::DoNotOptimize(molframe::sphereUnion(spheres));
    state.counters["atoms"] = double(spheres.size());
}

void BM_AllDescriptors(benchmark::State& state, const std::string& name) {
    const molframe::FinishedRun run = largestMolecule(name);
    for (auto _ : state) {
        benchmark::DoNotOptimize(
            molframe::moleculeShape(run.typeSymbol, run.position, run.selected));
    }
    state.counters["atoms"] = double(run.atomCount());
}

/// The batch's whole work on the file, every molecule with its descriptors.
void BM_BatchRowsOfFile(benchmark::State& state, const std::string& name) {
    const std::string path = corpusPath(name);
    for (auto _ : state) {
        benchmark::DoNotOptimize(molframe::runStructureFile(path, std::nullopt, true, false));
    }
}

#define SHAPE_BENCHES(label, file)                                                                 \
    BENCHMARK_CAPTURE(BM_NarrowestWidth, label, std::string(file))->Unit(benchmark::kMillisecond); \
    BENCHMARK_CAPTURE(BM_NarrowestCylinder, label, std::string(file))                              \
        ->Unit(benchmark::kMillisecond);                                                           \
    BENCHMARK_CAPTURE(BM_SphereUnion, label, std::string(file))->Unit(benchmark::kMillisecond);    \
    BENCHMARK_CAPTURE(BM_AllDescriptors, label, std::string(file))->Unit(benchmark::kMillisecond); \
    BENCHMARK_CAPTURE(BM_BatchRowsOfFile, label, std::string(file))->Unit(benchmark::kMillisecond)

SHAPE_BENCHES(dk_ml7_66, "finalcif-DK_ML7-66-final.cif");
SHAPE_BENCHES(cod_1000004, "cod-1000004.cif");
SHAPE_BENCHES(cod_7106028, "cod-7106028.cif");

}  // namespace
