/*
 * Builds finished runs for tests in two ways: by running molframe on a bundled example copied into
 * a scratch folder, or by running the engine in memory and reading its tables. handMadeRun and
 * threeAtomRun build runs straight from atom lists, and discsOf picks the discs out of a drawn
 * picture.
 */
#include "draw/finished_run_support.hpp"

#include <gtest/gtest.h>

#include "run/engine.hpp"

namespace molframe::test {

namespace fs = std::filesystem;

fs::path finishedExampleRun(const Scratch& scratch, const std::string& name) {
    const fs::path folder = scratch.path() / name;
    fs::create_directories(folder);
    // Only the inputs are copied; "at.dat" and "mc.xyz" are written by the run itself.
    for (const char* file : {"at.cif", "kesp.dat"}) {
        fs::copy_file(sourcePath("examples/" + name + "/" + file), folder / file);
    }
    const ProcessResult result = runMolframeIn(folder);
    // A failed run is recorded but does not stop the test, so the folder is still returned.
    EXPECT_EQ(result.status, 0) << name << ": " << result.err;
    return folder;
}

FinishedRun engineRunOfExample(const std::string& name, const std::string& runName) {
    const std::string structure = readFile(sourcePath("examples/" + name + "/at.cif"));
    const std::string selection = readFile(sourcePath("examples/" + name + "/kesp.dat"));
    EngineInput input;
    input.structure = structure;
    input.selection = selection;
    const EngineResult result = runEngine(input);
    EXPECT_EQ(result.status, 0) << name << ": " << result.diagnostic;
    return finishedRunOf(*result.data, runName);
}

FinishedRun handMadeRun(const std::vector<FrameAtom>& atoms, const std::array<double, 3>& extents,
                        const std::string& name) {
    FinishedRun run;
    run.name = name;
    run.extents = extents;
    for (const FrameAtom& atom : atoms) {
        // Numbers count atoms of every type, so threeAtomRun's atoms are labelled O1, C2 and N3.
        run.label.push_back(atom.typeSymbol + std::to_string(run.label.size() + 1));
        run.typeSymbol.push_back(atom.typeSymbol);
        run.position.push_back(atom.position);
        run.selected.push_back(atom.selected);
    }
    return run;
}

std::vector<Disc> discsOf(const Picture& picture) {
    std::vector<Disc> discs;
    for (const Shape& shape : picture.shapes) {
        // Shapes other than discs are skipped, and the drawing order is kept.
        if (const Disc* disc = std::get_if<Disc>(&shape)) discs.push_back(*disc);
    }
    return discs;
}

FinishedRun threeAtomRun() {
    // Only N sets selected to false; the other two atoms keep the default true.
    return handMadeRun({{"O", {-2, 0.5, 0}}, {"C", {0, 0, 0}}, {"N", {2, -0.5, 0}, false}},
                       {2.5, 1.2, 0.4});
}

}  // namespace molframe::test
