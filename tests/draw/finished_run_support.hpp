// Test support for the pictures and the report page: finished runs of the bundled examples,
// and small molecules made by hand in their frame.
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <vector>

#include "draw/finished_run.hpp"
#include "draw/frame_picture.hpp"
#include "support/scratch.hpp"

namespace molframe::test {

/// The three bundled examples, each a folder of examples/ with "at.cif" and "kesp.dat".
inline const std::vector<std::string> exampleNames = {"cod-1100772", "dk-ml7-66", "esser-jw367"};

/// Runs molframe on examples/<name> in the folder <scratch>/<name>; that folder then holds the
/// finished run ("at.dat", "mc.xyz"). Fails the test when molframe does not end with 0.
std::filesystem::path finishedExampleRun(const Scratch& scratch, const std::string& name);

/// The molecule of examples/<name> run by the engine in memory, from the tables it left,
/// named `runName`. Fails the test when the run does not end with 0.
FinishedRun engineRunOfExample(const std::string& name, const std::string& runName);

/// One atom of a hand-made molecule: type symbol and position along VL, VS, VV in Å.
struct FrameAtom {
    std::string typeSymbol;
    std::array<double, 3> position;
    bool selected = true;
};

/// A finished run of the atoms, labelled by type symbol and number, with these extents.
FinishedRun handMadeRun(const std::vector<FrameAtom>& atoms, const std::array<double, 3>& extents,
                        const std::string& name = "hand-made");

/// The discs of a picture, in the order they are drawn.
std::vector<Disc> discsOf(const Picture& picture);

/// Three atoms in a row (O, C, and N outside the selection), extents 2.5, 1.2 and 0.4 Å.
FinishedRun threeAtomRun();

}  // namespace molframe::test
