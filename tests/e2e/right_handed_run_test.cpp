// molframe --right-handed: a left-handed set of axes gets VV reversed before the molecular
// coordinates are formed, and the report says so in one line after the axes; a right-handed
// set leaves both outputs byte for byte as without the option.
#include <gtest/gtest.h>

#include <array>
#include <cctype>
#include <cstdlib>
#include <string>
#include <vector>

#include "support/scratch.hpp"

namespace molframe {
namespace {

using test::linesOf;
using test::runMolframeIn;
using test::Scratch;

const std::string reversedVVNote =
    " Right-handed frame: molecular coordinates along VL, VS and -VV";

double fieldNumber(const std::string& line, std::size_t start, std::size_t width) {
    return std::strtod(line.substr(start, width).c_str(), nullptr);
}

/// The axes VL, VS, VV of a report's orientation block, and the index of the VV line.
std::array<std::array<double, 3>, 3> reportedAxes(const std::vector<std::string>& report,
                                                  std::size_t& vvLine) {
    std::array<std::array<double, 3>, 3> axes{};
    const char* names[] = {" A  VL = ", " A  VS = ", " A  VV = "};
    for (std::size_t k = 0; k < report.size(); ++k) {
        for (std::size_t axis = 0; axis < 3; ++axis) {
            if (report[k].size() < 49 || report[k].substr(10, 9) != names[axis]) continue;
            for (std::size_t c = 0; c < 3; ++c)
                axes[axis][c] = fieldNumber(report[k], 19 + 10 * c, 10);
            if (axis == 2) vvLine = k;
        }
    }
    return axes;
}

double determinant(const std::array<std::array<double, 3>, 3>& m) {
    return m[0][0] * (m[1][1] * m[2][2] - m[1][2] * m[2][1]) -
           m[0][1] * (m[1][0] * m[2][2] - m[1][2] * m[2][0]) +
           m[0][2] * (m[1][0] * m[2][1] - m[1][1] * m[2][0]);
}

struct HandedSample {
    const char* folder;
    bool leftHanded;  // as the eigensolver gives the axes
};

class RightHandedRun : public ::testing::TestWithParam<HandedSample> {};

TEST_P(RightHandedRun, ReversesVVOfALeftHandedSetAndSaysSo) {
    Scratch legacy;
    Scratch right;
    test::copyRunInputs(legacy, GetParam().folder);
    test::copyRunInputs(right, GetParam().folder);
    ASSERT_EQ(runMolframeIn(legacy.path()).status, 0);
    const test::ProcessResult run = runMolframeIn(right.path(), {"--right-handed"});
    ASSERT_EQ(run.status, 0);
    EXPECT_EQ(run.err.find("ignored"), std::string::npos);

    const std::vector<std::string> before = linesOf(legacy.read("at.dat"));
    std::vector<std::string> after = linesOf(right.read("at.dat"));
    std::size_t vvLine = 0;
    const auto axes = reportedAxes(before, vvLine);
    EXPECT_EQ(determinant(axes) < 0, GetParam().leftHanded);
    if (!GetParam().leftHanded) {
        EXPECT_EQ(right.read("at.dat"), legacy.read("at.dat"));
        EXPECT_EQ(right.read("mc.xyz"), legacy.read("mc.xyz"));
        return;
    }
    // The report: the note right after the VV line, which keeps the eigensolver's sign; the
    // molecular coordinates along VV reversed, everything else as it was.
    ASSERT_EQ(after.size(), before.size() + 1);
    EXPECT_EQ(after[vvLine + 1], reversedVVNote);
    after.erase(after.begin() + std::ptrdiff_t(vvLine) + 1);
    std::size_t k = 0;
    while (k < before.size() && before[k] != " Molecular Coordinates") ++k;
    ASSERT_LT(k + 2, before.size());
    for (std::size_t line = 0; line < before.size(); ++line) {
        if (line <= k + 1) {
            EXPECT_EQ(after[line], before[line]) << line;
            continue;
        }
        EXPECT_EQ(after[line].substr(0, 25), before[line].substr(0, 25)) << line;
        EXPECT_EQ(after[line].substr(35), before[line].substr(35)) << line;
        EXPECT_EQ(fieldNumber(after[line], 25, 10), -fieldNumber(before[line], 25, 10)) << line;
    }
    // The XYZ file: the third coordinate reversed, in the same digits.
    const std::vector<std::string> xyzBefore = linesOf(legacy.read("mc.xyz"));
    const std::vector<std::string> xyzAfter = linesOf(right.read("mc.xyz"));
    ASSERT_EQ(xyzAfter.size(), xyzBefore.size());
    for (std::size_t line = 2; line < xyzBefore.size(); ++line) {
        EXPECT_EQ(xyzAfter[line].substr(0, 28), xyzBefore[line].substr(0, 28)) << line;
        EXPECT_EQ(fieldNumber(xyzAfter[line], 28, 12), -fieldNumber(xyzBefore[line], 28, 12))
            << line;
    }
}

INSTANTIATE_TEST_SUITE_P(Samples, RightHandedRun,
                         ::testing::Values(HandedSample{"tests/data/traced", true},
                                           HandedSample{"examples/esser-jw367", true},
                                           HandedSample{"examples/dk-ml7-66", false},
                                           HandedSample{"examples/cod-1100772", false}),
                         [](const auto& info) {
                             std::string name = info.param.folder;
                             name = name.substr(name.rfind('/') + 1);
                             for (char& c : name)
                                 c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

}  // namespace
}  // namespace molframe
