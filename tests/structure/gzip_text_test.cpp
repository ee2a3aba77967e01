// Gzip data uncompressed in memory: what gzip itself writes reads back whole, every member of
// it; data cut short or damaged are refused with the reason.
#include "structure/gzip_text.hpp"

#include <gtest/gtest.h>

#include <string>

#include "support/scratch.hpp"

namespace molframe {
namespace {

using test::Scratch;

/// The bytes `gzip` writes for the text (the program itself, not this library).
std::string gzipOf(const Scratch& dir, const std::string& name, const std::string& text) {
    dir.write(name, text);
    const test::ProcessResult gzip = test::runProgram("/bin/gzip", {"-n", name}, dir.path());
    EXPECT_EQ(gzip.status, 0) << gzip.err;
    return dir.read(name + ".gz");
}

TEST(GzipTextTest, WhatGzipWritesReadsBackWhole) {
    const Scratch dir;
    const std::string cif = test::readFile(test::corpusPath("cod-1000004.cif"));
    const std::string data = gzipOf(dir, "a.cif", cif);
    ASSERT_TRUE(isGzipData(data));
    std::string problem;
    EXPECT_EQ(gunzipText(data, problem), cif) << problem;
}

TEST(GzipTextTest, MembersOneAfterTheOtherReadAsZcatGivesThem) {
    const Scratch dir;
    const std::string first = gzipOf(dir, "a", "data_a\n");
    const std::string second = gzipOf(dir, "b", "_cell_length_a 10\n");
    std::string problem;
    EXPECT_EQ(gunzipText(first + second, problem), "data_a\n_cell_length_a 10\n") << problem;
    EXPECT_EQ(gunzipText(gzipOf(dir, "empty", ""), problem), "") << problem;
}

TEST(GzipTextTest, DataCutShortOrDamagedAreRefusedWithTheReason) {
    const Scratch dir;
    const std::string data = gzipOf(dir, "a.cif", std::string(5000, 'x') + "data_a\n");
    std::string damaged = data;
    damaged[damaged.size() - 6] ^= 0x55;  // the uncompressed text's checksum
    const std::pair<std::string, std::string> cases[] = {
        {data.substr(0, data.size() / 2), "the gzip data end before their end"},
        {data.substr(0, 2), "the gzip data end before their end"},
        {damaged, "the gzip data are corrupt: incorrect data check"},
        {data + "junk", "the gzip data are corrupt: incorrect header check"},
    };
    for (const auto& [bytes, reason] : cases) {
        std::string problem;
        EXPECT_EQ(gunzipText(bytes, problem), std::nullopt);
        EXPECT_EQ(problem, reason);
    }
}

TEST(GzipTextTest, OnlyTheMagicBytesMakeGzipData) {
    EXPECT_TRUE(isGzipData("\x1f\x8b"));
    EXPECT_FALSE(isGzipData("\x1f"));
    EXPECT_FALSE(isGzipData("data_\x1f\x8b"));
    EXPECT_FALSE(isGzipData(""));
}

}  // namespace
}  // namespace molframe
