// Atom listing: the report lines, the AtomTable rows, atomCount and flagCount.
#include "prep/atom_listing.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "prep/prep_support.hpp"
#include "prep/type_grouping.hpp"
#include "support/record_capture.hpp"

namespace molframe {
namespace {

using test::SiteRow;

/// Groups the sites, lists them into a fresh report and returns the report's text.
std::string listSites(RunData& run) {
    // Grouping must come first: it fills orderedSites and the group numbers, and the listing
    // copies those rows into the AtomTable, as FillsTheAtomTableLikeTheListing checks.
    groupSitesByType(run);
    test::CapturedRecords report;
    listAtoms(run, report.file());
    return report.text();
}

// Groups are numbered by first appearance of the type symbol, so O is 1, C is 2 and H is 3; the
// two C sites share group 2 and keep their file order, C10A before C2.
TEST(AtomListingTest, WritesOneLinePerAtomInGroupOrder) {
    auto run = test::runWithSites({{"O1", "O", 0.12345f, -0.0123f, 0.5f},
                                   {"C10A", "C", 0.25f, 0.75f, -0.125f},
                                   {"C2", "C", 1.0f, 0.0f, -0.000004f},
                                   {"H1", "H", 0.333333f, 0.666667f, 0.999996f}});
    const std::string report = listSites(*run);

    // Each line is the group in 4 columns, a blank, then x, y and z in 10 columns each with 5
    // decimals, four blanks, then the label and the type symbol each padded to 4 with a blank
    // between them: 48 columns. -0.000004 rounds to zero but keeps its minus, and 0.999996 rounds
    // up to 1.00000.
    EXPECT_EQ(report,
              "   1    0.12345  -0.01230   0.50000    O1   O   \n"
              "   2    0.25000   0.75000  -0.12500    C10A C   \n"
              "   2    1.00000   0.00000  -0.00000    C2   C   \n"
              "   3    0.33333   0.66667   1.00000    H1   H   \n");
    EXPECT_EQ(run->atomCount, 4);
    // flagCount counts the atoms of every group but the last: O1, C10A and C2, while H1 in group 3
    // is left out.
    EXPECT_EQ(run->selection.flagCount, 3);
}

TEST(AtomListingTest, EveryLineIsFortyEightColumns) {
    auto run = test::runWithSites({{"A", "B", 0.0f, 0.0f, 0.0f},
                                   {"ABCD", "WXYZ", -9.5f, 99.0f, 999.99999f},
                                   {"", "", 0.5f, 0.5f, 0.5f}});
    const std::string report = listSites(*run);

    size_t start = 0;
    int32_t lines = 0;
    for (size_t end = report.find('\n'); end != std::string::npos;
         start = end + 1, end = report.find('\n', start)) {
        EXPECT_EQ(end - start, 48u) << report.substr(start, end - start);
        ++lines;
    }
    EXPECT_EQ(lines, 3);
    // start ends just past the last newline, so this shows the report ends with a newline and
    // holds nothing after it.
    EXPECT_EQ(start, report.size());
}

TEST(AtomListingTest, CoordinateTooWideIsTenAsterisks) {
    // 1000.0 just fills 10 columns as 1000.00000, while -1000.0 and 123456.0 need more and each
    // becomes ten asterisks.
    auto run = test::runWithSites({{"X1", "X", 1000.0f, -1000.0f, 123456.0f}});
    EXPECT_EQ(listSites(*run), "   1 1000.00000********************    X1   X   \n");
}

TEST(AtomListingTest, FillsTheAtomTableLikeTheListing) {
    auto run = test::runWithSites({{"N1", "N", 0.1f, 0.2f, 0.3f},
                                   {"C1", "C", 0.4f, 0.5f, 0.6f},
                                   {"N2", "N", 0.7f, 0.8f, 0.9f}});
    // Only the AtomTable filled as a side effect is checked; the report text is dropped.
    listSites(*run);

    ASSERT_EQ(run->atomCount, 3);
    for (int32_t k = 0; k < run->atomCount; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(run->atoms.group[k], run->orderedSites.group[k]);
        EXPECT_EQ(run->atoms.label[k], run->orderedSites.label[k]);
        EXPECT_EQ(run->atoms.typeSymbol[k], run->orderedSites.typeSymbol[k]);
        EXPECT_EQ(run->atoms.fractX[k], run->orderedSites.fractX[k]);
        EXPECT_EQ(run->atoms.fractY[k], run->orderedSites.fractY[k]);
        EXPECT_EQ(run->atoms.fractZ[k], run->orderedSites.fractZ[k]);
    }
    // N1 and N2 form group 1 and C1 group 2, so the order is N1, N2, C1: row 1 is N2 padded to
    // four columns, and row 2 holds C1's z of 0.6.
    EXPECT_EQ(asView(run->atoms.label[1]), "N2  ");
    EXPECT_EQ(run->atoms.fractZ[2], 0.6f);
    EXPECT_EQ(run->atoms.group[2], 2);
}

struct TotalsCase {
    std::string name;
    std::vector<int32_t> groupSizes;  // sites of each type symbol, one symbol after the other
    int32_t atomCount;
    int32_t flagCount;
};

/// Names the case by its row name in test listings and failure messages.
void PrintTo(const TotalsCase& row, std::ostream* out) {
    *out << row.name;
}

class ListingTotalsTest : public ::testing::TestWithParam<TotalsCase> {};

TEST_P(ListingTotalsTest, AtomCountAndFlagCount) {
    const TotalsCase& c = GetParam();
    std::vector<SiteRow> rows;
    for (size_t g = 0; g < c.groupSizes.size(); ++g) {
        // Every site gets label A and type symbol T followed by its group index, so each index
        // forms its own group, in order.
        for (int32_t i = 0; i < c.groupSizes[g]; ++i)
            rows.push_back({"A", std::string("T").append(std::to_string(g))});
    }
    auto run = test::runWithSites(rows);
    const std::string report = listSites(*run);

    EXPECT_EQ(run->atomCount, c.atomCount);
    EXPECT_EQ(run->selection.flagCount, c.flagCount);
    // 49 bytes per atom: the 48 columns and the newline.
    EXPECT_EQ(report.size(), 49u * static_cast<size_t>(c.atomCount));
}

// flagCount sums every group but the last: 6 + 5 = 11 of 19 atoms, 100 + 150 = 250 of 300, and 0
// for no sites or a single group.
INSTANTIATE_TEST_SUITE_P(Cases, ListingTotalsTest,
                         ::testing::Values(TotalsCase{"ThreeGroups", {6, 5, 8}, 19, 11},
                                           TotalsCase{"NoSites", {}, 0, 0},
                                           TotalsCase{"OneGroup", {4}, 4, 0},
                                           TotalsCase{"EveryGroupOneSite", {1, 1, 1, 1, 1}, 5, 4},
                                           TotalsCase{"FullTable", {100, 150, 50}, 300, 250}),
                         [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace molframe
