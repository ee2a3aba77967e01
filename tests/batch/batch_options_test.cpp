// Batch command line: the options, the output names and the time limit.
#include "batch/batch_options.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace molframe {
namespace {

using std::chrono::milliseconds;

TEST(BatchOptionsTest, OutputStemsAreMadeUnique) {
    const std::vector<std::string> inputs = {"a/x.cif", "b/x.cif", "x-2.cif", "c/x.cif", "y"};
    EXPECT_EQ(outputStems(inputs), (std::vector<std::string>{"x", "x-2", "x-2-2", "x-3", "y"}));
}

TEST(BatchOptionsTest, AMoleculesResultsAreNamedAfterItsNumber) {
    // An empty molecule number keeps the stem; any other adds "-m" and the number.
    EXPECT_EQ(resultStem("x-2", ""), "x-2");
    EXPECT_EQ(resultStem("x-2", "3"), "x-2-m3");
}

TEST(BatchOptionsTest, ResultPathsAreTheStemInTheFolderOfResults) {
    // Index 0 is the .dat and index 1 the .xyz, both in the results subfolder.
    const auto paths = resultPaths("out/dir", "x-2");
    EXPECT_EQ(paths[0], "out/dir/results/x-2.dat");
    EXPECT_EQ(paths[1], "out/dir/results/x-2.xyz");
}

// A name that is no file name of its own ("..", "/", a dot) would put results beside or above
// the folder of results, or a record in the place of the folder of records.
TEST(BatchOptionsTest, StemsNeverLeadOutOfTheirFolder) {
    // The first five have no usable base name and become "_", numbered -2 to -5 as repeats;
    // "/tmp/.cif" stays ".cif", since dropping the extension would leave nothing, and "..x.cif"
    // loses only its final ".cif".
    const std::vector<std::string> inputs = {"..", "a/..", "/", ".", "a/.", "/tmp/.cif", "..x.cif"};
    EXPECT_EQ(outputStems(inputs),
              (std::vector<std::string>{"_", "_-2", "_-3", "_-4", "_-5", ".cif", "..x"}));
}

// Asking 300 on 2 cores gives 2 jobs, and jobsCapped keeps the 300 asked for; --force-jobs, a
// count within the cores, or an unknown core count (0) leave jobsCapped empty.
TEST(BatchOptionsTest, JobsAboveTheCoresAreCappedUnlessForced) {
    std::string problem;
    const std::vector<std::string> many = {"-j", "300", "a.cif"};
    const auto capped = parseBatchOptions(many, 2, problem);
    ASSERT_TRUE(capped.has_value()) << problem;
    EXPECT_EQ(capped->jobs, 2);
    EXPECT_EQ(capped->jobsCapped, 300);
    const std::vector<std::string> forced = {"-j", "300", "--force-jobs", "a.cif"};
    EXPECT_EQ(parseBatchOptions(forced, 2, problem)->jobs, 300);
    EXPECT_EQ(parseBatchOptions(forced, 2, problem)->jobsCapped, std::nullopt);
    const std::vector<std::string> fewer = {"-j", "2", "a.cif"};
    EXPECT_EQ(parseBatchOptions(fewer, 2, problem)->jobsCapped, std::nullopt);
    EXPECT_EQ(parseBatchOptions(many, 0, problem)->jobs, 300);  // no core count known
}

TEST(BatchOptionsTest, ReadsJobsSelectionFileTimeoutMoleculesOutputFolderAndInputs) {
    std::string problem;
    // Options come before, between and after the inputs; --molecules and --legacy-frame take no
    // value, so the "-o" after --molecules is still read as an option, and the inputs keep their
    // order.
    const std::vector<std::string> args = {"-j",    "3",         "a.cif", "--kesp",
                                           "k.dat", "--timeout", "2.5",   "--molecules",
                                           "-o",    "out",       "b.cif", "--legacy-frame"};
    const auto options = parseBatchOptions(args, 8, problem);
    ASSERT_TRUE(options.has_value()) << problem;
    EXPECT_EQ(options->jobs, 3);
    EXPECT_EQ(options->kespFile, "k.dat");
    EXPECT_TRUE(options->molecules);
    EXPECT_TRUE(options->legacyFrame);
    // 2.5 seconds are kept as 2500 ms.
    EXPECT_EQ(options->timeout, milliseconds(2500));
    EXPECT_EQ(options->outputDir, "out");
    EXPECT_EQ(options->inputs, (std::vector<std::string>{"a.cif", "b.cif"}));

    const std::vector<std::string> plain = {"a.cif"};
    // Without options jobs is the core count given, the timeout 60 s and the output folder
    // molframe-out; with core count 0 jobs falls to 1, unlike an explicit -j, which is kept.
    const auto defaults = parseBatchOptions(plain, 8, problem);
    ASSERT_TRUE(defaults.has_value());
    EXPECT_EQ(defaults->jobs, 8);
    EXPECT_FALSE(defaults->kespFile.has_value());
    EXPECT_FALSE(defaults->molecules);
    EXPECT_FALSE(defaults->legacyFrame);
    EXPECT_EQ(defaults->timeout, milliseconds(60000));
    EXPECT_EQ(defaults->outputDir, "molframe-out");
    EXPECT_FALSE(defaults->resume);
    EXPECT_FALSE(defaults->progress);
    EXPECT_EQ(parseBatchOptions(plain, 0, problem)->jobs, 1);  // no core count known
}

TEST(BatchOptionsTest, ReadsResumeAndProgress) {
    std::string problem;
    const std::vector<std::string> args = {"--resume", "a.cif", "--progress"};
    const auto options = parseBatchOptions(args, 2, problem);
    ASSERT_TRUE(options.has_value()) << problem;
    EXPECT_TRUE(options->resume);
    EXPECT_TRUE(options->progress);
    // Waiting is on by default, and only --no-wait turns it off.
    EXPECT_TRUE(options->wait);
    const std::vector<std::string> noWait = {"--no-wait", "a.cif"};
    EXPECT_FALSE(parseBatchOptions(noWait, 2, problem)->wait);
    EXPECT_EQ(options->inputs, (std::vector<std::string>{"a.cif"}));
}

TEST(BatchOptionsTest, TimeoutIsKeptToTheMillisecondAndZeroMeansNoLimit) {
    // Seconds become milliseconds rounded to the nearest, so 90.0004 gives 90000; 0.0001 still
    // gives 1 ms rather than 0, which would mean no limit, and only a zero text does.
    const std::pair<const char*, std::optional<milliseconds>> cases[] = {
        {"0", std::nullopt},         {"0.0", std::nullopt},       {"1", milliseconds(1000)},
        {"0.25", milliseconds(250)}, {"0.0001", milliseconds(1)}, {"90.0004", milliseconds(90000)},
    };
    for (const auto& [text, timeout] : cases) {
        std::string problem;
        const std::vector<std::string> args = {"--timeout", text, "a.cif"};
        const auto options = parseBatchOptions(args, 1, problem);
        ASSERT_TRUE(options.has_value()) << text << ": " << problem;
        EXPECT_EQ(options->timeout, timeout) << text;
    }
}

TEST(BatchOptionsTest, SecondsAreSaidWithoutTrailingZeros) {
    // Trailing zeros and a bare point are dropped, and up to three decimals are kept, as in 2.001.
    EXPECT_EQ(secondsText(milliseconds(60000)), "60 s");
    EXPECT_EQ(secondsText(milliseconds(500)), "0.5 s");
    EXPECT_EQ(secondsText(milliseconds(1250)), "1.25 s");
    EXPECT_EQ(secondsText(milliseconds(2001)), "2.001 s");
}

TEST(BatchOptionsTest, RefusesBadCommandLines) {
    // Each case must be refused with exactly this problem text: "2x" is not read as 2, and -1,
    // "5s", nan and 1e30 are refused as seconds; an option last on the line reports its missing
    // value, and --jobs is unknown because only -j is read.
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{}, "no input files"},
        {{"-j", "2"}, "no input files"},
        {{"-j", "0", "a.cif"}, "-j needs a whole number of at least 1, not \"0\""},
        {{"-j", "2x", "a.cif"}, "-j needs a whole number of at least 1, not \"2x\""},
        {{"a.cif", "--kesp"}, "--kesp needs a value"},
        {{"--timeout", "-1", "a.cif"}, "--timeout needs a number of seconds, not \"-1\""},
        {{"--timeout", "5s", "a.cif"}, "--timeout needs a number of seconds, not \"5s\""},
        {{"--timeout", "nan", "a.cif"}, "--timeout needs a number of seconds, not \"nan\""},
        {{"--timeout", "1e30", "a.cif"}, "--timeout needs a number of seconds, not \"1e30\""},
        {{"a.cif", "--timeout"}, "--timeout needs a value"},
        {{"--jobs", "2", "a.cif"}, "unknown option --jobs"}};
    for (const auto& [args, message] : cases) {
        std::string problem;
        EXPECT_FALSE(parseBatchOptions(args, 4, problem).has_value()) << message;
        EXPECT_EQ(problem, message);
    }
}

}  // namespace
}  // namespace molframe
