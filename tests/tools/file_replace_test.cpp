// Files replaced whole: content and mode, links replaced not followed, and a failure that leaves
// every file as it was with no temporary file behind.
#include "tools/file_replace.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "support/scratch.hpp"

namespace molframe::tools {
namespace {

namespace fs = std::filesystem;
using molframe::test::Scratch;

// Names of the folder's entries, hidden ones included, sorted so comparisons do not depend on the
// order the system lists them; a left temporary file shows up here as an extra name.
std::vector<std::string> folderContent(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Permission bits of the file, setuid, setgid and sticky included, with the file-type bits masked
// off; e.g. a mode of 0100640 gives 0640.
mode_t modeOf(const std::string& path) {
    struct stat status {};
    ::stat(path.c_str(), &status);
    return status.st_mode & 07777;
}

TEST(FileReplaceTest, WritesNewFilesAndReplacesOldOnesKeepingTheirMode) {
    Scratch dir;
    dir.write("old.dat", "old content that is longer than the new\n");
    ::chmod(dir.file("old.dat").c_str(), 0640);
    const FileText files[] = {{dir.file("old.dat"), "new\n"}, {dir.file("new.xyz"), " 2\n\n"}};
    EXPECT_EQ(replaceFiles(files), std::nullopt);
    EXPECT_EQ(dir.read("old.dat"), "new\n");
    EXPECT_EQ(dir.read("new.xyz"), " 2\n\n");
    EXPECT_EQ(modeOf(dir.file("old.dat")), 0640u);
    // The umask can only be read by setting it, so it is set to 0 and put straight back; with a
    // mask of 022 the new file is expected at 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    EXPECT_EQ(modeOf(dir.file("new.xyz")), 0666u & ~mask);
    EXPECT_EQ(folderContent(dir.path()), (std::vector<std::string>{"new.xyz", "old.dat"}));
}

TEST(FileReplaceTest, ALinkAtThePathIsReplacedNotFollowed) {
    Scratch dir;
    dir.write("target", "kept\n");
    fs::create_symlink("target", dir.path() / "result.dat");
    const FileText files[] = {{dir.file("result.dat"), "result\n"}};
    EXPECT_EQ(replaceFiles(files), std::nullopt);
    EXPECT_FALSE(fs::is_symlink(dir.path() / "result.dat"));
    EXPECT_EQ(dir.read("result.dat"), "result\n");
    EXPECT_EQ(dir.read("target"), "kept\n");
}

TEST(FileReplaceTest, AFailureWritesNoneOfTheFilesAndLeavesNoTemporaryFile) {
    struct Case {
        std::string second;   ///< the path of the second file, beside a good first one
        std::string message;  ///< after the path
    };
    // In both cases the first file is valid, so its write has to be held back or undone when the
    // second one fails.
    const Case cases[] = {{"missing/b.xyz", ": cannot write: No such file or directory"},
                          {"folder", ": cannot write: Is a directory"}};
    for (const Case& row : cases) {
        Scratch dir;
        dir.write("a.dat", "old a\n");
        fs::create_directory(dir.path() / "folder");
        // Taken after the folder is made, so a leftover temporary file or a created "missing"
        // folder shows as a difference.
        const std::vector<std::string> before = folderContent(dir.path());
        const FileText files[] = {{dir.file("a.dat"), "new a\n"}, {dir.file(row.second), "b\n"}};
        EXPECT_EQ(replaceFiles(files), dir.file(row.second) + row.message);
        EXPECT_EQ(dir.read("a.dat"), "old a\n") << row.second;
        EXPECT_EQ(folderContent(dir.path()), before) << row.second;
        // The second case points at this folder, so no temporary file may have been made inside it
        // either.
        EXPECT_TRUE(fs::is_empty(dir.path() / "folder"));
    }
}

}  // namespace
}  // namespace molframe::tools
