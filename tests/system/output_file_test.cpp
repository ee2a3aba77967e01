// Output files written whole: a temporary file beside the target, renamed over it; links
// replaced and never written through; folders, FIFOs and devices refused.
#include "system/output_file.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "support/scratch.hpp"

namespace molframe {
namespace {

namespace fs = std::filesystem;
using test::namesIn;
using test::Scratch;

/// The kind of the file itself, links not followed.
fs::file_type kindOf(const fs::path& path) {
    return fs::symlink_status(path).type();
}

TEST(WriteFilesWholeTest, NewAndExistingFilesGetTheWholeTextAndOldOnesKeepTheirMode) {
    Scratch dir;
    dir.write("old.cif", "old\n");
    ::chmod(dir.file("old.cif").c_str(), 0640);
    const FileText files[] = {{dir.file("new.cif"), "new text\n"},
                              {dir.file("old.cif"), "replaced\n"}};
    ASSERT_EQ(writeFilesWhole(files), std::nullopt);
    EXPECT_EQ(dir.read("new.cif"), "new text\n");
    EXPECT_EQ(dir.read("old.cif"), "replaced\n");
    EXPECT_EQ(fs::status(dir.path() / "old.cif").permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"new.cif", "old.cif"}));
}

// A link planted at a temporary name an earlier version used ("<target>.molframe-import-<pid>")
// is neither written through nor taken for the target.
TEST(WriteFilesWholeTest, ALinkPlantedAtAPredictableTemporaryNameIsHarmless) {
    Scratch dir;
    Scratch outside;
    outside.write("precious", "keep me\n");
    const std::string planted = dir.file("at.cif.molframe-import-" + std::to_string(::getpid()));
    fs::create_symlink(outside.path() / "precious", planted);
    const FileText file{dir.file("at.cif"), "structure\n"};
    ASSERT_EQ(writeFilesWhole({&file, 1}), std::nullopt);
    EXPECT_EQ(outside.read("precious"), "keep me\n");
    EXPECT_EQ(kindOf(dir.path() / "at.cif"), fs::file_type::regular);
    EXPECT_EQ(kindOf(planted), fs::file_type::symlink);
}

TEST(WriteFilesWholeTest, ALinkAtTheTargetIsReplacedItsTargetNeverWritten) {
    Scratch dir;
    Scratch outside;
    outside.write("precious", "keep me\n");
    fs::create_symlink(outside.path() / "precious", dir.path() / "at.cif");
    fs::create_symlink(outside.path() / "nothing", dir.path() / "kesp.dat");
    const FileText files[] = {{dir.file("at.cif"), "structure\n"}, {dir.file("kesp.dat"), "1 0\n"}};
    ASSERT_EQ(writeFilesWhole(files), std::nullopt);
    EXPECT_EQ(outside.read("precious"), "keep me\n");
    EXPECT_EQ(namesIn(outside.path()), std::vector<std::string>{"precious"});
    EXPECT_EQ(kindOf(dir.path() / "at.cif"), fs::file_type::regular);
    EXPECT_EQ(kindOf(dir.path() / "kesp.dat"), fs::file_type::regular);
    EXPECT_EQ(dir.read("at.cif"), "structure\n");
}

// What is not a regular file is neither written to nor replaced: a folder, a FIFO (a reader
// could hold the writer up for ever), a device, or a link to one of them.
TEST(WriteFilesWholeTest, FoldersFifosAndDevicesAreRefusedAndTheOtherFilesKept) {
    Scratch dir;
    fs::create_directory(dir.path() / "folder");
    ASSERT_EQ(::mkfifo(dir.file("pipe").c_str(), 0600), 0);
    fs::create_symlink("/dev/null", dir.path() / "link-to-null");
    fs::create_symlink("folder", dir.path() / "link-to-folder");
    fs::create_symlink("/proc/self/fd/1", dir.path() / "stdout");  // as /dev/stdout is
    dir.write("at.cif", "old\n");
    const std::pair<fs::path, std::string> cases[] = {
        {dir.path() / "folder", ": cannot write: Is a directory"},
        {dir.path() / "pipe", ": cannot write: not a regular file"},
        {"/dev/null", ": cannot write: not a regular file"},
        {dir.path() / "link-to-null", ": cannot write: not a regular file"},
        {dir.path() / "link-to-folder", ": cannot write: not a regular file"},
        {dir.path() / "stdout", ": cannot write: not a regular file"},
        {dir.path() / "no" / "x.cif",
         ": cannot write: the folder " + (dir.path() / "no").string() + " does not exist"}};
    for (const auto& [target, cause] : cases) {
        const fs::file_type kind = kindOf(target);
        const FileText files[] = {{dir.file("at.cif"), "new\n"}, {target, "structure\n"}};
        EXPECT_EQ(writeFilesWhole(files), target.string() + cause);
        EXPECT_EQ(kindOf(target), kind) << target;
        EXPECT_EQ(dir.read("at.cif"), "old\n") << target;
    }
    EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"at.cif", "folder", "link-to-folder",
                                                             "link-to-null", "pipe", "stdout"}));
}

// The temporary name does not grow with the target's: a name of 255 bytes, the most a file
// system takes, is written like any other.
TEST(WriteFilesWholeTest, TheLongestLegalNameCanBeWritten) {
    Scratch dir;
    const std::string name(255, 'n');
    const FileText file{dir.file(name), "text\n"};
    ASSERT_EQ(writeFilesWhole({&file, 1}), std::nullopt);
    EXPECT_EQ(dir.read(name), "text\n");
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{name});
}

TEST(PendingFileTest, TheTargetKeepsItsTextUntilTheCommitAndADiscardLeavesNothing) {
    Scratch dir;
    dir.write("at.dat", "old\n");
    {
        PendingFile file(dir.file("at.dat"));
        ASSERT_FALSE(file.problem());
        ASSERT_FALSE(file.write("new\n"));
        EXPECT_EQ(dir.read("at.dat"), "old\n");
        EXPECT_EQ(namesIn(dir.path()).size(), 2u);  // the temporary file beside it
        ASSERT_FALSE(file.commit());
    }
    EXPECT_EQ(dir.read("at.dat"), "new\n");
    {
        PendingFile file(dir.file("at.dat"));
        ASSERT_FALSE(file.write("newer\n"));
    }  // never committed
    EXPECT_EQ(dir.read("at.dat"), "new\n");
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"at.dat"});
}

// A file written piece by piece: the target keeps its old text until the commit, then holds
// every piece; a temporary file being written can be kept from the clearing of left ones.
TEST(PendingFileTest, PiecesAppendedReachTheTargetWholeAtTheCommit) {
    Scratch dir;
    dir.write("summary.tsv", "old\n");
    PendingFile file(dir.file("summary.tsv"));
    ASSERT_FALSE(file.problem());
    for (const char* piece : {"heading\n", "row 1\n", "row 2\n"}) {
        ASSERT_FALSE(file.append(piece));
        EXPECT_EQ(dir.read("summary.tsv"), "old\n");
    }
    EXPECT_EQ(removeLeftTemporaries(dir.path(), file.temporary()), 0u);
    ASSERT_FALSE(file.commit());
    EXPECT_EQ(dir.read("summary.tsv"), "heading\nrow 1\nrow 2\n");
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"summary.tsv"});
}

// What a writer killed between its temporary file and the rename left is found by the
// temporary name's form; other files, folders and links of a like name stay.
TEST(RemoveLeftTemporariesTest, RemovesOnlyRegularFilesOfTheTemporaryNamesForm) {
    Scratch dir;
    dir.write(".molframe-ABCDEFGHIJ12", "cut");
    dir.write(".molframe-short", "a file of another name");
    dir.write(".molframe-ABCDEFGHIJ123", "a name too long");
    dir.write("x.dat", "a result");
    fs::create_directory(dir.path() / ".molframe-FOLDERFOLDER");
    fs::create_symlink("x.dat", dir.path() / ".molframe-LINKLINKLINK");
    EXPECT_EQ(removeLeftTemporaries(dir.path()), 1u);
    EXPECT_EQ(namesIn(dir.path()),
              (std::vector<std::string>{".molframe-ABCDEFGHIJ123", ".molframe-FOLDERFOLDER",
                                        ".molframe-LINKLINKLINK", ".molframe-short", "x.dat"}));
    EXPECT_EQ(removeLeftTemporaries(dir.path() / "none"), 0u);
}

}  // namespace
}  // namespace molframe
