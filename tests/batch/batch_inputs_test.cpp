// molframe-batch's inputs and what it says at the end: folders and gzip-compressed files give
// the rows of the plain files, lists of files, the closing line, the exit status that only a
// failed input makes 1, and a quiet batch without its table.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/scratch.hpp"

namespace molframe {
namespace {

namespace fs = std::filesystem;
using test::linesOf;
using test::ProcessResult;
using test::Scratch;

const std::string batchExecutable = std::string(MOLFRAME_BINARY_DIR) + "/molframe-batch";

/// The corpus file that gemmi does not read as a CIF.
const std::string unreadable = "structurefinder-breit_tb13_85.cif";

/// The summary's lines with the first field (the file as given) left out.
std::vector<std::string> rowsWithoutFiles(const std::string& summary) {
    std::vector<std::string> rows;
    for (const std::string& line : linesOf(summary)) rows.push_back(line.substr(line.find('\t')));
    return rows;
}

// The README's command over the corpus folder: every molecule, status 1 only for the one file
// that fails, named in the closing line; the same without that file (from a list) is status 0,
// networks and disordered molecules included.
TEST(BatchInputsTest, OnlyTheFileThatFailsMakesTheStatusOne) {
    Scratch dir;
    const std::string corpus = test::sourcePath("tests/data/corpus").string();
    const ProcessResult all =
        test::runProgram(batchExecutable, {"-q", "-o", "all", corpus}, dir.path());
    EXPECT_EQ(all.status, 1);
    EXPECT_EQ(all.out, "");
    const std::vector<std::string> closing = linesOf(all.err);
    ASSERT_EQ(closing.size(), 1u) << all.err;
    const std::string failed = corpus + "/" + unreadable;
    EXPECT_TRUE(closing[0].starts_with("molframe-batch: 66 files, ")) << closing[0];
    EXPECT_TRUE(closing[0].ends_with("; 1 file failed (" + failed +
                                     ":55 in data_Breit_TB13_85: _cell_volume has no value)"))
        << closing[0];
    EXPECT_NE(closing[0].find(" disordered, "), std::string::npos) << closing[0];
    EXPECT_NE(closing[0].find(" networks; "), std::string::npos) << closing[0];

    std::string list;
    for (const std::string& name : test::corpusStructureNames()) {
        if (name != unreadable) list += corpus + "/" + name + "\n";
    }
    dir.write("list.txt", list);
    const ProcessResult rest =
        test::runProgram(batchExecutable, {"--files-from", "list.txt", "-o", "rest"}, dir.path());
    EXPECT_EQ(rest.status, 0) << rest.err;
    EXPECT_TRUE(rest.err.starts_with("molframe-batch: 65 files, ")) << rest.err;
    EXPECT_EQ(rest.err.find("failed"), std::string::npos) << rest.err;
    // The same rows but the failed file's.
    std::vector<std::string> expected = linesOf(dir.read("all/summary.tsv"));
    std::erase_if(expected, [&](const std::string& line) { return line.starts_with(failed); });
    EXPECT_EQ(linesOf(dir.read("rest/summary.tsv")), expected);
    EXPECT_EQ(linesOf(rest.out).size(), expected.size());  // the table: a heading and the rows
}

// A folder (searched below it) and gzip-compressed files give the rows and results of the
// plain files; standard input can be the list.
TEST(BatchInputsTest, AFolderAndGzipFilesGiveTheRowsOfThePlainFiles) {
    Scratch dir;
    const std::vector<std::string> names = {"cod-1000004.cif", "cod-2016949.cif",
                                            "cod-1000006.cif"};
    fs::create_directories(dir.path() / "in/sub");
    std::vector<std::string> plain;
    for (const std::string& name : names) plain.push_back(test::corpusPath(name).string());
    fs::copy_file(plain[0], dir.path() / "in/cod-1000004.cif");
    fs::copy_file(plain[1], dir.path() / "in/sub/cod-2016949.cif");
    fs::copy_file(plain[2], dir.path() / "in/sub/cod-1000006.cif");
    ASSERT_EQ(test::runProgram("/bin/gzip", {"-n", "in/sub/cod-2016949.cif"}, dir.path()).status,
              0);
    dir.write("in/sub/readme.txt", "not a structure\n");

    std::vector<std::string> args = {"-o", "plain"};
    args.insert(args.end(), plain.begin(), plain.end());
    const ProcessResult fromFiles = test::runProgram(batchExecutable, args, dir.path());
    const ProcessResult fromFolder =
        test::runProgram(batchExecutable, {"-o", "folder", "in"}, dir.path());
    EXPECT_EQ(fromFiles.status, 0) << fromFiles.err;
    EXPECT_EQ(fromFolder.status, 0) << fromFolder.err;
    // In sorted order of their paths: in/cod-1000004.cif, in/sub/cod-1000006.cif, then
    // in/sub/cod-2016949.cif.gz.
    const std::vector<std::string> rows = linesOf(dir.read("plain/summary.tsv"));
    std::string expected = rows.front() + "\n";
    for (const std::size_t k : {0, 2, 1}) {
        for (const std::string& row : rows) {
            if (row.starts_with(plain[k] + "\t")) expected += row + "\n";
        }
    }
    EXPECT_EQ(rowsWithoutFiles(dir.read("folder/summary.tsv")), rowsWithoutFiles(expected));
    for (const std::string& result : test::namesIn(dir.path() / "plain")) {
        if (result.ends_with(".dat") || result.ends_with(".xyz")) {
            EXPECT_EQ(dir.read("folder/" + result), dir.read("plain/" + result)) << result;
        }
    }
    EXPECT_EQ(test::namesIn(dir.path() / "folder"), test::namesIn(dir.path() / "plain"));
    const std::vector<std::string> files = linesOf(dir.read("folder/summary.tsv"));
    EXPECT_TRUE(files.back().starts_with("in/sub/cod-2016949.cif.gz\t")) << files.back();

    // The list on standard input.
    const ProcessResult fromList = test::runProgram(
        "/bin/sh",
        {"-c", "printf 'in/cod-1000004.cif\\nin/sub\\n' | \"$0\" -q --files-from - -o list",
         batchExecutable},
        dir.path());
    EXPECT_EQ(fromList.status, 0) << fromList.err;
    EXPECT_EQ(fromList.out, "");
    EXPECT_EQ(dir.read("list/summary.tsv"), dir.read("folder/summary.tsv"));
}

}  // namespace
}  // namespace molframe
