// molframe-batch as a database run needs it: one batch at a time in a folder, the temporary
// files of a killed batch cleared, records that name no file and rows that are what their files
// say, summaries merged line by line, and names that cannot break the table.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "batch/batch_program_support.hpp"
#include "batch/batch_record.hpp"
#include "batch/tsv_cell.hpp"
#include "support/scratch.hpp"

namespace molframe {
namespace {

namespace fs = std::filesystem;
using molframe::test::BackgroundProgram;
using molframe::test::linesOf;
using molframe::test::namesIn;
using molframe::test::ProcessResult;
using molframe::test::Scratch;

const std::string batchProgram = std::string(MOLFRAME_BINARY_DIR) + "/molframe-batch";

std::string corpusFile(const std::string& name) {
    return molframe::test::corpusPath(name).string();
}

/// A batch of the asymmetric units (one row and one result pair per file) unless --molecules
/// is given, or a merge.
ProcessResult runBatch(const std::vector<std::string>& args, const fs::path& folder) {
    std::vector<std::string> arguments = args;
    const bool asymmetricUnits = std::find(args.begin(), args.end(), "--molecules") == args.end() &&
                                 (args.empty() || args[0] != "--merge");
    if (asymmetricUnits) arguments.insert(arguments.begin(), "--asymmetric-unit");
    return molframe::test::runProgram(batchProgram, arguments, folder);
}

/// Every regular file under a folder by its path in it, with its text.
std::map<std::string, std::string> everyFileUnder(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            files[fs::relative(entry.path(), folder).string()] =
                molframe::test::readFile(entry.path());
        }
    }
    return files;
}

/// The names under a folder that are temporary files of a writer (".molframe-" and 12 more).
std::vector<std::string> temporariesUnder(const fs::path& folder) {
    std::vector<std::string> found;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(".molframe-") && name.size() == 22) {
            found.push_back(fs::relative(entry.path(), folder).string());
        }
    }
    return found;
}

/// True when /proc/locks shows the process waiting for a flock.
bool waitingForAFlock(pid_t pid) {
    std::istringstream locks(molframe::test::readFile("/proc/locks"));
    for (std::string line; std::getline(locks, line);) {
        std::istringstream fields(line);
        std::string number, arrow, kind, advisory, access, owner;
        fields >> number >> arrow >> kind >> advisory >> access >> owner;
        if (arrow == "->" && kind == "FLOCK" && owner == std::to_string(pid)) return true;
    }
    return false;
}

/// Copies corpus structures into <dir>/<folder> under the names given; their relative paths.
std::vector<std::string> copiesAs(const Scratch& dir, const std::string& folder,
                                  const std::vector<std::pair<std::string, std::string>>& files) {
    fs::create_directories(dir.path() / folder);
    std::vector<std::string> inputs;
    for (const auto& [corpusName, name] : files) {
        fs::copy_file(corpusFile(corpusName), dir.path() / folder / name,
                      fs::copy_options::overwrite_existing);
        inputs.push_back(folder + "/" + name);
    }
    return inputs;
}

// Two batches with inputs of the same names in one folder, both started while a third holds
// the folder (here: this test, holding the lock as a batch does): each waits, each ends with
// its own summary, and the folder is then what the last of them alone would have left.
TEST(BatchLockTest, ASecondBatchWaitsAndEveryRowAgreesWithItsFiles) {
    Scratch dir;
    const std::vector<std::string> a =
        copiesAs(dir, "a", {{"cod-2016949.cif", "x.cif"}, {"cod-1000049.cif", "y.cif"}});
    const std::vector<std::string> b =
        copiesAs(dir, "b", {{"cod-2013551.cif", "x.cif"}, {"cod-4003024.cif", "y.cif"}});
    fs::create_directory(dir.path() / "out");
    const int lock = ::open((dir.path() / "out/.molframe-batch.lock").c_str(),
                            O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(::flock(lock, LOCK_EX), 0);

    const ProcessResult refused = runBatch({"--no-wait", "-o", "out", a[0]}, dir.path());
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(refused.err,
              "molframe-batch: out: another batch is writing in this folder (--no-wait)\n");

    std::vector<std::string> argsA = {"--asymmetric-unit", "-j", "1", "-o", "out"};
    argsA.insert(argsA.end(), a.begin(), a.end());
    std::vector<std::string> argsB = {"--asymmetric-unit", "-j", "1", "-o", "out"};
    argsB.insert(argsB.end(), b.begin(), b.end());
    BackgroundProgram first(batchProgram, argsA, dir.path());
    BackgroundProgram second(batchProgram, argsB, dir.path());
    ASSERT_TRUE(molframe::test::eventually(
        [&] { return waitingForAFlock(first.pid()) && waitingForAFlock(second.pid()); }));
    EXPECT_FALSE(dir.exists("out/summary.tsv"));
    ::close(lock);
    const ProcessResult endA = first.wait();
    const ProcessResult endB = second.wait();
    const std::string waiting =
        "molframe-batch: out: another batch is writing in this folder; waiting for it to end\n";
    EXPECT_EQ(endA.status, 0) << endA.err;
    EXPECT_EQ(endB.status, 0) << endB.err;
    // Then each batch's closing line.
    EXPECT_TRUE(endA.err.starts_with(waiting + "molframe-batch: 2 files, ")) << endA.err;
    EXPECT_TRUE(endB.err.starts_with(waiting + "molframe-batch: 2 files, ")) << endB.err;

    // Each batch alone, for its console table and the folder it leaves.
    std::map<std::string, std::map<std::string, std::string>> alone;
    std::map<std::string, std::string> tables;
    for (const auto& [name, args] : {std::pair{"a", argsA}, std::pair{"b", argsB}}) {
        Scratch fresh;
        fs::copy(dir.path() / name, fresh.path() / name);
        const ProcessResult once = runBatch(args, fresh.path());
        EXPECT_EQ(once.status, 0);
        tables[name] = once.out;
        alone[name] = everyFileUnder(fresh.path() / "out");
    }
    EXPECT_EQ(endA.out, tables["a"]);
    EXPECT_EQ(endB.out, tables["b"]);
    const std::string summary = dir.read("out/summary.tsv");
    const std::string last = summary.find("\na/x.cif\t") != std::string::npos ? "a" : "b";
    EXPECT_EQ(everyFileUnder(dir.path() / "out"), alone[last]);
}

// A batch killed outright leaves its temporary files (the summary on its way, a result or a
// record a worker was writing); the next batch in the folder, holding the lock, knows that no
// live batch writes them and removes them.
TEST(BatchLockTest, TemporariesOfAKilledBatchAreGoneAfterTheNextRun) {
    Scratch dir;
    molframe::test::SlowStructure slow(dir.path() / "slow.cif");
    BackgroundProgram run(
        batchProgram,
        {"--molecules", "-j", "1", "-o", "out", corpusFile("cod-1000049.cif"), "slow.cif"},
        dir.path());
    const pid_t worker = molframe::test::onlyWorkerOf(run.pid());
    ASSERT_GT(worker, 0);
    ASSERT_TRUE(molframe::test::SlowStructure::awaitWorkerOnIt(worker));
    ::kill(run.pid(), SIGKILL);
    run.wait();
    ASSERT_TRUE(molframe::test::eventually([&] { return ::kill(worker, 0) != 0; }));
    EXPECT_EQ(temporariesUnder(dir.path() / "out").size(), 1u);  // the summary's
    // What workers killed while writing a result and a record leave.
    dir.write("out/results/.molframe-AbCdEfGhIjKl", "a result cut short");
    dir.write("out/.records/.molframe-mNoPqRsTuVwX", "a record cut short");

    const ProcessResult next =
        runBatch({"--molecules", "-o", "out", corpusFile("cod-2016949.cif")}, dir.path());
    EXPECT_EQ(next.status, 0) << next.err;  // a network row is a result
    EXPECT_EQ(temporariesUnder(dir.path() / "out"), std::vector<std::string>{});
    EXPECT_TRUE(dir.exists("out/summary.tsv"));
}

/// Replaces the first `from` in a record by `to` and writes the checksum again, as a forger who
/// knows the record's form would.
void forgeRecord(const fs::path& record, const std::string& from, const std::string& to) {
    std::string text = molframe::test::readFile(record);
    text.erase(text.rfind("checksum "));
    const std::size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
    molframe::test::writeFile(record, text + "checksum " + contentHash(text) + "\n");
}

struct ForgeryCase {
    const char* name;
    std::function<void(const fs::path& record, const fs::path& outside)> forge;
};

void PrintTo(const ForgeryCase& c, std::ostream* out) {
    *out << c.name;
}

class BatchForgedRecordTest : public ::testing::TestWithParam<ForgeryCase> {};

// A record that names its results elsewhere, holds a number its files do not, or lost the
// hashes of its results is run again, with a note; nothing is written outside the output
// folder, and the folder is then what a batch from scratch leaves.
TEST_P(BatchForgedRecordTest, IsRunAgainAndNothingIsWrittenOutside) {
    Scratch dir;
    Scratch outside;
    const std::vector<std::string> inputs =
        copiesAs(dir, "in", {{"cod-2016949.cif", "x.cif"}, {"cod-1000049.cif", "y.cif"}});
    std::vector<std::string> args = {"--report", "-j", "1", "-o", "out"};
    args.insert(args.end(), inputs.begin(), inputs.end());
    ASSERT_EQ(runBatch(args, dir.path()).status, 0);
    const std::map<std::string, std::string> before = everyFileUnder(dir.path() / "out");
    GetParam().forge(dir.path() / "out/.records/x", outside.path());

    std::vector<std::string> resumed = {"--resume"};
    resumed.insert(resumed.end(), args.begin(), args.end());
    const ProcessResult again = runBatch(resumed, dir.path());
    EXPECT_EQ(again.status, 0);
    const std::vector<std::string> lines = linesOf(again.err);
    ASSERT_EQ(lines.size(), 3u) << again.err;  // then the closing line
    EXPECT_TRUE(lines[0].starts_with("molframe-batch: out/.records/x: run again: ")) << lines[0];
    EXPECT_EQ(lines[1],
              "molframe-batch: resumed: 1 reused, 1 run again: 1 whose record did not check out");
    EXPECT_EQ(namesIn(outside.path()), std::vector<std::string>{});
    EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"in", "out"}));
    EXPECT_EQ(everyFileUnder(dir.path() / "out"), before);
}

INSTANTIATE_TEST_SUITE_P(
    Forgeries, BatchForgedRecordTest,
    ::testing::Values(ForgeryCase{"AnAbsoluteName",
                                  [](const fs::path& record, const fs::path& outside) {
                                      const std::string name = (outside / "victim").string();
                                      forgeRecord(
                                          record, "\n1:x\n",
                                          "\n" + std::to_string(name.size()) + ":" + name + "\n");
                                  }},
                      ForgeryCase{"ANameAbove",
                                  [](const fs::path& record, const fs::path&) {
                                      forgeRecord(record, "\n1:x\n", "\n10:../../../x\n");
                                  }},
                      ForgeryCase{"ANumberChanged",
                                  [](const fs::path& record, const fs::path&) {
                                      // An edit by hand, of the atom count: the checksum no longer
                                      // holds.
                                      std::string text = molframe::test::readFile(record);
                                      const std::size_t at = text.find("\n2:17\n");
                                      ASSERT_NE(at, std::string::npos);
                                      text.replace(at, 6, "\n2:18\n");
                                      molframe::test::writeFile(record, text);
                                  }},
                      ForgeryCase{"ResultLinesRemoved",
                                  [](const fs::path& record, const fs::path&) {
                                      std::string text = molframe::test::readFile(record);
                                      const std::size_t at = text.find("\nresult ") + 1;
                                      forgeRecord(record,
                                                  text.substr(at, text.find('\n', at) + 1 - at),
                                                  "");
                                  }}),
    [](const auto& info) { return std::string(info.param.name); });

// A link planted in the place of a folder the batch writes in would lead its files elsewhere:
// the batch refuses to start, and nothing is written where the link leads.
TEST(BatchLinkTest, ALinkInThePlaceOfAFolderOfTheBatchIsNotFollowed) {
    for (const std::string folder : {"results", ".records", "pictures", "pictures/thumbnails"}) {
        Scratch dir;
        Scratch outside;
        fs::create_directories((dir.path() / "out" / folder).parent_path());
        fs::create_directory_symlink(outside.path(), dir.path() / "out" / folder);
        // A file of the name of a killed batch's temporary file, where the link leads.
        outside.write(".molframe-AbCdEfGhIjKl", "not the batch's\n");
        const ProcessResult result =
            runBatch({"--report", "-o", "out", corpusFile("cod-1000049.cif")}, dir.path());
        EXPECT_EQ(result.status, 2) << folder;
        EXPECT_EQ(result.err, "molframe-batch: out/" + folder +
                                  ": is not a folder (a link is not followed); not used\n");
        EXPECT_EQ(namesIn(outside.path()), std::vector<std::string>{".molframe-AbCdEfGhIjKl"})
            << folder;
    }
}

// Names with a tab, a line end, an escape byte or a formula's first sign: each row stays one
// line of all its fields, the names written as escapes (a formula sign behind a quote), the
// console shows no raw control byte, and --merge reads the summary back as it is.
TEST(BatchNamesTest, ControlBytesAndFormulaSignsRoundTripThroughTheSummaryAndMerge) {
    Scratch dir;
    const std::vector<std::string> names = {"tab\there.cif", "new\nline.cif", "esc\x1b.cif",
                                            "=cmd.cif",      "@at.cif",       "+plus.cif"};
    fs::create_directory(dir.path() / "in");
    for (const std::string& name : names) {
        fs::copy_file(corpusFile("cod-1000049.cif"), dir.path() / "in" / name);
    }
    std::vector<std::string> args = {"-o", "../out"};
    args.insert(args.end(), names.begin(), names.end());
    const ProcessResult result = runBatch(args, dir.path() / "in");
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out.find('\x1b'), std::string::npos);
    EXPECT_EQ(linesOf(result.out).size(), names.size() + 1);
    EXPECT_NE(result.out.find("tab\\x09here.cif"), std::string::npos) << result.out;

    const std::string summary = dir.read("out/summary.tsv");
    const std::vector<std::string> lines = linesOf(summary);
    ASSERT_EQ(lines.size(), names.size() + 1);
    const std::size_t columns = molframe::test::tabFields(lines[0]).size();
    const std::vector<std::string> heading = molframe::test::tabFields(lines[0]);
    const std::size_t results =
        std::find(heading.begin(), heading.end(), "results") - heading.begin();
    const std::vector<std::string> written = {"tab\\there.cif", "new\\nline.cif", "esc\\x1B.cif",
                                              "'=cmd.cif",      "'@at.cif",       "'+plus.cif"};
    for (std::size_t k = 0; k < names.size(); ++k) {
        const std::vector<std::string> fields = molframe::test::tabFields(lines[k + 1]);
        ASSERT_EQ(fields.size(), columns) << lines[k + 1];
        EXPECT_EQ(fields[0], written[k]);
        EXPECT_EQ(textOfTsvCell(fields[0], false), names[k]);
        const std::string stem = fs::path(names[k]).stem().string();
        EXPECT_EQ(textOfTsvCell(fields[results], false), stem);
        EXPECT_TRUE(dir.exists("out/results/" + stem + ".dat")) << stem;
    }
    const ProcessResult merged = runBatch({"--merge", "all.tsv", "out/summary.tsv"}, dir.path());
    EXPECT_EQ(merged.status, 0) << merged.err;
    EXPECT_EQ(dir.read("all.tsv"), summary);
}

/// Two small summaries of real batches, out-1/summary.tsv and out-2/summary.tsv.
void twoSummaries(const Scratch& dir) {
    ASSERT_EQ(runBatch({"-o", "out-1", corpusFile("cod-2016949.cif")}, dir.path()).status, 0);
    ASSERT_EQ(
        runBatch({"-o", "out-2", corpusFile("cod-1000049.cif"), corpusFile("cod-2013551.cif")},
                 dir.path())
            .status,
        0);
}

// --merge reads every line: a summary joined with cat, a line of junk, a word in a number
// column, or a summary given twice is refused with the line or file named, and nothing is
// written.
TEST(BatchMergeCheckTest, EveryLineIsCheckedAndASummaryGivenTwiceIsRefused) {
    Scratch dir;
    twoSummaries(dir);
    const std::string first = dir.read("out-1/summary.tsv");
    const std::string second = dir.read("out-2/summary.tsv");
    dir.write("joined.tsv", first + second);
    dir.write("junk.tsv", second + "hello\n");
    std::string word = second;
    const std::size_t atoms =
        word.find('\t', word.find('\t', word.find('\t', word.find('\n') + 1) + 1) + 1);
    word.replace(atoms + 1, word.find('\t', atoms + 1) - atoms - 1, "many");
    dir.write("word.tsv", word);
    fs::create_symlink("out-1/summary.tsv", dir.path() / "link.tsv");
    const std::pair<std::vector<std::string>, std::string> refused[] = {
        {{"--merge", "all.tsv", "out-2/summary.tsv", "joined.tsv"},
         "molframe-batch: joined.tsv, line 3: a heading again (summaries joined by cat: give "
         "them to --merge one by one)\n"},
        {{"--merge", "all.tsv", "junk.tsv"},
         "molframe-batch: junk.tsv, line 4: 1 fields where the heading has " +
             std::to_string(molframe::test::tabFields(linesOf(first)[0]).size()) + "\n"},
        {{"--merge", "all.tsv", "word.tsv"},
         "molframe-batch: word.tsv, line 2: the column atoms holds \"many\", not a number\n"},
        {{"--merge", "all.tsv", "out-1/summary.tsv", "out-2/summary.tsv", "out-1/summary.tsv"},
         "molframe-batch: out-1/summary.tsv: given twice; its rows would be merged twice\n"},
        {{"--merge", "all.tsv", "out-1/summary.tsv", "link.tsv"},
         "molframe-batch: link.tsv: given twice; its rows would be merged twice\n"},
    };
    for (const auto& [args, message] : refused) {
        const ProcessResult result = runBatch(args, dir.path());
        EXPECT_EQ(result.status, 2) << message;
        EXPECT_EQ(result.err, message);
        EXPECT_FALSE(dir.exists("all.tsv")) << message;
    }
}

// A summary of an earlier layout (fewer columns, in another order) is merged by the names of
// its columns: each value lands in its column, the columns it lacks are empty.
TEST(BatchMergeCheckTest, ColumnsAreMergedByNameIntoTheNewestLayout) {
    Scratch dir;
    twoSummaries(dir);
    const std::string first = dir.read("out-1/summary.tsv");
    const std::vector<std::string> heading = molframe::test::tabFields(linesOf(first)[0]);
    const std::vector<std::string> row = molframe::test::tabFields(linesOf(first)[1]);
    const auto column = [&](const std::string& name) {
        return static_cast<std::size_t>(std::find(heading.begin(), heading.end(), name) -
                                        heading.begin());
    };
    // The old summary: status, file and VL only, in that order; VL is extent_VL now.
    dir.write("old.tsv", "status\tfile\tVL\n" + row[column("status")] + "\t" + row[column("file")] +
                             "\t" + row[column("extent_VL")] + "\n");
    const ProcessResult merged =
        runBatch({"--merge", "all.tsv", "out-2/summary.tsv", "old.tsv"}, dir.path());
    EXPECT_EQ(merged.status, 0) << merged.err;
    const std::vector<std::string> lines = linesOf(dir.read("all.tsv"));
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0], linesOf(first)[0]);
    const std::vector<std::string> second = linesOf(dir.read("out-2/summary.tsv"));
    EXPECT_EQ(lines[1], second[1]);
    EXPECT_EQ(lines[2], second[2]);
    std::vector<std::string> expected(heading.size());
    for (const char* name : {"status", "file", "extent_VL"})
        expected[column(name)] = row[column(name)];
    EXPECT_EQ(molframe::test::tabFields(lines[3]), expected);

    dir.write("other.tsv", "file\tcolour\nx.cif\tred\n");
    const ProcessResult unknown = runBatch({"--merge", "all.tsv", "other.tsv"}, dir.path());
    EXPECT_EQ(unknown.status, 2);
    EXPECT_EQ(unknown.err,
              "molframe-batch: other.tsv: not a summary of molframe-batch (its first line names "
              "the column \"colour\", which it does not have)\n");
}

}  // namespace
}  // namespace molframe
