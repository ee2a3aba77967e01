// The orthonormal principal frame: axes that stand, the anchor and its fall-backs, VS made
// orthogonal to the anchor, and the zero tensor of an empty selection.
#include "frame/orthonormal_frame.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <string>

#include "frame/axes_support.hpp"
#include "frame/principal_axes.hpp"
#include "support/record_capture.hpp"

namespace molframe {
namespace {

using Axes = std::array<float, 9>;  // VL, VS, VV as columns
const float nan = std::numeric_limits<float>::quiet_NaN();
const float inf = std::numeric_limits<float>::infinity();
const Axes unitAxes = {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f};

using testing::bitsOf;

struct FrameCase {
    const char* name;
    Axes before;
    std::array<float, 3> eigenvalues;  // clamped, largest first
    Axes after;
};

/// Names the case by its row name in test listings and failure messages.
void PrintTo(const FrameCase& row, std::ostream* out) {
    *out << row.name;
}

class MakeAxesOrthonormal : public ::testing::TestWithParam<FrameCase> {};

TEST_P(MakeAxesOrthonormal, GivesTheFrameBitForBitAndKeepsTheExtents) {
    PrincipalAxes axes;
    axes.axis = GetParam().before;
    axes.extent = {1.5f, 2.5f, 3.5f};
    makeAxesOrthonormal(axes, GetParam().eigenvalues);
    EXPECT_EQ(bitsOf(axes.axis), bitsOf(GetParam().after));
    EXPECT_EQ(axes.extent, (std::array<float, 3>{1.5f, 2.5f, 3.5f}));
}

// The eigenvalues (3, 2, 1) have equal gaps and choose VL as the anchor; (3, 2.5, 0) choose VV.
const std::array<float, 3> equalGaps = {3.0f, 2.0f, 1.0f};
const std::array<float, 3> lowerGapWider = {3.0f, 2.5f, 0.0f};
const float atTolerance = 1.0E-5f;
const float beyondTolerance = std::nextafter(1.0E-5f, 1.0f);

INSTANTIATE_TEST_SUITE_P(
    Axes, MakeAxesOrthonormal,
    ::testing::Values(
        FrameCase{"NonFiniteComponentStands",
                  {1.0f, 0.0f, 0.0f, 0.5f, 0.75f, 0.0f, 0.0f, 0.0f, inf},
                  equalGaps,
                  {1.0f, 0.0f, 0.0f, 0.5f, 0.75f, 0.0f, 0.0f, 0.0f, inf}},
        FrameCase{"NaNComponentStands",
                  {1.0f, 0.0f, 0.0f, 0.5f, 0.75f, 0.0f, 0.0f, nan, 1.0f},
                  equalGaps,
                  {1.0f, 0.0f, 0.0f, 0.5f, 0.75f, 0.0f, 0.0f, nan, 1.0f}},
        // dot(VL, VS) = 1.0E-5 exactly still counts as orthogonal.
        FrameCase{"OrthonormalWithinToleranceStands",
                  {1.0f, 0.0f, 0.0f, atTolerance, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f},
                  equalGaps,
                  {1.0f, 0.0f, 0.0f, atTolerance, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f}},
        FrameCase{"JustBeyondToleranceIsRebuilt",
                  {1.0f, 0.0f, 0.0f, beyondTolerance, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f},
                  equalGaps,
                  unitAxes},
        // An axis of length near 0 is orthogonal to everything; only its length shows it.
        FrameCase{"ShortAxisIsRebuilt",
                  {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0E-3f},
                  {2.0f, 2.0f, 2.0f},
                  unitAxes},
        // VV is near unit length but skewed; VL, the anchor, rebuilds it as VL x VS.
        FrameCase{"EqualGapsAnchorVL",
                  {1.0f, 0.0f, 0.0f, 0.5f, 0.75f, 0.0f, 0.0f, 0.6f, 0.8f},
                  equalGaps,
                  unitAxes},
        // VL is near unit length but skewed; VV, the anchor, rebuilds it as VS x VV.
        FrameCase{"WiderLowerGapAnchorVV",
                  {0.6f, 0.8f, 0.0f, 0.0f, 0.75f, 0.5f, 0.0f, 0.0f, 1.0f},
                  lowerGapWider,
                  unitAxes},
        // |dot(a, a) - 1| = 0.008: the anchor is used, divided by its length.
        FrameCase{"AnchorIsScaledToUnitLength",
                  {1.004f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f},
                  equalGaps,
                  unitAxes},
        // |dot(VL, VL) - 1| = 0.125: VV anchors under its own name, VL = VS x VV.
        FrameCase{"LongVLGivesWayToVV",
                  {0.75f, 0.0f, 0.75f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f},
                  equalGaps,
                  unitAxes},
        FrameCase{"LongVVGivesWayToVL",
                  {1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.75f, 0.0f, 0.75f},
                  lowerGapWider,
                  unitAxes},
        // Both anchors fail: (1, 0, 0) takes the role of the one chosen first.
        FrameCase{"BothShortXInTheRoleOfVL",
                  {0.0f, 0.5f, 0.0f, 0.25f, 0.75f, 0.0f, 0.0f, 0.0f, 0.5f},
                  equalGaps,
                  unitAxes},
        FrameCase{"BothShortXInTheRoleOfVV",
                  {0.0f, 0.5f, 0.0f, 0.25f, 0.75f, 0.0f, 0.0f, 0.0f, 0.5f},
                  lowerGapWider,
                  {0.0f, 0.0f, -1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 0.0f}},
        // VS along the anchor (0, 0, 1): e_1, the first of the smallest components, instead.
        FrameCase{"VSAlongTheAnchorFallsBackToE1",
                  {0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f},
                  equalGaps,
                  {0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f}},
        // 5E-4 of VS is left beside the anchor: below 1.0E-3, so e_1 again.
        FrameCase{"RemainderBelowToleranceFallsBack",
                  {0.0f, 0.0f, 1.0f, 0.0f, 5.0E-4f, 1.0f, 1.0f, 0.0f, 0.0f},
                  equalGaps,
                  {0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f}},
        // 2E-3 is left: it gives VS, and VV = VL x VS = (-1, 0, 0).
        FrameCase{"RemainderAboveToleranceIsKept",
                  {0.0f, 0.0f, 1.0f, 0.0f, 2.0E-3f, 1.0f, 1.0f, 0.0f, 0.0f},
                  equalGaps,
                  {0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, -1.0f, 0.0f, 0.0f}}),
    [](const auto& info) { return std::string(info.param.name); });

// EIGRS gives the zero tensor of an empty selection three equal axes (0.57735, 0.57735,
// 0.57735); VL stays, VS is rebuilt from e_1 and VV is their cross product.
TEST(FindPrincipalAxes, ZeroTensorGivesAnOrthonormalFrame) {
    MomentTensor tensor;
    const PrincipalAxes axes = findPrincipalAxes(tensor);
    test::CapturedRecords report;
    writePrincipalAxes(report.file(), axes);
    EXPECT_EQ(report.text(),
              "\n Molecular orientation vectors\n"
              "   0.00000 A  VL =    0.57735   0.57735   0.57735\n"
              "   0.00000 A  VS =    0.81650  -0.40825  -0.40825\n"
              "   0.00000 A  VV =    0.00000   0.70711  -0.70711\n");
}

}  // namespace
}  // namespace molframe
