// A run in a folder at the edges of the file system: write errors, links standing where the
// outputs go, inputs that are not regular files, messages with raw bytes, help and version.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/scratch.hpp"

namespace molframe {
namespace {

namespace fs = std::filesystem;
using test::namesIn;
using test::readFile;
using test::runMolframeIn;
using test::Scratch;
using test::sourcePath;

/// A folder holding the bundled sample (a report of 5,219 bytes).
void copySample(const Scratch& folder) {
    test::copyRunInputs(folder, "examples/dk-ml7-66");
}

/// The reading warnings of the sample, as a run that goes through prints them before anything
/// else (some of its coordinates have a digit more than molframe reads).
std::string sampleWarnings() {
    Scratch folder;
    copySample(folder);
    const test::ProcessResult run = runMolframeIn(folder.path());
    EXPECT_EQ(run.status, 0);
    return run.err;
}

// A stop signal during the run ends it by the signal, with the old outputs as they were and
// no temporary file left beside them.
TEST(FolderRun, StopSignalLeavesTheOldOutputsAndNoTemporaryFile) {
    Scratch folder;
    // Six cell lines under other data names, then 24 MB of rows: the search for each cell
    // value by its name reads the whole file, which takes long enough to be stopped.
    std::string structure;
    for (int line = 0; line < 6; ++line) structure += "_cell_length_x 1.0\n";
    for (int row = 0; row < 4000000; ++row) structure += "ab cd\n";
    folder.write("at.cif", structure);
    folder.write("kesp.dat", "\n1 0\n");
    folder.write("at.dat", "old report\n");
    folder.write("mc.xyz", "old xyz\n");

    test::BackgroundProgram run(MOLFRAME_EXE, {}, folder.path());
    // Both temporary files stand once both inputs are read and the run has begun.
    const auto pending = [&] {
        const std::vector<std::string> names = namesIn(folder.path());
        return std::count_if(names.begin(), names.end(),
                             [](const std::string& name) { return name[0] == '.'; }) == 2;
    };
    for (int wait = 0; wait < 10000 && !pending(); ++wait) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(pending());
    ::kill(run.pid(), SIGTERM);
    const test::ProcessResult result = run.wait();

    EXPECT_EQ(result.status, -1);  // ended by the signal
    EXPECT_EQ(namesIn(folder.path()),
              (std::vector<std::string>{"at.cif", "at.dat", "kesp.dat", "mc.xyz"}));
    EXPECT_EQ(folder.read("at.dat"), "old report\n");
    EXPECT_EQ(folder.read("mc.xyz"), "old xyz\n");
}

// A run killed at any point (SIGKILL: nothing of it runs after) leaves each output whole: the
// old file or the new one, never a part, never missing. Killed at random points over the
// run's own duration, some before the outputs, some between them, some after.
TEST(FolderRun, AKilledRunLeavesEachOutputOldOrNewAndWhole) {
    Scratch folder;
    copySample(folder);
    const auto start = std::chrono::steady_clock::now();
    ASSERT_EQ(runMolframeIn(folder.path()).status, 0);
    const auto runTime = std::chrono::steady_clock::now() - start;
    const std::string newReport = folder.read("at.dat");
    const std::string newXyz = folder.read("mc.xyz");

    std::mt19937 random(12345);
    std::uniform_int_distribution<long> delay(
        0, std::chrono::duration_cast<std::chrono::microseconds>(2 * runTime).count());
    int sawOld = 0, sawNew = 0;
    for (int round = 0; round < 150; ++round) {
        folder.write("at.dat", "old report\n");
        folder.write("mc.xyz", "old xyz\n");
        test::BackgroundProgram run(MOLFRAME_EXE, {}, folder.path());
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        ::kill(run.pid(), SIGKILL);
        run.wait();
        const std::string report = folder.read("at.dat");
        const std::string xyz = folder.read("mc.xyz");
        EXPECT_TRUE(report == "old report\n" || report == newReport) << round << ": " << report;
        EXPECT_TRUE(xyz == "old xyz\n" || xyz == newXyz) << round << ": " << xyz;
        (report == newReport ? sawNew : sawOld) += 1;
        // A killed run may leave its temporary file; it never stands at an output's name.
        for (const std::string& name : namesIn(folder.path())) {
            if (name[0] == '.') fs::remove(folder.path() / name);
        }
    }
    // Both outcomes were met, so the kills did land before and after the renames.
    EXPECT_GT(sawOld, 0);
    EXPECT_GT(sawNew, 0);
}

/// True when /proc/locks shows the process waiting for a flock ("1: -> FLOCK ... <pid> ...").
bool waitsForFlock(pid_t pid) {
    std::istringstream locks(readFile("/proc/locks"));
    for (std::string line; std::getline(locks, line);) {
        std::istringstream fields(line);
        std::string number, arrow, kind, advisory, access, owner;
        fields >> number >> arrow >> kind >> advisory >> access >> owner;
        if (arrow == "->" && kind == "FLOCK" && owner == std::to_string(pid)) return true;
    }
    return false;
}

// Another run replacing its outputs in the folder (here: this test, holding the folder's lock
// as such a run does) holds a run back until it is done, so the two outputs of the folder
// always come from one run.
TEST(FolderRun, OutputsWaitForAnotherRunReplacingItsOwn) {
    Scratch folder;
    copySample(folder);
    folder.write("at.dat", "old report\n");
    folder.write("mc.xyz", "old xyz\n");
    const int lock = ::open(folder.path().c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    ASSERT_GE(lock, 0);
    ASSERT_EQ(::flock(lock, LOCK_EX), 0);
    test::BackgroundProgram run(MOLFRAME_EXE, {}, folder.path());
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!waitsForFlock(run.pid()) && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(waitsForFlock(run.pid()));
    EXPECT_EQ(folder.read("at.dat"), "old report\n");
    EXPECT_EQ(folder.read("mc.xyz"), "old xyz\n");
    ::close(lock);
    EXPECT_EQ(run.wait().status, 0);
    EXPECT_NE(folder.read("at.dat"), "old report\n");
    EXPECT_NE(folder.read("mc.xyz"), "old xyz\n");
}

TEST(FolderRun, WriteErrorLeavesTheOldOutputsAndNoTemporaryFile) {
    Scratch folder;
    copySample(folder);
    folder.write("at.dat", "old report\n");
    folder.write("mc.xyz", "old xyz\n");
    // A file-size limit of 4 KiB: the report cannot be written whole.
    const test::ProcessResult result = test::runProgram(
        "/bin/bash", {"-c", std::string("ulimit -f 4; exec ") + MOLFRAME_EXE}, folder.path());
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, sampleWarnings() + "molframe: at.dat: cannot write: File too large\n");
    EXPECT_EQ(folder.read("at.dat"), "old report\n");
    EXPECT_EQ(folder.read("mc.xyz"), "old xyz\n");
    EXPECT_EQ(namesIn(folder.path()),
              (std::vector<std::string>{"at.cif", "at.dat", "kesp.dat", "mc.xyz"}));
}

TEST(FolderRun, LinksAtTheOutputsAreReplacedNeverWrittenThrough) {
    Scratch outside;
    outside.write("x", "outside file\n");
    Scratch folder;
    copySample(folder);
    const std::string structure = folder.read("at.cif");
    fs::create_symlink("at.cif", folder.path() / "at.dat");
    fs::create_symlink(outside.path() / "x", folder.path() / "mc.xyz");

    ASSERT_EQ(runMolframeIn(folder.path()).status, 0);
    EXPECT_EQ(folder.read("at.cif"), structure);
    EXPECT_EQ(outside.read("x"), "outside file\n");
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(folder.path() / "at.dat")));
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(folder.path() / "mc.xyz")));
    EXPECT_EQ(folder.read("at.dat").substr(0, 10), " 8.1475   ");
    // The links swapped out of the way are gone with the temporary names they got.
    EXPECT_EQ(namesIn(folder.path()),
              (std::vector<std::string>{"at.cif", "at.dat", "kesp.dat", "mc.xyz"}));
}

TEST(FolderRun, InputsThatAreNotRegularFilesAreRefused) {
    struct Row {
        const char* name;
        const char* how;  // "fifo", "zero" (a link to /dev/zero) or "folder"
    };
    const Row rows[] = {
        {"at.cif", "fifo"}, {"at.cif", "zero"}, {"kesp.dat", "fifo"}, {"kesp.dat", "folder"}};
    for (const Row& row : rows) {
        Scratch folder;
        copySample(folder);
        const fs::path input = folder.path() / row.name;
        fs::remove(input);
        const std::string how = row.how;
        if (how == "fifo") {
            ASSERT_EQ(::mkfifo(input.c_str(), 0600), 0);
        } else if (how == "zero") {
            fs::create_symlink("/dev/zero", input);
        } else {
            fs::create_directory(input);
        }

        const test::ProcessResult result = runMolframeIn(folder.path());
        EXPECT_EQ(result.status, 2) << row.name << " " << how;
        EXPECT_EQ(result.err, std::string("molframe: ") + row.name + ": not a regular file\n")
            << how;
        EXPECT_FALSE(folder.exists("at.dat")) << row.name << " " << how;
    }
}

TEST(FolderRun, NewOutputsFollowTheUmaskAndOldOnesKeepTheirMode) {
    Scratch folder;
    copySample(folder);
    folder.write("mc.xyz", "old\n");
    fs::permissions(folder.path() / "mc.xyz", fs::perms(0640));
    const test::ProcessResult result = test::runProgram(
        "/bin/bash", {"-c", std::string("umask 027; exec ") + MOLFRAME_EXE}, folder.path());
    ASSERT_EQ(result.status, 0);
    EXPECT_EQ(fs::status(folder.path() / "at.dat").permissions(), fs::perms(0640));
    EXPECT_EQ(fs::status(folder.path() / "mc.xyz").permissions(), fs::perms(0640));
    EXPECT_NE(folder.read("mc.xyz"), "old\n");
    EXPECT_EQ(namesIn(folder.path()),
              (std::vector<std::string>{"at.cif", "at.dat", "kesp.dat", "mc.xyz"}));
}

TEST(FolderRun, OutputThatMayNotBeWrittenEndsTheRunAtTheOpen) {
    Scratch folder;
    copySample(folder);
    folder.write("at.dat", "kept\n");
    fs::permissions(folder.path() / "at.dat", fs::perms(0444));
    test::ProcessResult result;
    if (::geteuid() == 0) {
        // Root may write any file: the run goes as the unprivileged user nobody.
        if (!fs::exists("/usr/bin/setpriv")) GTEST_SKIP() << "setpriv is needed to drop root";
        fs::permissions(folder.path(), fs::perms::all);
        result = test::runProgram(
            "/usr/bin/setpriv",
            {"--reuid=nobody", "--regid=nogroup", "--clear-groups", MOLFRAME_EXE}, folder.path());
    } else {
        result = runMolframeIn(folder.path());
    }
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, "molframe: at.dat: cannot open: Permission denied\n");
    EXPECT_EQ(folder.read("at.dat"), "kept\n");
}

// A folder that may be written but not read cannot be locked: two runs there could mix their
// outputs, so molframe refuses to write there and says why.
TEST(FolderRun, AFolderThatCannotBeReadIsNotWritten) {
    if (::geteuid() != 0) GTEST_SKIP() << "the run goes as the user nobody, which needs root";
    if (!fs::exists("/usr/bin/setpriv")) GTEST_SKIP() << "setpriv is needed to drop root";
    Scratch folder;
    copySample(folder);
    fs::permissions(folder.path(), fs::perms(0333));
    const test::ProcessResult result = test::runProgram(
        "/usr/bin/setpriv", {"--reuid=nobody", "--regid=nogroup", "--clear-groups", MOLFRAME_EXE},
        folder.path());
    fs::permissions(folder.path(), fs::perms::all);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err,
              "molframe: .: cannot lock the folder: Permission denied; molframe writes its "
              "outputs only in a folder it may read\n");
    EXPECT_EQ(namesIn(folder.path()), (std::vector<std::string>{"at.cif", "kesp.dat"}));
}

TEST(FolderRun, RawBytesOfTheInputAreShownEscaped) {
    Scratch folder;
    copySample(folder);
    folder.write("kesp.dat", std::string("1\0\x1b", 3) + "1\n");
    const test::ProcessResult result = runMolframeIn(folder.path());
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, sampleWarnings() +
                              "molframe: kesp.dat, record 1: bad integer \"\\x00\" in column 2\n");
}

TEST(FolderRun, HelpAndVersionTouchNoFile) {
    for (const char* argument : {"--help", "-h", "--version"}) {
        Scratch folder;
        const test::ProcessResult result = runMolframeIn(folder.path(), {argument});
        EXPECT_EQ(result.status, 0) << argument;
        EXPECT_EQ(result.err, "") << argument;
        EXPECT_TRUE(fs::is_empty(folder.path())) << argument;
        const std::string expected =
            std::string(argument) == "--version" ? "molframe " : "usage: molframe";
        EXPECT_EQ(result.out.rfind(expected, 0), 0u) << result.out;
    }
}

}  // namespace
}  // namespace molframe
