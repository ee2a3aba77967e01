// The in-process engine: the same outputs as a run in a folder, the semantics of a failure,
// the caller's floating-point flags, and runs in many threads at once.
#include "run/engine.hpp"

#include <gtest/gtest.h>

#include <cfenv>
#include <string>
#include <thread>
#include <vector>

#include "frame/frame_handedness.hpp"
#include "record/stop.hpp"
#include "support/cif_text.hpp"
#include "support/scratch.hpp"

namespace molframe {
namespace {

using test::readFile;
using test::sourcePath;

struct Sample {
    std::string structure;
    std::string selection;
};

// Reads both inputs from the sample folder in the source tree, at.cif as the structure and
// kesp.dat as the selection.
Sample sample(const std::string& folder) {
    return {readFile(sourcePath(folder + "/at.cif")), readFile(sourcePath(folder + "/kesp.dat"))};
}

// Only the two texts are set; every other EngineInput field, siteLimit among them, keeps its
// default.
EngineResult runOn(const Sample& s) {
    EngineInput input;
    input.structure = s.structure;
    input.selection = s.selection;
    return runEngine(input);
}

const char* const sampleFolders[] = {"examples/dk-ml7-66", "examples/cod-1100772",
                                     "examples/esser-jw367", "tests/data/traced"};

// Each sample is run both ways and compared: the status, both outputs, and the error text rebuilt
// from the engine's result.
TEST(Engine, GivesWhatTheFolderRunWrites) {
    for (const char* folder : sampleFolders) {
        const Sample s = sample(folder);
        test::Scratch scratch;
        scratch.write("at.cif", s.structure);
        scratch.write("kesp.dat", s.selection);
        const test::ProcessResult run = test::runMolframeIn(scratch.path());

        const EngineResult result = runOn(s);
        EXPECT_EQ(result.status, run.status) << folder;
        EXPECT_EQ(result.report.text, scratch.read("at.dat")) << folder;
        EXPECT_EQ(result.xyz.text, scratch.read("mc.xyz")) << folder;
        EXPECT_TRUE(result.report.written && result.xyz.written) << folder;
        std::string printed;
        // The engine gives warnings without a prefix; the test adds "molframe: " and a newline to
        // each, then the mirror-image warning, then the stop note, the order the folder run prints
        // them in.
        for (const std::string& warning : result.warnings) printed += "molframe: " + warning + "\n";
        // The folder run says when the mc.xyz it writes is a mirror image; the engine's
        // caller decides what to say of it.
        if (isLeftHanded(result.data->axes)) printed += test::mirrorImageWarning;
        if (!result.stopNote.empty()) printed += result.stopNote + "\n";
        EXPECT_EQ(printed, run.err) << folder;
    }
}

// Without a limit the engine reads every atom row, with molframe's 300 it reads those and
// warns as molframe does; the same folder run gives what the limited engine gives.
TEST(Engine, ReadsEveryAtomRowUnlessGivenMolframesLimit) {
    std::string structure = "data_rows\n" +
                            test::alignedCellLines({"30.0", "30.0", "30.0", "90", "90", "90"}) +
                            test::atomSiteHeader();
    for (int i = 1; i <= 450; ++i) {
        // Row i alternates N and C with distinct coordinates; for i = 2 it is "C2 C 0.1002 0.3014
        // 0.5 . .", since 3000 + 14 % 500 is 3014.
        structure += (i % 2 == 0 ? "C" : "N") + std::to_string(i) +
                     (i % 2 == 0 ? " C 0." : " N 0.") + std::to_string(1000 + i) + " 0." +
                     std::to_string(3000 + (i * 7) % 500) + " 0.5 . .\n";
    }
    const std::string selection = "\n\n\n\n\n\n450 0\n";
    EngineInput input;
    input.structure = structure;
    input.selection = selection;
    const EngineResult every = runEngine(input);
    EXPECT_EQ(every.status, 0);
    EXPECT_EQ(every.data->atomCount, 450);
    EXPECT_TRUE(every.warnings.empty());
    EXPECT_EQ(every.xyz.text.substr(0, 4), "450\n");

    // With molframe's limit only 300 of the 450 rows are read, and one warning says 150 were left
    // out.
    input.siteLimit = siteCapacity;
    const EngineResult first300 = runEngine(input);
    EXPECT_EQ(first300.data->atomCount, 300);
    EXPECT_EQ(first300.warnings,
              std::vector<std::string>{"at.cif: the atom-site loop has 450 rows and molframe reads "
                                       "the first 300: 150 rows left out (molframe-batch and the "
                                       "Python module read every row)"});
    test::Scratch scratch;
    scratch.write("at.cif", structure);
    scratch.write("kesp.dat", selection);
    const test::ProcessResult run = test::runMolframeIn(scratch.path());
    EXPECT_EQ(first300.report.text, scratch.read("at.dat"));
    EXPECT_EQ(first300.xyz.text, scratch.read("mc.xyz"));
    // The folder run prints that same warning, and the mirror-image warning after it only when the
    // axes are left-handed.
    EXPECT_EQ(run.err, "molframe: " + first300.warnings[0] + "\n" +
                           (isLeftHanded(first300.data->axes) ? test::mirrorImageWarning : ""));
}

TEST(Engine, FailureKeepsTheRecordsWrittenBeforeIt) {
    const Sample s = sample("tests/data/traced");
    EngineInput input;
    // The selection stays empty, so opening kesp.dat fails after part of the report has been
    // written.
    input.structure = s.structure;  // no "kesp.dat"
    const EngineResult result = runEngine(input);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.diagnostic, "kesp.dat: cannot open: No such file or directory");
    EXPECT_TRUE(result.report.written);
    // The report keeps the records written before the failure, which begin with "10.1234", but not
    // the transfer-matrix lines that would come after.
    EXPECT_EQ(result.report.text.substr(0, 7), "10.1234");
    EXPECT_EQ(result.report.text.find("TRANSFER"), std::string::npos);
    EXPECT_FALSE(result.xyz.written);
    EXPECT_EQ(result.stopNote, "");

    // An empty structure fails at its first record, before any report record is written.
    input.structure = "";
    const EngineResult empty = runEngine(input);
    EXPECT_EQ(empty.diagnostic, "at.cif, record 1: end of file");
    EXPECT_FALSE(empty.report.written);
}

TEST(Engine, NotesOnlyTheFlagsOfItsOwnRunAndGivesTheCallersBack) {
    // A structure without atoms divides 0 by 0 in the centre of gravity.
    Sample noAtoms = sample("tests/data/traced");
    // The structure is cut just before its first atom row, "O1 ", and the selection asks for no
    // atoms.
    noAtoms.structure = noAtoms.structure.substr(0, noAtoms.structure.find("O1 "));
    noAtoms.selection = "\n0 0\n";

    const Sample dk = sample("examples/dk-ml7-66");

    restoreFlags(ExceptionFlags{});
    // An overflow the caller raised before the run, which the engine must neither report nor lose.
    std::feraiseexcept(FE_OVERFLOW);
    const ExceptionFlags before = raisedFlags();
    const EngineResult quiet = runOn(dk);
    const ExceptionFlags afterQuiet = raisedFlags();
    const EngineResult loud = runOn(noAtoms);
    const ExceptionFlags afterLoud = raisedFlags();
    restoreFlags(ExceptionFlags{});

    EXPECT_EQ(quiet.stopNote, "");
    EXPECT_TRUE(quiet.flags.empty());
    // The flags after a run equal those before it, so the engine gives the caller's overflow back
    // and keeps its own flags out of them.
    EXPECT_EQ(afterQuiet.bits, before.bits);
    ASSERT_EQ(loud.status, 0) << loud.diagnostic;
    EXPECT_EQ(loud.flags.front(), "IEEE_INVALID_FLAG");
    EXPECT_EQ(loud.stopNote.rfind("Note: The following floating-point exceptions are signalling: "
                                  "IEEE_INVALID_FLAG",
                                  0),
              0u);
    // The invalid flag of the run without atoms does not stay raised for the caller either.
    EXPECT_EQ(afterLoud.bits, before.bits);
}

TEST(Engine, ManyThreadsGiveTheResultsOfOneRunAtATime) {
    std::vector<Sample> samples;
    std::vector<std::string> expected;
    for (const char* folder : sampleFolders) {
        samples.push_back(sample(folder));
        const EngineResult one = runOn(samples.back());
        // Each sample's expected text is taken from one run on this thread before any other thread
        // starts.
        expected.push_back(one.report.text + one.xyz.text + one.stopNote);
    }
    constexpr int threadCount = 8;
    constexpr int rounds = 25;
    // One counter per thread, so each thread writes only its own element and no two threads share
    // one.
    std::vector<int> mismatches(threadCount, 0);
    std::vector<std::thread> threads;
    for (int t = 0; t < threadCount; ++t) {
        threads.emplace_back([&, t] {
            for (int r = 0; r < rounds; ++r) {
                // k = (t + r) % 4, so each thread goes through all four samples, starting at a
                // different one from its neighbours.
                const std::size_t k = static_cast<std::size_t>(t + r) % samples.size();
                const EngineResult result = runOn(samples[k]);
                if (result.report.text + result.xyz.text + result.stopNote != expected[k])
                    ++mismatches[static_cast<std::size_t>(t)];
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(mismatches, std::vector<int>(threadCount, 0));
}

}  // namespace
}  // namespace molframe
