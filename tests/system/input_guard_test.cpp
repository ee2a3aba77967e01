// Input guard: which names in an output folder lead to an input file.
#include "system/input_guard.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/scratch.hpp"

namespace molframe {
namespace {

namespace fs = std::filesystem;
using molframe::test::Scratch;

TEST(InputGuardTest, TheInputItsOtherNamesAndAGivenLinkAreHeld) {
    Scratch dir;
    dir.write("in.cif", "data_x\n");
    dir.write("other.cif", "data_y\n");
    fs::create_directory(dir.path() / "out");
    fs::create_hard_link(dir.path() / "in.cif", dir.path() / "out" / "hard.dat");
    fs::create_symlink("../in.cif", dir.path() / "out" / "link.dat");
    fs::create_symlink("other.cif", dir.path() / "given-link.cif");
    const std::vector<std::string> inputs = {dir.file("in.cif"), dir.file("given-link.cif"),
                                             dir.file("missing.cif")};
    const InputFiles guard(inputs);

    const std::pair<std::string, bool> cases[] = {
        {"in.cif", true},         {"./out/../in.cif", true},
        {"out/hard.dat", true},    // another name of the input's file
        {"given-link.cif", true},  // replacing the link would change what the name reads
        {"other.cif", true},       // the file the given link reads
        {"out/link.dat", false},   // a rename there replaces the link, not in.cif
        {"missing.cif", false},    // nothing there to lose
        {"out/new.dat", false},
    };
    for (const auto& [name, held] : cases) {
        EXPECT_EQ(guard.holds(dir.path() / name), held) << name;
    }
}

}  // namespace
}  // namespace molframe
