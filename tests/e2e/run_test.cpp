// Whole runs of molframe in scratch folders: the traced run, the file set, repeatability.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/scratch.hpp"

namespace molframe {
namespace {

using test::readFile;
using test::runMolframeIn;
using test::Scratch;
using test::sourcePath;

/// A scratch folder holding the traced structure and its selection "111".
void copyTraced(const Scratch& scratch) {
    test::copyRunInputs(scratch, "tests/data/traced");
}

// The traced inputs must give the checked report and XYZ file exactly, with the mirror-image
// warning as the only text on standard error.
TEST(WholeRun, TracedStructureGivesTheCheckedReportAndXyzFile) {
    Scratch scratch;
    copyTraced(scratch);
    const test::ProcessResult result = runMolframeIn(scratch.path());
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, test::mirrorImageWarning);  // its axes are a left-handed set
    EXPECT_EQ(scratch.read("at.dat"), readFile(sourcePath("tests/data/traced/expected-at.dat")));
    EXPECT_EQ(scratch.read("mc.xyz"), readFile(sourcePath("tests/data/traced/expected-mc.xyz")));
}

TEST(WholeRun, RepeatedRunsAndArgumentsChangeNothingAndOldOutputIsCut) {
    Scratch first;
    copyTraced(first);
    ASSERT_EQ(runMolframeIn(first.path()).status, 0);

    Scratch second;
    copyTraced(second);
    // The old outputs are longer than anything the run writes. Matching the first run's files
    // shows they are cut to the new length, not overwritten in place.
    const std::string longOld = readFile(sourcePath("tests/data/traced/expected-at.dat")) +
                                std::string(5000, 'x') + "\nold tail\n";
    second.write("at.dat", longOld);
    second.write("mc.xyz", longOld);
    // Unknown arguments only draw a warning ahead of the mirror-image warning. The run goes on as
    // without them and creates no other.dat.
    const test::ProcessResult result = runMolframeIn(second.path(), {"-o", "other.dat"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(
        result.err,
        "molframe: arguments ignored (molframe takes none but --right-handed): -o other.dat\n" +
            test::mirrorImageWarning);
    EXPECT_EQ(second.read("at.dat"), first.read("at.dat"));
    EXPECT_EQ(second.read("mc.xyz"), first.read("mc.xyz"));
    EXPECT_FALSE(second.exists("other.dat"));
    // A run over its own earlier output gives the same report again.
    ASSERT_EQ(runMolframeIn(second.path()).status, 0);
    EXPECT_EQ(second.read("at.dat"), first.read("at.dat"));
}

// With no at.cif the run fails before opening any output, so the folder stays empty.
TEST(WholeRun, EmptyFolderEndsAtOnceAndCreatesNothing) {
    Scratch scratch;
    const test::ProcessResult result = runMolframeIn(scratch.path());
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, "molframe: at.cif: cannot open: No such file or directory\n");
    EXPECT_TRUE(std::filesystem::is_empty(scratch.path()));
}

// An empty at.cif gives the missing-cell-tag warning, then end of file at record 1. No output is
// created, and kesp.dat is not created either.
TEST(WholeRun, EmptyAtCifEndsAtItsFirstRecord) {
    Scratch scratch;
    scratch.write("at.cif", "");
    const test::ProcessResult result = runMolframeIn(scratch.path());
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err,
              "molframe: at.cif: no line among the first 300 begins with \"_cell_length_a\" and "
              "two blanks, so the cell is read from line 301 on; run the file through "
              "molframe-import\n"
              "molframe: at.cif, record 1: end of file\n");
    for (const char* name : {"at.dat", "kesp.dat", "mc.xyz"}) EXPECT_FALSE(scratch.exists(name));
}

// The failure on at.cif comes before any output is opened, so older outputs keep their contents.
TEST(WholeRun, MissingAtCifLeavesOldOutputAlone) {
    Scratch scratch;
    scratch.write("at.dat", "old report\n");
    scratch.write("mc.xyz", "old xyz\n");
    EXPECT_EQ(runMolframeIn(scratch.path()).status, 2);
    EXPECT_FALSE(scratch.exists("at.cif"));
    EXPECT_EQ(scratch.read("at.dat"), "old report\n");
    EXPECT_EQ(scratch.read("mc.xyz"), "old xyz\n");
}

// A directory named mc.xyz cannot be opened. at.dat exists and is empty afterwards, so at.dat is
// opened before mc.xyz and nothing is written until both are open.
TEST(WholeRun, FileThatCannotBeOpenedEndsTheRunBeforeAnythingIsRead) {
    Scratch scratch;
    copyTraced(scratch);
    std::filesystem::create_directory(scratch.path() / "mc.xyz");
    const test::ProcessResult result = runMolframeIn(scratch.path());
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, "molframe: mc.xyz: cannot open: Is a directory\n");
    EXPECT_EQ(scratch.read("at.dat"), "");  // opened, never written
}

TEST(WholeRun, FolderThatMayNotBeWrittenEndsTheRunAtTheOpen) {
    Scratch scratch;
    copyTraced(scratch);
    test::ProcessResult result;
    // Permission bits do not bind root, so a root run switches to the user nobody through setpriv.
    // Mode 0555 still lets that user enter and read the folder, but not create at.dat.
    if (geteuid() == 0) {
        // Root may write anywhere: the run goes as the unprivileged user nobody.
        if (!std::filesystem::exists("/usr/bin/setpriv")) GTEST_SKIP() << "setpriv is needed";
        std::filesystem::permissions(scratch.path(), std::filesystem::perms(0555));
        result = test::runProgram(
            "/usr/bin/setpriv",
            {"--reuid=nobody", "--regid=nogroup", "--clear-groups", MOLFRAME_EXE}, scratch.path());
    } else {
        // Mode 0500 leaves the owner read and enter rights without write, so creating at.dat
        // fails.
        std::filesystem::permissions(scratch.path(), std::filesystem::perms(0500));
        result = runMolframeIn(scratch.path());
    }
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, "molframe: at.dat: cannot open: Permission denied\n");
    EXPECT_FALSE(scratch.exists("at.dat"));
}

}  // namespace
}  // namespace molframe
