// Inputs read whole: regular files only, and a FIFO or a device refused without waiting.
#include "system/input_file.hpp"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <string>

#include "support/scratch.hpp"

namespace molframe {
namespace {

namespace fs = std::filesystem;
using test::Scratch;

TEST(ReadInputFileTest, ARegularFileOrALinkToOneIsReadWhole) {
    Scratch dir;
    const std::string text(100000, 'x');
    dir.write("at.cif", text + "\n");
    fs::create_symlink("at.cif", dir.path() / "link.cif");
    for (const char* name : {"at.cif", "link.cif"}) {
        std::string message;
        EXPECT_EQ(readInputFile(dir.file(name), message), text + "\n") << name;
    }
}

// A FIFO with no writer would block an ordinary read for ever: it is refused at the open.
TEST(ReadInputFileTest, WhatIsNotARegularFileIsRefusedAtTheOpen) {
    Scratch dir;
    ASSERT_EQ(::mkfifo(dir.file("pipe").c_str(), 0600), 0);
    fs::create_directory(dir.path() / "folder");
    fs::create_symlink("/dev/zero", dir.path() / "zero");
    for (const char* name : {"pipe", "folder", "zero"}) {
        FileProblem problem;
        InputStage stage = InputStage::read;
        EXPECT_EQ(readInputFile(dir.file(name), problem, stage), std::nullopt) << name;
        EXPECT_TRUE(problem.notRegular) << name;
        EXPECT_EQ(stage, InputStage::open) << name;
        std::string message;
        readInputFile(dir.file(name), message);
        EXPECT_EQ(message, dir.file(name) + ": cannot read: not a regular file");
    }
}

TEST(ReadInputFileTest, AMissingFileGivesTheSystemsReason) {
    Scratch dir;
    FileProblem problem;
    InputStage stage = InputStage::read;
    EXPECT_EQ(readInputFile(dir.file("none.cif"), problem, stage), std::nullopt);
    EXPECT_EQ(problem.error, ENOENT);
    EXPECT_EQ(problem.cause(), "No such file or directory");
    EXPECT_EQ(stage, InputStage::open);
}

}  // namespace
}  // namespace molframe
