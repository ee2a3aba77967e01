// Batch summary: extents and atom counts read back from molframe's files, the table, the
// tab-separated file and the status words.
#include "batch/batch_summary.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace molframe::tools {
namespace {

// The tail of a report as molframe writes it, from the moments block on.
const std::string reportTail =
    "\n"
    " Molecular moments\n"
    "  20.00000   0.00000   0.00000\n"
    "   0.00000   8.00000   0.00000\n"
    "   0.00000   0.00000   0.00000\n"
    "\n"
    " Molecular orientation vectors\n"
    "   4.47214 A  VL =    1.00000   0.00000   0.00000\n"
    "   2.82843 A  VS =    0.00000   1.00000   0.00000\n"
    "   0.00000 A  VV =    0.00000   0.00000   1.00000\n"
    "\n"
    " Molecular Coordinates\n"
    "       VL//      VS//      VV//\n"
    "   1   1.00000   0.00000   0.00000    C1  C    0\n";

TEST(BatchSummaryTest, ExtentsAreTheFirstTenColumnsOfTheAxisLines) {
    const auto extents = extentsOfReport(reportTail);
    ASSERT_TRUE(extents.has_value());
    EXPECT_EQ(*extents, (std::array<std::string, 3>{"4.47214", "2.82843", "0.00000"}));

    // A report cut short before the VV line has no extents.
    const std::string cut = reportTail.substr(0, reportTail.find("   0.00000 A  VV"));
    EXPECT_FALSE(extentsOfReport(cut).has_value());
    EXPECT_FALSE(extentsOfReport("").has_value());
}

TEST(BatchSummaryTest, AtomCountIsTheFirstRecordOfTheXyzFile) {
    EXPECT_EQ(atomsOfXyz(" 17\n\nC     1.0000000   0.0000000   0.0000000\n"), "17");
    EXPECT_EQ(atomsOfXyz("  0\n\n"), "0");
    EXPECT_FALSE(atomsOfXyz("").has_value());
    EXPECT_FALSE(atomsOfXyz("\n").has_value());
}

TEST(BatchSummaryTest, FirstLineSkipsBlankLinesAndTrims) {
    EXPECT_EQ(firstLine("\n  \n  molframe: at.cif, record 3: end of file  \nmore\n"),
              "molframe: at.cif, record 3: end of file");
    EXPECT_EQ(firstLine("only\r\n"), "only");
    EXPECT_EQ(firstLine("\n\n"), "");
}

const std::vector<SummaryRow> rows = {
    {"a/cod-2016949.cif",
     "",
     "C9 H8 O",
     "17",
     {"5.12345", "3.00000", "0.00010"},
     RowStatus::ok,
     "",
     "cod-2016949"},
    {"broken.cif",
     "",
     "",
     "",
     {"", "", ""},
     RowStatus::importFailed,
     "broken.cif:3:1: Wrong\tnumber",
     ""},
};

TEST(BatchSummaryTest, TableAlignsColumnsNumbersToTheRightAndShowsDashesForTheUnknown) {
    EXPECT_EQ(formatSummaryTable(rows),
              "file               molecule  formula  atoms       VL       VS       VV  status"
              "         results      diagnostic\n"
              "a/cod-2016949.cif         -  C9 H8 O     17  5.12345  3.00000  0.00010  ok"
              "             cod-2016949  -\n"
              "broken.cif                -  -            -        -        -        -  "
              "import-failed  -            broken.cif:3:1: Wrong\\x09number\n");
}

// A name's terminal escape sequence, line feed or stray byte reaches the terminal escaped, as
// molframe's messages show them: no colour, no made-up row. UTF-8 names stay as they are.
TEST(BatchSummaryTest, TableShowsTheControlBytesOfNamesEscaped) {
    const struct {
        std::string name;
        std::string shown;
    } cases[] = {
        {"a\x1b[31mred.cif", "a\\x1B[31mred.cif"},  {"two\nrows.cif", "two\\x0Arows.cif"},
        {"latin\xe9.cif", "latin\\xE9.cif"},        {"c1\xc2\x9b.cif", "c1\\xC2\\x9B.cif"},
        {"M\xc3\xbcller.cif", "M\xc3\xbcller.cif"},
    };
    for (const auto& c : cases) {
        const SummaryRow row{
            c.name, "", "", "", {"", "", ""}, RowStatus::importFailed, c.name + ": cannot read",
            ""};
        const std::string table = formatSummaryTable({&row, 1});
        const std::size_t heading = table.find('\n');
        EXPECT_EQ(table.substr(heading + 1, c.shown.size()), c.shown);
        EXPECT_NE(table.find(c.shown + ": cannot read\n"), std::string::npos) << table;
        EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), 2) << c.shown;
    }
}

TEST(BatchSummaryTest, TsvHasAHeadingOneLinePerRowAndEmptyFieldsForTheUnknown) {
    EXPECT_EQ(formatSummaryTsv(rows),
              "file\tmolecule\tformula\tatoms\tVL\tVS\tVV\tstatus\tresults\tdiagnostic\n"
              "a/cod-2016949.cif\t\tC9 H8 O\t17\t5.12345\t3.00000\t0.00010\tok\tcod-2016949\t\n"
              "broken.cif\t\t\t\t\t\t\timport-failed\t\tbroken.cif:3:1: Wrong number\n");
}

TEST(BatchSummaryTest, EveryStatusIsOneWordThatReadsBack) {
    const RowStatus statuses[] = {
        RowStatus::ok,      RowStatus::importFailed, RowStatus::runFailed,  RowStatus::crashed,
        RowStatus::timeout, RowStatus::notRun,       RowStatus::writeFailed};
    for (const RowStatus status : statuses) {
        const std::string_view word = statusWord(status);
        EXPECT_EQ(word.find_first_of(" \t"), std::string_view::npos) << word;
        EXPECT_EQ(statusOfWord(word), status) << word;
    }
    EXPECT_EQ(statusWord(RowStatus::writeFailed), "write-failed");
    EXPECT_FALSE(statusOfWord("import failed").has_value());
    EXPECT_FALSE(statusOfWord("").has_value());
}

}  // namespace
}  // namespace molframe::tools
