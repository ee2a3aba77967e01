// Output files written whole or not at all, and never through a link or over a device.
#include "tools/output_file.hpp"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "support/scratch.hpp"

namespace molframe::tools {
namespace {

namespace fs = std::filesystem;
using molframe::test::Scratch;

/// The kind of the file itself, links not followed.
fs::file_type kindOf(const fs::path& path) {
    return fs::symlink_status(path).type();
}

// Sorted names of the folder's entries, hidden ones included, so a temporary file left behind
// shows as an extra name.
std::vector<std::string> folderContent(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Short name for the call under test: true on success, and on failure message holds the path and
// the cause.
bool write(const std::vector<OutputFile>& outputs, std::string& message) {
    return writeAllOrNothing(outputs, message);
}

TEST(WriteAllOrNothingTest, NewAndExistingFilesGetTheWholeText) {
    Scratch dir;
    dir.write("old.cif", "old\n");
    std::string message;
    ASSERT_TRUE(
        write({{dir.file("new.cif"), "new text\n"}, {dir.file("old.cif"), "replaced\n"}}, message))
        << message;
    EXPECT_EQ(dir.read("new.cif"), "new text\n");
    EXPECT_EQ(dir.read("old.cif"), "replaced\n");
    EXPECT_EQ(folderContent(dir.path()), (std::vector<std::string>{"new.cif", "old.cif"}));
}

// The temporary name of earlier versions was "<target>.molframe-import-<pid>": a link planted
// there must neither be written through nor end up as the target.
TEST(WriteAllOrNothingTest, ALinkPlantedAtAPredictableTemporaryNameIsHarmless) {
    Scratch dir;
    Scratch outside;
    outside.write("precious", "keep me\n");
    // Built with this process's id, so the link sits at exactly the name the comment above
    // describes.
    const std::string planted = dir.file("at.cif.molframe-import-" + std::to_string(::getpid()));
    fs::create_symlink(outside.path() / "precious", planted);
    std::string message;
    ASSERT_TRUE(write({{dir.file("at.cif"), "structure\n"}}, message)) << message;
    EXPECT_EQ(outside.read("precious"), "keep me\n");
    EXPECT_EQ(kindOf(dir.path() / "at.cif"), fs::file_type::regular);
    EXPECT_EQ(dir.read("at.cif"), "structure\n");
    EXPECT_EQ(kindOf(planted), fs::file_type::symlink);
}

TEST(WriteAllOrNothingTest, ALinkAsTargetIsReplacedItsTargetNeverWritten) {
    Scratch dir;
    Scratch outside;
    outside.write("precious", "keep me\n");
    fs::create_symlink(outside.path() / "precious", dir.path() / "at.cif");
    // A dangling link: writing through it would create the file it points to, which the check of
    // outside's content would catch.
    fs::create_symlink(outside.path() / "nothing", dir.path() / "kesp.dat");
    std::string message;
    ASSERT_TRUE(
        write({{dir.file("at.cif"), "structure\n"}, {dir.file("kesp.dat"), "\n1 0\n"}}, message))
        << message;
    EXPECT_EQ(outside.read("precious"), "keep me\n");
    EXPECT_EQ(folderContent(outside.path()), std::vector<std::string>{"precious"});
    EXPECT_EQ(kindOf(dir.path() / "at.cif"), fs::file_type::regular);
    EXPECT_EQ(kindOf(dir.path() / "kesp.dat"), fs::file_type::regular);
    EXPECT_EQ(dir.read("at.cif"), "structure\n");
}

TEST(WriteAllOrNothingTest, NullDevicesAreWrittenNeverReplaced) {
    Scratch dir;
    // /dev/null reached directly and through a link; afterwards the link must still be a link,
    // since the device is written, not replaced.
    std::vector<fs::path> devices = {"/dev/null", dir.path() / "link-to-null"};
    fs::create_symlink("/dev/null", devices[1]);
    // A device node of our own, where the system lets us make one.
    if (::mknod(dir.file("mynull").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) {
        devices.push_back(dir.path() / "mynull");
    }
    for (const fs::path& device : devices) {
        const fs::file_type kind = kindOf(device);
        std::string message;
        EXPECT_TRUE(write({{device, "structure\n"}}, message)) << device << ": " << message;
        EXPECT_EQ(kindOf(device), kind) << device;
        EXPECT_EQ(fs::status(device).type(), fs::file_type::character) << device;
    }
    // Only the folder's entries count: /dev/null lies outside it, so one link, plus the node when
    // made, are all that may remain; e.g. without the node, 2 devices leave 1 name.
    EXPECT_EQ(folderContent(dir.path()).size(), devices.size() - 1);  // no temporary left
}

TEST(WriteAllOrNothingTest, AFifoIsWrittenToItsReader) {
    Scratch dir;
    const std::string fifo = dir.file("pipe");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string received;
    // Opening a FIFO to read blocks until a writer opens it, and the loop ends when the writer
    // closes, so the reader gets the whole text only if it went into the FIFO itself.
    std::thread reader([&] {
        const int descriptor = ::open(fifo.c_str(), O_RDONLY);
        char buffer[256];
        ssize_t got = 0;
        while ((got = ::read(descriptor, buffer, sizeof buffer)) > 0) received.append(buffer, got);
        ::close(descriptor);
    });
    std::string message;
    const bool written = write({{fifo, "structure\n"}}, message);
    // Should the write not have opened the FIFO, this lets the reader go instead of waiting.
    if (const int release = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK); release >= 0) {
        ::close(release);
    }
    // Joined before the checks, so received is not read while the thread may still be appending to
    // it.
    reader.join();
    EXPECT_TRUE(written) << message;
    EXPECT_EQ(received, "structure\n");
    EXPECT_EQ(kindOf(fifo), fs::file_type::fifo);
    EXPECT_EQ(folderContent(dir.path()), std::vector<std::string>{"pipe"});
}

// A failing write leaves every target as it was, removes the temporaries, and says why.
TEST(WriteAllOrNothingTest, AFailedWriteLeavesTheTargetsAsTheyWere) {
    Scratch dir;
    dir.write("at.cif", "old\n");
    // /dev/full accepts the open but fails every write with no space left, so this failure comes
    // after writing has started.
    const std::pair<fs::path, std::string> cases[] = {
        {"/dev/full", "/dev/full: cannot write: No space left on device"},
        {dir.path() / "folder", dir.file("folder") + ": cannot write: Is a directory"},
        {dir.path() / "no" / "x.cif", dir.file("no/x.cif") + ": cannot write: No such file or "
                                                             "directory"}};
    // The cases list only holds paths; the folder must exist before the loop for the directory
    // case.
    fs::create_directory(dir.path() / "folder");
    for (const auto& [target, expected] : cases) {
        std::string message;
        // at.cif comes first, so a write that committed file by file would already have replaced
        // it when the second target fails.
        EXPECT_FALSE(write({{dir.file("at.cif"), "new\n"}, {target, "structure\n"}}, message));
        EXPECT_EQ(message, expected);
        EXPECT_EQ(dir.read("at.cif"), "old\n");
        // No temporary file and no folder "no" may remain after any failing case.
        EXPECT_EQ(folderContent(dir.path()), (std::vector<std::string>{"at.cif", "folder"}));
    }
}

}  // namespace
}  // namespace molframe::tools
