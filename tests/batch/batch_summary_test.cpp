// Batch summary: the table, the tab-separated file and the status words.
#include "batch/batch_summary.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace molframe {
namespace {

/// A row of these texts, with the cells of the columns named.
SummaryRow summaryRow(std::string file, std::string formula, std::string atoms, RowStatus status,
                      std::string diagnostic, std::string results, std::string note,
                      std::string handedness,
                      std::vector<std::pair<std::string_view, std::string>> cells) {
    SummaryRow row;
    row.file = std::move(file);
    row.formula = std::move(formula);
    row.atoms = std::move(atoms);
    row.status = status;
    row.diagnostic = std::move(diagnostic);
    row.results = std::move(results);
    row.note = std::move(note);
    row.handedness = std::move(handedness);
    for (auto& [name, text] : cells) row[name] = std::move(text);
    return row;
}

const std::vector<SummaryRow> rows = {
    summaryRow("a/cod-2016949.cif", "C9 H8 O", "17", RowStatus::ok, "", "cod-2016949", "", "right",
               {{"length", "12.5234"},
                {"width", "8.4000"},
                {"thickness", "3.4000"},
                {"min_width", "3.3900"},
                {"min_pore", "8.1000"},
                {"shape", "disc"},
                {"NPR1", "0.357143"},
                {"extent_VL", "5.12345"},
                {"length_axis", "VL"}}),
    summaryRow("b/dk.cif", "C H", "2", RowStatus::ok, "", "dk",
               "Note: The following floating-point exceptions are signalling: IEEE_OVERFLOW_FLAG",
               "left",
               {{"length", "3.4000"},
                {"width", "2.4000"},
                {"thickness", "2.4000"},
                {"min_width", "2.4000"},
                {"min_pore", "2.4000"},
                {"shape", "rod"}}),
    summaryRow("broken.cif", "", "", RowStatus::importFailed, "broken.cif:3:1: Wrong\tnumber", "",
               "", "", {}),
};

// The console shows the structure, its dimensions and shape word, and the texts; a column that
// holds nothing in any row (here the molecule) is left out.
TEST(BatchSummaryTest, TableAlignsColumnsNumbersToTheRightAndShowsDashesForTheUnknown) {
    EXPECT_EQ(formatSummaryTable(rows),
              "file               formula  atoms   length   width  thickness  min_width  min_pore"
              "  shape  handedness  status         results      diagnostic                       "
              "note\n"
              "a/cod-2016949.cif  C9 H8 O     17  12.5234  8.4000     3.4000     3.3900    8.1000"
              "  disc   right       ok             cod-2016949  -                                "
              "-\n"
              "b/dk.cif           C H          2   3.4000  2.4000     2.4000     2.4000    2.4000"
              "  rod    left        ok             dk           -                                "
              "Note: The following floating-point exceptions are signalling: IEEE_OVERFLOW_FLAG\n"
              "broken.cif         -            -        -       -          -          -         -"
              "  -      -           import-failed  -            broken.cif:3:1: Wrong\\x09number  "
              "-\n");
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
        const SummaryRow row = summaryRow(c.name, "", "", RowStatus::importFailed,
                                          c.name + ": cannot read", "", "", "", {});
        const std::string table = formatSummaryTable({&row, 1});
        const std::size_t heading = table.find('\n');
        EXPECT_EQ(table.substr(heading + 1, c.shown.size()), c.shown);
        EXPECT_NE(table.find(c.shown + ": cannot read\n"), std::string::npos) << table;
        EXPECT_EQ(std::count(table.begin(), table.end(), '\n'), 2) << c.shown;
    }
}

/// The fields of a line of the TSV summary.
std::vector<std::string> tsvFields(std::string_view line) {
    std::vector<std::string> fields;
    for (std::size_t tab = line.find('\t'); tab != std::string_view::npos; tab = line.find('\t')) {
        fields.emplace_back(line.substr(0, tab));
        line.remove_prefix(tab + 1);
    }
    fields.emplace_back(line);
    return fields;
}

TEST(BatchSummaryTest, TsvHasAHeadingOneLinePerRowAndEmptyFieldsForTheUnknown) {
    std::istringstream tsv(formatSummaryTsv(rows));
    std::string line;
    std::getline(tsv, line);
    const std::vector<std::string> heading = tsvFields(line);
    const std::vector<std::string> first = {
        "file",     "molecule", "formula", "atoms", "length", "width", "thickness",  "min_width",
        "min_pore", "volume",   "shape",   "NPR1",  "NPR2",   "Rg",    "handedness", "status"};
    ASSERT_EQ(heading.size(), summaryColumnCount);
    EXPECT_EQ(std::vector<std::string>(heading.begin(), heading.begin() + 16), first);
    EXPECT_EQ(heading.back(), "extent_VV");
    // Each line holds every column, the row's texts under their headings.
    std::vector<std::map<std::string, std::string>> lines;
    while (std::getline(tsv, line)) {
        const std::vector<std::string> fields = tsvFields(line);
        ASSERT_EQ(fields.size(), heading.size()) << line;
        lines.emplace_back();
        for (std::size_t c = 0; c < fields.size(); ++c) lines.back()[heading[c]] = fields[c];
    }
    ASSERT_EQ(lines.size(), rows.size());
    EXPECT_EQ(lines[0]["file"], "a/cod-2016949.cif");
    EXPECT_EQ(lines[0]["length"], "12.5234");
    EXPECT_EQ(lines[0]["min_pore"], "8.1000");
    EXPECT_EQ(lines[0]["shape"], "disc");
    EXPECT_EQ(lines[0]["length_axis"], "VL");
    EXPECT_EQ(lines[0]["extent_VL"], "5.12345");
    EXPECT_EQ(lines[0]["NPR2"], "");
    EXPECT_EQ(lines[0]["status"], "ok");
    EXPECT_EQ(lines[1]["note"], rows[1].note);
    EXPECT_EQ(lines[1]["handedness"], "left");
    // A tab in a text is escaped; what is unknown is an empty field.
    EXPECT_EQ(lines[2]["diagnostic"], "broken.cif:3:1: Wrong\\tnumber");
    EXPECT_EQ(lines[2]["status"], "import-failed");
    for (const char* name : {"atoms", "length", "shape", "extent_VV", "results"}) {
        EXPECT_EQ(lines[2][name], "") << name;
    }
}

TEST(BatchSummaryTest, CellsAreSetAndReadByTheNamesOfTheirColumns) {
    SummaryRow row;
    row["file"] = "x.cif";
    row["min_width"] = "3.4000";
    EXPECT_EQ(row.file, "x.cif");
    EXPECT_EQ(row.cell(summaryColumn("min_width")), "3.4000");
    EXPECT_EQ(std::as_const(row)["min_width"], "3.4000");
    EXPECT_THROW(row["VL"], std::out_of_range);
    EXPECT_EQ(findSummaryColumn("VL"), std::nullopt);
    row.status = RowStatus::network;
    EXPECT_EQ(cellText(row, summaryColumn("status")), "network");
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

namespace molframe {
namespace {

/// The characters of a line on a terminal: UTF-8 continuation bytes take none.
std::size_t charactersOf(const std::string& line) {
    return static_cast<std::size_t>(std::count_if(line.begin(), line.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

std::vector<std::string> tableLinesOf(const ConsoleTable& table) {
    std::ostringstream out;
    writeSummaryTableOfTsv(formatSummaryTsv(rows), out, table);
    std::vector<std::string> lines;
    std::istringstream in(out.str());
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// On a terminal no line passes its width: the last column is cut first, then the columns
// before it are left out from the right, the file, formula and status kept longest.
TEST(BatchSummaryTest, TableFitsTheWidthOfTheTerminal) {
    const std::vector<std::string> whole = tableLinesOf({});
    ASSERT_EQ(whole.size(), 4u);
    for (const std::size_t width : {200u, 120u, 80u, 60u, 50u}) {
        const std::vector<std::string> lines = tableLinesOf({true, width});
        ASSERT_EQ(lines.size(), whole.size()) << width;
        for (const std::string& line : lines) {
            EXPECT_LE(charactersOf(line), width) << width << ": " << line;
        }
        EXPECT_TRUE(lines[0].starts_with("file ")) << width << ": " << lines[0];
        EXPECT_NE(lines[0].find(" status"), std::string::npos) << width << ": " << lines[0];
        EXPECT_NE(lines[3].find(" import-failed"), std::string::npos) << width;
        EXPECT_NE(lines[1].find(" C9 H8 O "), std::string::npos) << width;
    }
    // Wide enough for the whole table: as without a width.
    EXPECT_EQ(tableLinesOf({true, charactersOf(whole[2])}), whole);
    // One character less: the last column is cut, its last character "…".
    const std::vector<std::string> cut = tableLinesOf({true, charactersOf(whole[2]) - 1});
    EXPECT_EQ(cut[2], whole[2].substr(0, whole[2].size() - 2) + "\u2026");
    EXPECT_EQ(cut[1], whole[1]);
    // Narrow: the numbers go before the file's identity does.
    const std::vector<std::string> narrow = tableLinesOf({true, 60});
    EXPECT_EQ(narrow[0].find("NPR1"), std::string::npos) << narrow[0];
}

TEST(BatchSummaryTest, QuietShowsNoTable) {
    EXPECT_TRUE(tableLinesOf({false, 0}).empty());
}

}  // namespace
}  // namespace molframe
