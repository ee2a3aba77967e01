// Batch summary file: written as the rows come, whole at the end, its console table read back
// from the file; in memory when the file cannot be written.
#include "batch/batch_summary_file.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "batch/batch_summary.hpp"
#include "support/scratch.hpp"

namespace molframe {
namespace {

using molframe::test::namesIn;
using molframe::test::Scratch;

/// Summary lines of `count` rows, a few hundred bytes each.
std::string summaryLinesOf(int count) {
    std::vector<SummaryRow> rows;
    for (int k = 0; k < count; ++k) {
        SummaryRow row = rowWithoutResults("structures/" + std::to_string(k) + ".cif",
                                           RowStatus::importFailed, std::string(200, 'x'));
        if (k % 7 == 0) row.diagnostic += " and more";
        rows.push_back(row);
    }
    return summaryTsvLines(rows);
}

TEST(SummaryFileTest, ASummaryOfMegabytesIsWrittenWholeAndItsTableReadBack) {
    // Rows enough for several megabytes, given a structure at a time: the file holds the
    // heading and every line, the old summary stays until the end, and the console table is
    // the one of the whole text.
    Scratch dir;
    dir.write("summary.tsv", "old\n");
    const std::string lines = summaryLinesOf(15000);
    ASSERT_GT(lines.size(), 3u << 20);
    SummaryFile summary(dir.file("summary.tsv"));
    for (std::size_t start = 0; start < lines.size();) {
        const std::size_t end = lines.find('\n', start) + 1;
        summary.append(std::string_view(lines).substr(start, end - start));
        start = end;
    }
    EXPECT_EQ(dir.read("summary.tsv"), "old\n");
    std::ostringstream table;
    EXPECT_EQ(summary.finish(table), std::nullopt);
    const std::string whole = formatSummaryTsv({}) + lines;
    EXPECT_EQ(dir.read("summary.tsv"), whole);
    std::ostringstream expected;
    writeSummaryTableOfTsv(whole, expected);
    EXPECT_EQ(table.str(), expected.str());
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"summary.tsv"});
}

TEST(SummaryFileTest, ASummaryThatCannotBeWrittenSaysWhyAndStillGivesItsTable) {
    Scratch dir;
    const std::string lines = summaryLinesOf(3);
    SummaryFile summary(dir.path() / "missing" / "summary.tsv");
    summary.append(lines);
    std::ostringstream table;
    const std::optional<std::string> problem = summary.finish(table);
    ASSERT_TRUE(problem.has_value());
    EXPECT_EQ(*problem, (dir.path() / "missing" / "summary.tsv").string() +
                            ": cannot write: the folder " + (dir.path() / "missing").string() +
                            " does not exist");
    std::ostringstream expected;
    writeSummaryTableOfTsv(formatSummaryTsv({}) + lines, expected);
    EXPECT_EQ(table.str(), expected.str());
}

}  // namespace
}  // namespace molframe
