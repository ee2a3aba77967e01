// molframe says when the "mc.xyz" it writes is the mirror image of the molecule (a left-handed
// set of axes, kept as the old program gives them), and changes nothing of its outputs for it.
#include <gtest/gtest.h>

#include <string>

#include "support/scratch.hpp"

namespace molframe {
namespace {

using test::readFile;
using test::runMolframeIn;
using test::Scratch;
using test::sourcePath;

struct MirrorCase {
    const char* folder;
    bool leftHanded;  ///< as the eigensolver gives the axes
    const char* name;
};

class MirrorImageWarning : public ::testing::TestWithParam<MirrorCase> {};

TEST_P(MirrorImageWarning, SaidOnStandardErrorOnlyForALeftHandedFrameWritten) {
    Scratch legacy;
    test::copyRunInputs(legacy, GetParam().folder);
    const test::ProcessResult run = runMolframeIn(legacy.path());
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err.ends_with(test::mirrorImageWarning), GetParam().leftHanded) << run.err;
    EXPECT_EQ(run.err.find(test::mirrorImageWarning), run.err.rfind(test::mirrorImageWarning));

    // --right-handed writes the molecule itself: nothing to say.
    Scratch right;
    test::copyRunInputs(right, GetParam().folder);
    const test::ProcessResult rightRun = runMolframeIn(right.path(), {"--right-handed"});
    ASSERT_EQ(rightRun.status, 0);
    EXPECT_EQ(rightRun.err.find("mirror image"), std::string::npos) << rightRun.err;
    // The warning is all that differs on standard error.
    EXPECT_EQ(run.err, rightRun.err + (GetParam().leftHanded ? test::mirrorImageWarning : ""));
}

INSTANTIATE_TEST_SUITE_P(Samples, MirrorImageWarning,
                         ::testing::Values(MirrorCase{"tests/data/traced", true, "traced"},
                                           MirrorCase{"examples/esser-jw367", true, "esser"},
                                           MirrorCase{"examples/dk-ml7-66", false, "dk"},
                                           MirrorCase{"examples/cod-1100772", false, "cod"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The traced sample is left-handed: its report and XYZ file stay byte for byte those of the
// old program, warning or not.
TEST(MirrorImageWarning, TheOutputsOfALeftHandedRunStayByteForByte) {
    Scratch scratch;
    test::copyRunInputs(scratch, "tests/data/traced");
    const test::ProcessResult run = runMolframeIn(scratch.path());
    ASSERT_EQ(run.status, 0);
    EXPECT_TRUE(run.err.ends_with(test::mirrorImageWarning)) << run.err;
    EXPECT_EQ(scratch.read("at.dat"), readFile(sourcePath("tests/data/traced/expected-at.dat")));
    EXPECT_EQ(scratch.read("mc.xyz"), readFile(sourcePath("tests/data/traced/expected-mc.xyz")));
}

// -V is --version: the version on standard output, no warning of ignored arguments, no run.
TEST(MirrorImageWarning, ShortVersionOptionPrintsTheVersionAndRunsNothing) {
    Scratch scratch;
    test::copyRunInputs(scratch, "tests/data/traced");
    const test::ProcessResult shortForm = runMolframeIn(scratch.path(), {"-V"});
    const test::ProcessResult longForm = runMolframeIn(scratch.path(), {"--version"});
    EXPECT_EQ(shortForm.status, 0);
    EXPECT_EQ(shortForm.err, "");
    EXPECT_TRUE(shortForm.out.starts_with("molframe ")) << shortForm.out;
    EXPECT_EQ(shortForm.out, longForm.out);
    EXPECT_FALSE(scratch.exists("at.dat"));
    EXPECT_FALSE(scratch.exists("mc.xyz"));
}

}  // namespace
}  // namespace molframe
