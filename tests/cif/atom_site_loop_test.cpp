// Atom-site loop: the end of the header (disorder items or fallback), the rows and siteCount.
#include "cif/atom_site_loop.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "cif/cif_support.hpp"
#include "record/failure.hpp"
#include "support/cif_text.hpp"
#include "support/site_row.hpp"

namespace molframe {
namespace {

using testing::CifFiles;
using testing::nextItem;

/// One stored row: label and type symbol as read (cut to 4), coordinates bit for bit.
using Row = test::SiteRow;

// The index is 0-based and counts stored rows, not file lines.
void expectRow(const SiteTable& sites, int32_t index, const Row& row) {
    test::expectSiteRow(sites, index, row);
}

/// The loop read from the top of the text as "at.cif".
struct LoopRun {
    CifFiles dir;
    // siteCount starts at -1, so a test can tell whether readAtomSiteLoop wrote a count at all.
    std::unique_ptr<SiteTable> sites = std::make_unique<SiteTable>();
    int32_t siteCount = -1;
    // Points into dir, which is declared first, so it is built before the constructor sets this
    // pointer and lives as long as the run.
    RecordFile* structure = nullptr;
    std::vector<std::string> warningLines;

    explicit LoopRun(const std::string& text) {
        structure = &dir.structure(text);
        // The warnings object lasts only for the call, but the lines it collects stay in
        // warningLines for the test to inspect.
        ReadingWarnings warnings{warningLines};
        readAtomSiteLoop(*structure, *sites, siteCount, warnings);
    }
};

// This header ends at the occupancy and has no disorder item, so each case adds its own closing
// item or line.
const std::string loopHeader =
    "loop_\n"
    "_atom_site_label\n"
    "_atom_site_type_symbol\n"
    "_atom_site_fract_x\n"
    "_atom_site_fract_y\n"
    "_atom_site_fract_z\n"
    "_atom_site_U_iso_or_equiv\n"
    "_atom_site_adp_type\n"
    "_atom_site_occupancy\n";

/// A header closed by the usual two disorder items.
const std::string disorderHeader =
    loopHeader + "_atom_site_disorder_assembly\n_atom_site_disorder_group\n";

struct LoopCase {
    const char* name;
    std::string text;
    // These are the expected rows in order; their count is the expected siteCount.
    std::vector<Row> rows;
};

void PrintTo(const LoopCase& row, std::ostream* out) {
    *out << row.name;
}

class AtomSiteLoopTest : public ::testing::TestWithParam<LoopCase> {};

TEST_P(AtomSiteLoopTest, StoresTheRows) {
    const LoopCase& expected = GetParam();
    LoopRun run(expected.text);

    // The count is asserted first, so the loop below never checks an index past the stored rows.
    ASSERT_EQ(run.siteCount, static_cast<int32_t>(expected.rows.size()));
    for (std::size_t i = 0; i < expected.rows.size(); ++i) {
        expectRow(*run.sites, static_cast<int32_t>(i), expected.rows[i]);
    }
}

// Parenthesised uncertainties are read without their digits: "0.12345(6)" is stored as 0.12345f.
// The label "C10A1" is cut to "C10A".
const char* const oxygenRow = "O1 O 0.12345(6) -0.0123(4) 0.5 0.0213(3) Uani 1 1 d . . . . .\n";
const char* const carbonRow = "C10A1 C 0.2500(3) 0.7500(4) -0.1250(2) 0.02 Uani 1 1 d . . . .\n";
const Row oxygen{"O1", "O", 0.12345f, -0.0123f, 0.5f};
const Row carbon{"C10A", "C", 0.25f, 0.75f, -0.125f};

/// A header closed by "_atom_site_fract_z" (and what stands behind it on the line) alone.
std::string fractZHeader(const std::string& fractZLine) {
    // Keeps the support columns up to the fractional z data name and puts the given line in its
    // place, so the rows follow straight after it.
    const std::string columns = test::atomSiteColumns();
    return columns.substr(0, columns.find("_atom_site_fract_z")) + fractZLine + "\n";
}

// The expected values trace how the reader handles odd items. An unreadable "?" keeps the previous
// row's value, while "." gives zero: C2 has x 0.1 from C1 and z 0.0. A slash stops the row, so the
// items after it keep the previous row's texts. A stray data name is read as a row: its label is
// cut to "_geo", the wR value becomes y, and the unreadable items take x and z from C1. A row cut
// off by the end of the file is not stored.
INSTANTIATE_TEST_SUITE_P(
    Files, AtomSiteLoopTest,
    ::testing::Values(
        LoopCase{"TwoDisorderItems",
                 "data_x\n" + disorderHeader + oxygenRow + carbonRow + "loop_\n_atom_type_symbol\n",
                 {oxygen, carbon}},
        LoopCase{"OneDisorderItemLosesTheFirstRow",
                 "data_x\n" + loopHeader + "_atom_site_disorder_group\n" + oxygenRow + carbonRow,
                 {carbon}},
        LoopCase{"FallbackFindsFractZ",
                 "data_x\n" + fractZHeader("_atom_site_fract_z") + oxygenRow + carbonRow,
                 {oxygen, carbon}},
        LoopCase{"FallbackPassesOverColumn33On",
                 "data_x\n" + fractZHeader("_atom_site_fract_z              # z") + oxygenRow,
                 {oxygen}},
        LoopCase{"BlankLinesAndARowOverTwoLines",
                 disorderHeader + "\nC1 C\n\n   0.1 0.2\n 0.3 0.04 Uiso\n\nC2 C 0.4 0.5 0.6\n\n",
                 {{"C1", "C", 0.1f, 0.2f, 0.3f}, {"C2", "C", 0.4f, 0.5f, 0.6f}}},
        LoopCase{"EmptyLoop", disorderHeader + "loop_\n_atom_type_symbol\nC\nH\nO\n", {}},
        LoopCase{"UpperCaseLoopIsARow",
                 disorderHeader + oxygenRow + "LOOP_ a b c d\n",
                 {oxygen, {"LOOP", "a", 0.12345f, -0.0123f, 0.5f}}},
        LoopCase{"BlankQuotedLabelEndsTheRows",
                 disorderHeader + oxygenRow + "'' C 0.1 0.2 0.3\n",
                 {oxygen}},
        LoopCase{"EndOfFileInsideARowDropsIt", disorderHeader + oxygenRow + "C2 C 0.4\n", {oxygen}},
        LoopCase{"UnreadableCoordinatesInherit",
                 disorderHeader + "C0 C ? . 0.7(\nC1 C 0.1 0.2 0.3\nC2 C ? 0.5(1) .\n",
                 {{"C0", "C", 0.0f, 0.0f, 0.7f},
                  {"C1", "C", 0.1f, 0.2f, 0.3f},
                  {"C2", "C", 0.1f, 0.5f, 0.0f}}},
        LoopCase{"SlashKeepsThePreviousTexts",
                 disorderHeader + "C1 C 0.1 0.2 0.3\nH1 / 0.9 0.9 0.9\nH2 H 0.7 /\n",
                 {{"C1", "C", 0.1f, 0.2f, 0.3f},
                  {"H1", "C", 0.1f, 0.2f, 0.3f},
                  {"H2", "H", 0.7f, 0.2f, 0.3f}}},
        LoopCase{"DataNameAfterTheLastRowIsARow",
                 disorderHeader + "C1 C 0.1 0.2 0.3 Uiso\n_geom_special_details ?\n" +
                     "_refine_ls_wR_factor_ref 0.0812\nloop_\n_geom_bond_atom_site_label_1\n",
                 {{"C1", "C", 0.1f, 0.2f, 0.3f}, {"_geo", "?", 0.1f, 0.0812f, 0.3f}}}),
    [](const auto& info) { return std::string(info.param.name); });

// The default limit stores 300 rows and leaves the 301st as the next item to read.
TEST(AtomSiteLoopLimitTest, Reads300RowsOfThe301) {
    std::string text = disorderHeader;
    for (int32_t row = 1; row <= 301; ++row) {
        text +=
            std::string("A") + std::to_string(row) + " C 0." + std::to_string(row) + " 0.5 0.25\n";
    }
    LoopRun run(text);

    EXPECT_EQ(run.siteCount, 300);
    expectRow(*run.sites, 0, {"A1", "C", 0.1f, 0.5f, 0.25f});
    // Row 300 is written as "0.300", which reads as 0.3f.
    expectRow(*run.sites, 299, {"A300", "C", 0.3f, 0.5f, 0.25f});
    EXPECT_EQ(nextItem(*run.structure), "A301");
}

// The engine of the companions reads every row, into a table that starts with none or with
// molframe's 300 and grows to them; a limit reads that many, and the rows after it are counted
// as the same reads take them, up to the end of the loop.
TEST(AtomSiteLoopLimitTest, EveryRowWithoutALimitAndTheRowsBeyondALimitCounted) {
    std::string rows;
    for (int32_t row = 1; row <= 1000; ++row) {
        // Row n has x equal to 0.(1000+n), so each stored row can be checked, for example 0.1001
        // for A1.
        rows += "A" + std::to_string(row) + " C 0." + std::to_string(1000 + row) + " 0.5 0.25\n";
    }
    // tableRows is the starting size of the table, and beyond is what countRowsBeyond reports.
    // With limit 300, the rows 301 to 1000 give 700.
    const struct {
        int32_t tableRows;
        int32_t limit;
        int32_t stored;
        int32_t beyond;
    } cases[] = {{0, std::numeric_limits<int32_t>::max(), 1000, 0},
                 {siteCapacity, std::numeric_limits<int32_t>::max(), 1000, 0},
                 {0, 300, 300, 700},
                 {0, 999, 999, 1},
                 {siteCapacity, 1000, 1000, 0}};
    for (const auto& c : cases) {
        CifFiles dir;
        // The trailing loop_ ends the atom-site loop, so B1 is neither stored nor counted.
        RecordFile& structure = dir.structure(disorderHeader + rows + "loop_\nB1 C 0.1 0.1 0.1\n");
        SiteTable sites(c.tableRows);
        int32_t siteCount = -1;
        std::vector<std::string> warningLines;
        ReadingWarnings warnings{warningLines};
        readAtomSiteLoop(structure, sites, siteCount, warnings, c.limit);
        ASSERT_EQ(siteCount, c.stored) << c.tableRows << " " << c.limit;
        expectRow(sites, 0, {"A1", "C", 0.1001f, 0.5f, 0.25f});
        const std::string last = std::to_string(c.stored);
        // The label is cut to four characters: A1000 is stored as "A100", while A999 and A300 stay
        // whole. Row 999 has x stof("0.1999").
        expectRow(sites, c.stored - 1,
                  {"A" + last.substr(0, 3), "C", std::stof("0." + std::to_string(1000 + c.stored)),
                   0.5f, 0.25f});
        EXPECT_EQ(countRowsBeyond(structure), c.beyond) << c.limit;
        EXPECT_TRUE(warningLines.empty());
    }
}

TEST(AtomSiteLoopLimitTest, FallbackReadsRowsFromLine301WhenItFindsNothing) {
    // 300 lines and no line of the fractional z data name: the rows start behind line 300.
    std::string text = "  _atom_site_fract_z\n";
    for (int32_t line = 2; line <= 300; ++line) text += "# line " + std::to_string(line) + "\n";
    LoopRun run(text + "C1 C 0.1 0.2 0.3\n");

    EXPECT_EQ(run.siteCount, 1);
    expectRow(*run.sites, 0, {"C1", "C", 0.1f, 0.2f, 0.3f});
}

/// The failure of the phase on the text as "at.cif", the file named by its own name.
std::string failureOf(const std::string& text) {
    CifFiles dir;
    auto sites = std::make_unique<SiteTable>();
    // A table and a count are needed only so that the call has somewhere to write; only the
    // failure message matters here.
    int32_t siteCount = 0;
    std::vector<std::string> warningLines;
    ReadingWarnings warnings{warningLines};
    try {
        readAtomSiteLoop(dir.structure(text), *sites, siteCount, warnings);
    } catch (const RunFailure& failure) {
        // shortened rewrites the message so that the file appears under its own name "at.cif".
        return dir.shortened(failure.message());
    }
    // An empty string means no RunFailure was thrown.
    return "";
}

struct LoopFailureCase {
    const char* name;
    std::string text;
    const char* message;
};

void PrintTo(const LoopFailureCase& row, std::ostream* out) {
    *out << row.name;
}

class AtomSiteLoopFailureTest : public ::testing::TestWithParam<LoopFailureCase> {};

TEST_P(AtomSiteLoopFailureTest, EndsTheRunAtTheEndOfTheFile) {
    EXPECT_EQ(failureOf(GetParam().text), GetParam().message);
}

// A fract_z line that is indented, followed by more text, or written with a capital Z is not
// accepted as the header's end, so the read runs on to the end of the file.
INSTANTIATE_TEST_SUITE_P(
    Files, AtomSiteLoopFailureTest,
    ::testing::Values(LoopFailureCase{"IndentedFractZ",
                                      fractZHeader("  _atom_site_fract_z") + oxygenRow,
                                      "at.cif, record 8: end of file"},
                      LoopFailureCase{"FractZWithMoreText",
                                      fractZHeader("_atom_site_fract_z _atom_site_U") + oxygenRow,
                                      "at.cif, record 8: end of file"},
                      LoopFailureCase{"FractZInCapitals",
                                      fractZHeader("_atom_site_fract_Z") + oxygenRow,
                                      "at.cif, record 8: end of file"},
                      LoopFailureCase{"NothingAfterTheDisorderItem",
                                      "_atom_site_label\n_atom_site_disorder_group\n",
                                      "at.cif, record 3: end of file"}),
    [](const auto& info) { return std::string(info.param.name); });

/// The cell block that stands behind a loop in the next cases.
const test::CellTexts monoclinic{"10.0", "11.0", "12.0", "90.0", "95.0", "90.0"};

/// The cell block read first, then the loop read on behind it, as a run reads them.
class CellThenLoopTest : public ::testing::TestWithParam<LoopCase> {};

// testing::readCellAndSites reads the cell block and then the loop from the same position in the
// file, as a run does.
TEST_P(CellThenLoopTest, StoresTheRowsBehindTheCell) {
    const LoopCase& expected = GetParam();
    CifFiles dir;
    const testing::CellAndSites read = testing::readCellAndSites(dir, dir.structure(expected.text));

    ASSERT_EQ(read.siteCount, static_cast<int32_t>(expected.rows.size()));
    for (std::size_t i = 0; i < expected.rows.size(); ++i) {
        expectRow(*read.sites, static_cast<int32_t>(i), expected.rows[i]);
    }
}

// In the first case, the disorder header and the X1 row in front of the cell block are passed
// over, so only the oxygen and carbon rows are stored. In the second case, the fallback still
// finds the loop placed before the cell block.
INSTANTIATE_TEST_SUITE_P(
    Files, CellThenLoopTest,
    ::testing::Values(
        // The first disorder item of the file stands in front of the cell block and is not seen.
        LoopCase{"ReadsOnFromBehindTheCellBlock",
                 "data_x\n" + disorderHeader + "X1 X 0.9 0.9 0.9\nloop_\n_x\n" +
                     test::cellLines(monoclinic, "  ") + disorderHeader + oxygenRow + carbonRow,
                 {oxygen, carbon}},
        LoopCase{"FallbackFindsALoopInFrontOfTheCellBlock",
                 "data_x\n" + fractZHeader("_atom_site_fract_z") + oxygenRow + carbonRow +
                     "loop_\n_x\n" + test::cellLines(monoclinic, "  "),
                 {oxygen, carbon}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace molframe
