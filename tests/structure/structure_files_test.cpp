// The structure files a command names: folders searched for their CIFs below them in sorted
// order, lists of files, and texts uncompressed when they are gzip data.
#include "structure/structure_files.hpp"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/scratch.hpp"

namespace molframe {
namespace {

namespace fs = std::filesystem;
using test::Scratch;

// The tree mixes several cases: a folder named like a CIF, a link to a folder, hidden files and
// folders, other extensions and a bare .gz. Only x.cif.gz, y.CIF and z.cif come out of "in", in
// path order. The named paths first.cif and missing.cif pass through unchecked in their given
// places, though neither exists.
TEST(StructureFilesTest, AFolderGivesItsCifsBelowItSortedHiddenOnesPassedOver) {
    const Scratch dir;
    for (const char* folder : {"in", "in/b", "in/a", "in/.records", "in/link.cif"}) {
        fs::create_directory(dir.path() / folder);
    }
    for (const char* name : {"in/z.cif", "in/b/y.CIF", "in/a/x.cif.gz", "in/a/notes.txt",
                             "in/a/x.cif.bak", "in/.hidden.cif", "in/.records/r.cif", "in/c.gz"}) {
        dir.write(name, "data_x\n");
    }
    // The link leads to b, yet y.CIF is expected only once.
    fs::create_symlink(dir.path() / "in/b", dir.path() / "in/link-to-b");
    const std::vector<std::string> paths = {dir.file("first.cif"), dir.file("in"),
                                            dir.file("missing.cif")};
    std::string problem;
    const auto files = structureFilesOf(paths, problem);
    ASSERT_TRUE(files) << problem;
    const std::vector<std::string> expected = {dir.file("first.cif"), dir.file("in/a/x.cif.gz"),
                                               dir.file("in/b/y.CIF"), dir.file("in/z.cif"),
                                               dir.file("missing.cif")};
    EXPECT_EQ(*files, expected);
}

TEST(StructureFilesTest, AFolderThatCannotBeListedIsNamed) {
    // Root lists the folder despite its permissions, so the failure could not be shown.
    if (::geteuid() == 0) GTEST_SKIP() << "root lists every folder";
    const Scratch dir;
    fs::create_directory(dir.path() / "closed");
    fs::permissions(dir.path() / "closed", fs::perms::none);
    const std::vector<std::string> paths = {dir.file("closed")};
    std::string problem;
    EXPECT_EQ(structureFilesOf(paths, problem), std::nullopt);
    EXPECT_EQ(problem, dir.file("closed") + ": cannot list the folder: Permission denied");
    // Permissions are given back so the folder can be removed; the Scratch destructor also adds
    // them.
    fs::permissions(dir.path() / "closed", fs::perms::owner_all);
}

TEST(StructureFilesTest, StemsLeaveOutTheFolderAndTheExtensions) {
    // The cases show how the stem is formed. The extension is matched without regard to case, and
    // both .cif and .gz are removed. Only the last .cif of a.b.cif goes. A name that is only
    // ".cif" stays as it is, and ".." becomes "_".
    const std::pair<const char*, const char*> cases[] = {{"in/cod-1000004.cif", "cod-1000004"},
                                                         {"in/cod-1000004.cif.gz", "cod-1000004"},
                                                         {"X.CIF.GZ", "X"},
                                                         {"a.b.cif", "a.b"},
                                                         {"plain", "plain"},
                                                         {"dir/.cif", ".cif"},
                                                         {"dir/..", "_"}};
    for (const auto& [path, stem] : cases) EXPECT_EQ(structureStem(path), stem) << path;
}

TEST(StructureFilesTest, AListHasOnePathALineWhateverItsLineEnds) {
    const std::vector<std::string> expected = {"a.cif", "dir with blanks/b.cif", "c.cif.gz"};
    // LF and CRLF ends, a blank line, and a present or missing final line end all give the same
    // three paths. Blanks inside a path are kept.
    EXPECT_EQ(pathsOfList("a.cif\ndir with blanks/b.cif\r\n\nc.cif.gz"), expected);
    EXPECT_EQ(pathsOfList("a.cif\r\ndir with blanks/b.cif\n\r\nc.cif.gz\n"), expected);
    EXPECT_TRUE(pathsOfList("\n\n").empty());
}

TEST(StructureFilesTest, AStructureFileIsReadUncompressedWhenItIsGzipData) {
    const Scratch dir;
    const std::string cif = test::readFile(test::corpusPath("cod-2016949.cif"));
    dir.write("plain.cif", cif);
    dir.write("packed.cif", cif);
    // -n leaves the name and time out of the header; gzip replaces packed.cif with packed.cif.gz.
    ASSERT_EQ(test::runProgram("/bin/gzip", {"-n", "packed.cif"}, dir.path()).status, 0);
    // Gzip data under any name: the bytes tell.
    fs::copy_file(dir.path() / "packed.cif.gz", dir.path() / "renamed.cif");
    for (const char* name : {"plain.cif", "packed.cif.gz", "renamed.cif"}) {
        std::string message;
        EXPECT_EQ(readStructureFile(dir.file(name), message), cif) << name << ": " << message;
    }
    std::string packed = dir.read("packed.cif.gz");
    // Half of the compressed bytes: the cut stream must fail with the path named, rather than give
    // part of the text.
    dir.write("cut.cif.gz", packed.substr(0, packed.size() / 2));
    std::string message;
    EXPECT_EQ(readStructureFile(dir.file("cut.cif.gz"), message), std::nullopt);
    EXPECT_EQ(message,
              dir.file("cut.cif.gz") + ": cannot read: the gzip data end before their end");
    // The message is reused; a missing file reports the system's error text.
    EXPECT_EQ(readStructureFile(dir.file("none.cif"), message), std::nullopt);
    EXPECT_EQ(message, dir.file("none.cif") + ": cannot read: No such file or directory");
}

}  // namespace
}  // namespace molframe
