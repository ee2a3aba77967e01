// Bonds: pairs closer than their covalent radii plus 0.4 Å but not one atom, at the edges and in
// a ring.
#include "structure/bonds.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "structure/elements.hpp"

namespace molframe {
namespace {

using gemmi::El;

struct PairCase {
    El first, second;
    double distance;
    bool bonded;
};

TEST(BondsTest, ThePairRuleAtItsEdge) {
    // C-C reaches 0.73 + 0.73 + 0.4 = 1.86 Å, H-H 1.02 Å, C-Cl 2.15 Å, Gd-O 3.02 Å; atoms
    // within 0.1 Å are one atom (a site and its image), not bonded.
    const std::vector<PairCase> cases = {
        {El::C, El::C, 1.54, true},   {El::C, El::C, 1.85, true},  {El::C, El::C, 1.87, false},
        {El::H, El::H, 1.01, true},   {El::H, El::H, 1.50, false}, {El::C, El::Cl, 2.14, true},
        {El::C, El::Cl, 2.16, false}, {El::Gd, El::O, 2.40, true}, {El::Gd, El::O, 3.03, false},
        {El::C, El::C, 0.09, false},  {El::C, El::C, 0.11, true}};
    for (const PairCase& c : cases) {
        const std::vector<std::array<double, 3>> positions = {{1, 2, 3}, {1, 2 + c.distance, 3}};
        const std::vector<El> elements = {c.first, c.second};
        const std::vector<Bond> expected =
            c.bonded ? std::vector<Bond>{{0, 1}} : std::vector<Bond>{};
        EXPECT_EQ(findBonds(positions, elements), expected)
            << elementSymbol(c.first) << "-" << elementSymbol(c.second) << " at " << c.distance;
    }
}

TEST(BondsTest, BenzeneRingBondsNeighboursOnly) {
    // Six carbon atoms 1.39 Å apart on a hexagon, one hydrogen 1.08 Å out from each.
    std::vector<std::array<double, 3>> positions;
    std::vector<El> elements;
    for (const auto& [element, radius] : {std::pair{El::C, 1.39}, std::pair{El::H, 2.47}}) {
        for (int k = 0; k < 6; ++k) {
            const double angle = k * std::numbers::pi / 3;
            positions.push_back({radius * std::cos(angle), radius * std::sin(angle), 0.0});
            elements.push_back(element);
        }
    }
    std::vector<Bond> expected;
    for (std::size_t k = 0; k < 6; ++k) {
        if (k < 5) expected.push_back({k, k + 1});
        if (k == 0) expected.push_back({0, 5});
        expected.push_back({k, k + 6});
    }
    std::sort(expected.begin(), expected.end(), [](const Bond& a, const Bond& b) {
        return a.first != b.first ? a.first < b.first : a.second < b.second;
    });
    EXPECT_EQ(findBonds(positions, elements), expected);
}

}  // namespace
}  // namespace molframe
