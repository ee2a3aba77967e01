// molframe-import given a folder, several files or a list: each structure into a folder of its
// own named by its stem, as the import of that file alone writes it; gzip-compressed files
// read as the CIF they hold; a structure that fails leaves no folder and the status 1.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/scratch.hpp"

namespace molframe {
namespace {

namespace fs = std::filesystem;
using test::ProcessResult;
using test::Scratch;

const std::string importProgram = std::string(MOLFRAME_BINARY_DIR) + "/molframe-import";

/// A folder of structures: a.cif, sub/b.cif.gz (gzip's own bytes) and notes.txt.
void writeStructures(const Scratch& dir) {
    fs::create_directories(dir.path() / "in/sub");
    fs::copy_file(test::corpusPath("cod-1000004.cif"), dir.path() / "in/a.cif");
    fs::copy_file(test::corpusPath("cod-2016949.cif"), dir.path() / "in/sub/b.cif");
    ASSERT_EQ(test::runProgram("/bin/gzip", {"-n", "in/sub/b.cif"}, dir.path()).status, 0);
    dir.write("in/notes.txt", "not a structure\n");
}

/// What the import of one file alone writes with the options: at.cif and kesp.dat, or the
/// molecules' folders, by their paths below the output's folder.
std::vector<std::pair<std::string, std::string>> importedAlone(
    const std::string& input, const std::vector<std::string>& options) {
    Scratch alone;
    std::vector<std::string> args = options;
    args.insert(args.end(), {input, "-o", "at.cif"});
    const ProcessResult result = test::runProgram(importProgram, args, alone.path());
    EXPECT_EQ(result.status, 0) << result.err;
    std::vector<std::pair<std::string, std::string>> files;
    for (const auto& entry : fs::recursive_directory_iterator(alone.path())) {
        if (!entry.is_regular_file()) continue;
        files.emplace_back(fs::relative(entry.path(), alone.path()).string(),
                           test::readFile(entry.path()));
    }
    std::sort(files.begin(), files.end());
    return files;
}

TEST(ImportManyTest, AFolderGivesEachStructureItsFolderAsTheImportOfItAloneWritesIt) {
    const std::vector<std::string> choices[] = {{"--kesp", "all"},
                                                {"--molecule", "all", "--kesp", "all"}};
    for (const std::vector<std::string>& options : choices) {
        Scratch dir;
        writeStructures(dir);
        std::vector<std::string> args = options;
        args.insert(args.end(), {"in", "-o", "out"});
        const ProcessResult result = test::runProgram(importProgram, args, dir.path());
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(test::namesIn(dir.path() / "out"), (std::vector<std::string>{"a", "b"}));
        const std::pair<const char*, std::string> structures[] = {
            {"a", dir.file("in/a.cif")}, {"b", test::corpusPath("cod-2016949.cif").string()}};
        for (const auto& [stem, alone] : structures) {
            for (const auto& [path, text] : importedAlone(alone, options)) {
                EXPECT_EQ(dir.read("out/" + std::string(stem) + "/" + path), text)
                    << stem << "/" << path;
            }
        }
    }
}

TEST(ImportManyTest, AListOfFilesAndAStructureThatFails) {
    Scratch dir;
    writeStructures(dir);
    dir.write("list.txt", "in/a.cif\r\nmissing.cif\n\nin/sub/b.cif.gz\nin/a.cif\n");
    const ProcessResult result =
        test::runProgram(importProgram, {"--files-from", "list.txt", "-o", "out"}, dir.path());
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err, "molframe-import: missing.cif: cannot read: No such file or directory\n");
    // The same stem twice: the second gets "-2"; the one that failed leaves no folder.
    EXPECT_EQ(test::namesIn(dir.path() / "out"), (std::vector<std::string>{"a", "a-2", "b"}));
    EXPECT_EQ(dir.read("out/a/at.cif"), dir.read("out/a-2/at.cif"));
    EXPECT_EQ(test::namesIn(dir.path() / "out/b"), (std::vector<std::string>{"at.cif"}));
}

TEST(ImportManyTest, OneGzipCompressedFileReadsAsTheCifItHolds) {
    Scratch dir;
    writeStructures(dir);
    const ProcessResult packed =
        test::runProgram(importProgram, {"in/sub/b.cif.gz", "-o", "packed.cif"}, dir.path());
    const ProcessResult plain = test::runProgram(
        importProgram, {test::corpusPath("cod-2016949.cif").string(), "-o", "plain.cif"}, dir.path());
    EXPECT_EQ(packed.status, 0) << packed.err;
    EXPECT_EQ(plain.status, 0) << plain.err;
    EXPECT_NE(dir.read("packed.cif"), "");
    EXPECT_EQ(dir.read("packed.cif"), dir.read("plain.cif"));
}

}  // namespace
}  // namespace molframe
