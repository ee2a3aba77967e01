// molframe-batch --summary-only run as a program: the summary of a batch that writes result
// files, with no result file, and records that resume it and that a batch writing result files
// does not take.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/scratch.hpp"

namespace molframe {
namespace summary_only {
namespace {

namespace fs = std::filesystem;
using molframe::test::linesOf;
using molframe::test::ProcessResult;
using molframe::test::runProgram;
using molframe::test::Scratch;

const std::string batch = std::string(MOLFRAME_BINARY_DIR) + "/molframe-batch";

/// With --molecules: a network beside a disordered molecule, a network beside two molecules,
/// two molecules; with a file of no structure, every kind of row a batch records.
const std::vector<std::string> structures = {"cod-2016949.cif", "cod-1100772.cif",
                                             "cod-1100893.cif"};

/// The structures and a broken file, copied into <dir>/in; their paths relative to dir.
std::vector<std::string> inputsIn(const Scratch& dir) {
    fs::create_directories(dir.path() / "in");
    std::vector<std::string> inputs;
    for (const std::string& name : structures) {
        fs::copy_file(molframe::test::corpusPath(name), dir.path() / "in" / name);
        inputs.push_back("in/" + name);
    }
    dir.write("in/broken.cif", "data_broken\n_cell_length_a 10\n");
    inputs.push_back("in/broken.cif");
    return inputs;
}

/// The paths of every regular file under the folder, relative to it, sorted.
std::vector<std::string> regularFilesUnder(const fs::path& folder) {
    std::vector<std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) files.push_back(fs::relative(entry.path(), folder).string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

/// The summary with its `results` column emptied in every row, and how many rows named
/// results.
std::string withoutResultNames(const std::string& summary, std::size_t& named) {
    const std::vector<std::string> lines = linesOf(summary);
    named = 0;
    if (lines.empty()) return "";
    const std::vector<std::string> heading = molframe::test::tabFields(lines[0]);
    const auto column = static_cast<std::size_t>(
        std::find(heading.begin(), heading.end(), "results") - heading.begin());
    EXPECT_LT(column, heading.size()) << lines[0];
    std::string text = lines[0] + "\n";
    for (std::size_t k = 1; k < lines.size(); ++k) {
        std::vector<std::string> fields = molframe::test::tabFields(lines[k]);
        EXPECT_EQ(fields.size(), heading.size()) << lines[k];
        if (column < fields.size()) {
            named += fields[column].empty() ? 0 : 1;
            fields[column].clear();
        }
        for (std::size_t f = 0; f < fields.size(); ++f) text += (f ? "\t" : "") + fields[f];
        text += "\n";
    }
    return text;
}

/// The inode of each record: a record written again is a new file renamed over the old one.
std::map<std::string, ino_t> recordInodes(const fs::path& records) {
    std::map<std::string, ino_t> inodes;
    for (const auto& entry : fs::directory_iterator(records)) {
        struct stat status {};
        if (::stat(entry.path().c_str(), &status) == 0) {
            inodes[entry.path().filename().string()] = status.st_ino;
        }
    }
    return inodes;
}

std::vector<std::string> withArguments(std::vector<std::string> options,
                                       const std::vector<std::string>& inputs) {
    options.insert(options.end(), inputs.begin(), inputs.end());
    return options;
}

class BatchSummaryOnlyTest : public ::testing::TestWithParam<std::vector<std::string>> {};

// The summary is that of a batch that writes result files, its results column empty, and the
// folder holds nothing else but the records, one per input as that batch writes them.
TEST_P(BatchSummaryOnlyTest, WritesTheRowsOfAFullBatchAndNoResultFile) {
    Scratch dir;
    const std::vector<std::string> inputs = inputsIn(dir);
    std::vector<std::string> full = GetParam();
    full.insert(full.end(), {"-j", "2", "-o", "full"});
    std::vector<std::string> table = GetParam();
    table.insert(table.end(), {"--summary-only", "-j", "2", "-o", "table"});
    const ProcessResult written = runProgram(batch, withArguments(full, inputs), dir.path());
    const ProcessResult summarised = runProgram(batch, withArguments(table, inputs), dir.path());

    EXPECT_EQ(summarised.status, written.status);
    EXPECT_EQ(summarised.err, written.err);
    std::size_t namedByFull = 0;
    std::size_t namedBySummaryOnly = 0;
    const std::string expected = withoutResultNames(dir.read("full/summary.tsv"), namedByFull);
    EXPECT_GE(namedByFull, 3u);  // the rows with results name them in the full batch
    EXPECT_EQ(dir.read("table/summary.tsv"),
              withoutResultNames(dir.read("table/summary.tsv"), namedBySummaryOnly));
    EXPECT_EQ(dir.read("table/summary.tsv"), expected);
    EXPECT_EQ(namedBySummaryOnly, 0u);

    // All the full batch's files but its results: the summary, the records, the lock.
    std::vector<std::string> only;
    for (const std::string& file : regularFilesUnder(dir.path() / "full")) {
        if (!file.starts_with("results/")) only.push_back(file);
    }
    EXPECT_EQ(std::count_if(only.begin(), only.end(),
                            [](const std::string& file) { return file.starts_with(".records/"); }),
              static_cast<std::ptrdiff_t>(inputs.size()));
    EXPECT_FALSE(fs::exists(dir.path() / "table/results"));
    EXPECT_EQ(regularFilesUnder(dir.path() / "table"), only);
}

// Resumed with --summary-only, no structure runs again and the summary stays; a batch that
// writes result files takes none of those records, runs every structure and gives the summary
// of a batch from scratch.
TEST_P(BatchSummaryOnlyTest, ResumesItselfButNotABatchThatWritesResultFiles) {
    Scratch dir;
    const std::vector<std::string> inputs = inputsIn(dir);
    std::vector<std::string> table = GetParam();
    table.insert(table.end(), {"--summary-only", "-j", "2", "-o", "out"});
    const ProcessResult first = runProgram(batch, withArguments(table, inputs), dir.path());
    const std::string summary = dir.read("out/summary.tsv");
    const std::map<std::string, ino_t> records = recordInodes(dir.path() / "out/.records");
    ASSERT_EQ(records.size(), inputs.size());

    table.insert(table.begin(), "--resume");
    const ProcessResult again = runProgram(batch, withArguments(table, inputs), dir.path());
    EXPECT_EQ(again.status, first.status);
    EXPECT_EQ(again.out, first.out);
    EXPECT_EQ(dir.read("out/summary.tsv"), summary);
    EXPECT_EQ(recordInodes(dir.path() / "out/.records"), records);

    std::vector<std::string> resumed = GetParam();
    resumed.insert(resumed.end(), {"--resume", "-j", "2", "-o", "out"});
    const ProcessResult writing = runProgram(batch, withArguments(resumed, inputs), dir.path());
    std::vector<std::string> fresh = GetParam();
    fresh.insert(fresh.end(), {"-j", "2", "-o", "fresh"});
    const ProcessResult scratch = runProgram(batch, withArguments(fresh, inputs), dir.path());
    EXPECT_EQ(writing.status, scratch.status);
    EXPECT_EQ(writing.out, scratch.out);
    EXPECT_EQ(dir.read("out/summary.tsv"), dir.read("fresh/summary.tsv"));
    EXPECT_EQ(regularFilesUnder(dir.path() / "out"), regularFilesUnder(dir.path() / "fresh"));
    for (const auto& [name, inode] : recordInodes(dir.path() / "out/.records")) {
        EXPECT_NE(inode, records.at(name)) << name;
    }
}

INSTANTIATE_TEST_SUITE_P(Imports, BatchSummaryOnlyTest,
                         ::testing::Values(std::vector<std::string>{},
                                           std::vector<std::string>{"--molecules"}));

TEST(BatchSummaryOnlyOptionTest, IsRefusedWithTheReportPageAndWritesNothing) {
    Scratch dir;
    const ProcessResult result =
        runProgram(batch, {"--summary-only", "--report", "-o", "out", "a.cif"}, dir.path());
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(linesOf(result.err).at(0),
              "molframe-batch: --report draws the result files that --summary-only does not "
              "write");
    EXPECT_FALSE(dir.exists("out"));
}

}  // namespace
}  // namespace summary_only
}  // namespace molframe
