// Batch summary: the table, the tab-separated file and the status words.
#include "batch/batch_summary.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

namespace molframe {
namespace {

const std::vector<SummaryRow> rows = {
    {"a/cod-2016949.cif",
     "",
     "C9 H8 O",
     "17",
     {"5.12345", "3.00000", "0.00010"},
     RowStatus::ok,
     "",
     "cod-2016949",
     "",
     "right",
     {"9.1234", "5.0000", "0.0000", "12.5234", "8.4000", "3.4000", "2.5000", "123.456", "234.567",
      "345.678", "0.357143", "0.678571", "0.25"}},
    {"b/dk.cif",
     "",
     "C H",
     "2",
     {"1.00000", "0.50000", "0.00000"},
     RowStatus::ok,
     "",
     "dk",
     "Note: The following floating-point exceptions are signalling: IEEE_OVERFLOW_FLAG",
     "left",
     {"1.0000", "0.0000", "0.0000", "3.4000", "2.4000", "2.4000", "0.5000", "0", "6", "6", "0", "1",
      "1"}},
    {"broken.cif",
     "",
     "",
     "",
     {"", "", ""},
     RowStatus::importFailed,
     "broken.cif:3:1: Wrong\tnumber",
     "",
     ""},
};

// The console shows of the descriptors the box and the two ratios.
TEST(BatchSummaryTest, TableAlignsColumnsNumbersToTheRightAndShowsDashesForTheUnknown) {
    EXPECT_EQ(formatSummaryTable(rows),
              "file               molecule  formula  atoms       VL       VS       VV  handedness"
              "   box_VL  box_VS  box_VV      NPR1      NPR2  status         results      "
              "diagnostic                       note\n"
              "a/cod-2016949.cif         -  C9 H8 O     17  5.12345  3.00000  0.00010  right     "
              "  12.5234  8.4000  3.4000  0.357143  0.678571  ok             cod-2016949  -"
              "                                -\n"
              "b/dk.cif                  -  C H          2  1.00000  0.50000  0.00000  left      "
              "   3.4000  2.4000  2.4000         0         1  ok             dk           -"
              "                                Note: The following floating-point exceptions are "
              "signalling: IEEE_OVERFLOW_FLAG\n"
              "broken.cif                -  -            -        -        -        -  -         "
              "        -       -       -         -         -  import-failed  -            "
              "broken.cif:3:1: Wrong\\x09number  -\n");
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
            "",     ""};
        const std::string table = formatSummaryTable({&row, 1});
        const std::size_t heading = table.find('\n');
        EXPECT_EQ(table.substr(heading + 1, c.shown.size()), c.shown);
        EXPECT_NE(table.find(c.shown + ": cannot read  -\n"), std::string::npos) << table;
        EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), 2) << c.shown;
    }
}

TEST(BatchSummaryTest, TsvHasAHeadingOneLinePerRowAndEmptyFieldsForTheUnknown) {
    EXPECT_EQ(formatSummaryTsv(rows),
              "file\tmolecule\tformula\tatoms\tVL\tVS\tVV\thandedness\tspan_VL\tspan_VS\t"
              "span_VV\tbox_VL\tbox_VS\tbox_VV\tRg\tPMI1\tPMI2\tPMI3\tNPR1\tNPR2\tasphericity\t"
              "status\tresults\tdiagnostic\tnote\n"
              "a/cod-2016949.cif\t\tC9 H8 O\t17\t5.12345\t3.00000\t0.00010\tright\t9.1234\t"
              "5.0000\t0.0000\t12.5234\t8.4000\t3.4000\t2.5000\t123.456\t234.567\t345.678\t"
              "0.357143\t0.678571\t0.25\tok\tcod-2016949\t\t\n"
              "b/dk.cif\t\tC H\t2\t1.00000\t0.50000\t0.00000\tleft\t1.0000\t0.0000\t0.0000\t"
              "3.4000\t2.4000\t2.4000\t0.5000\t0\t6\t6\t0\t1\t1\tok\tdk\t\tNote: The following "
              "floating-point exceptions are signalling: IEEE_OVERFLOW_FLAG\n"
              "broken.cif\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\t\timport-failed\t\t"
              "broken.cif:3:1: Wrong\\tnumber\t\n");
}

TEST(BatchSummaryTest, EveryStatusIsOneWordThatReadsBack) {
    const RowStatus statuses[] = {
        RowStatus::ok,          RowStatus::importFailed, RowStatus::runFailed,
        RowStatus::crashed,     RowStatus::timeout,      RowStatus::notRun,
        RowStatus::writeFailed, RowStatus::network,      RowStatus::disordered};
    for (const RowStatus status : statuses) {
        const std::string_view word = statusWord(status);
        EXPECT_EQ(word.find_first_of(" \t"), std::string_view::npos) << word;
        EXPECT_EQ(statusOfWord(word), status) << word;
    }
    EXPECT_EQ(statusWord(RowStatus::writeFailed), "write-failed");
    EXPECT_EQ(statusWord(RowStatus::disordered), "disordered");
    EXPECT_FALSE(statusOfWord("import failed").has_value());
    EXPECT_FALSE(statusOfWord("").has_value());
}

TEST(BatchSummaryTest, MergedSummariesHaveOneHeadingAndEveryRowInOrder) {
    const auto named = [](const std::string& text) { return SummaryText{"s.tsv", text}; };
    const std::string first = formatSummaryTsv(std::span(rows).subspan(0, 1));
    const std::string second = formatSummaryTsv(std::span(rows).subspan(1));
    const std::string empty = formatSummaryTsv({});
    std::string problem;
    const SummaryText summaries[] = {named(first), named(empty), named(second)};
    EXPECT_EQ(mergeSummaryTsv(summaries, problem), formatSummaryTsv(rows));
    EXPECT_EQ(problem, "");
    // A last line without its line end is ended; a heading without one has no rows.
    const std::string heading = empty;
    const SummaryText cut[] = {named(second.substr(0, second.size() - 1)), named(first)};
    EXPECT_EQ(mergeSummaryTsv(cut, problem),
              heading + second.substr(heading.size()) + first.substr(heading.size()));
    const SummaryText headingCut[] = {named(heading.substr(0, heading.size() - 1))};
    EXPECT_EQ(mergeSummaryTsv(headingCut, problem), heading);
    const SummaryText notSummaries[] = {named(first), {"t.tsv", "file\tcolour\n"}, named(second)};
    EXPECT_EQ(mergeSummaryTsv(notSummaries, problem), std::nullopt);
    EXPECT_TRUE(problem.starts_with("t.tsv: not a summary of molframe-batch")) << problem;
    const SummaryText twice[] = {{"t.tsv", "file\tfile\nx\ty\n"}};
    EXPECT_EQ(mergeSummaryTsv(twice, problem), std::nullopt);
    EXPECT_EQ(problem, "t.tsv, line 1: the column file twice");
}

// A batch keeps its rows as lines of the TSV summary and writes the console table from them:
// the escapes of the TSV read back, and shown escaped as every name is on the console.
TEST(BatchSummaryTest, TheTableOfTheTsvIsTheTableOfItsRows) {
    EXPECT_EQ(formatSummaryTsv(rows), formatSummaryTsv({}) + summaryTsvLines(rows));
    std::ostringstream table;
    writeSummaryTableOfTsv(formatSummaryTsv(rows), table);
    EXPECT_EQ(table.str(), formatSummaryTable(rows));
    std::ostringstream empty;
    writeSummaryTableOfTsv(formatSummaryTsv({}), empty);
    EXPECT_EQ(empty.str(), formatSummaryTable({}));
}

}  // namespace
}  // namespace molframe
