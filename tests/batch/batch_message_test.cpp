// Batch messages: rows and results through a byte string, and any damage to it detected.
#include "batch/batch_message.hpp"

#include <gtest/gtest.h>

#include <algorithm>

#include <optional>
#include <string>
#include <vector>

namespace molframe {
namespace {

/// Two rows whose texts hold what a careless encoding would trip on: line ends, colons,
/// digits at the start, tabs and empty fields; the ok row's molecule has coordinates that
/// take every digit of a double and one of each selection.
std::vector<RowResult> sampleRows() {
    // The ok row fills the fixed fields and four extra columns by name, so both kinds of cell go
    // through encodeRows; its file name holds a colon, and its diagnostic and note are the free
    // texts that follow.
    RowResult ok;
    ok.row.file = "dir/a:1.cif";
    ok.row.formula = "C23 H21 N O";
    ok.row.atoms = "46";
    ok.row["extent_VL"] = "14.88230";
    ok.row["length"] = "17.6123";
    ok.row["shape"] = "disc";
    ok.row["VV_z"] = "-0.000001";
    ok.row.status = RowStatus::ok;
    ok.row.diagnostic = "Note: x\n";
    ok.row.results = "a";
    ok.row.note =
        "Note: The following floating-point exceptions are signalling: IEEE_OVERFLOW_FLAG";
    // The report holds blank lines and "12:3", which reads like a length prefix; the garbled cases
    // below show each field sent as its length, a colon and its bytes, so only the counted length
    // may decide where a text ends.
    ok.report = " 8.1475    9.4260\n12:3\n\n";
    ok.xyz = " 46\n\nO      5.2601366\n";
    ok.run.emplace();
    ok.run->extents = {14.8823, 9.20268, 0.0};
    // One label ends in a colon and one is empty, and one type symbol starts with a digit and ends
    // in a line end.
    ok.run->label = {"O1", "C12:", ""};
    ok.run->typeSymbol = {"O", "C", "1\n"};
    ok.run->position = {{static_cast<double>(5.2601366f), -0.1, 1e-300},
                        {-0.0, 1.0 / 3.0, 123456789.125},
                        {0.0, 2.5, -7.0}};
    ok.run->selected = {true, false, true};
    // The failed row has no run, so the message must also carry that nothing is there; its file
    // name starts with digits and a colon, and its diagnostic holds a tab.
    RowResult failed;
    failed.row.file = "12:broken.cif";
    failed.row.status = RowStatus::importFailed;
    failed.row.diagnostic = "broken.cif:3:1: Wrong\tnumber";
    return {ok, failed};
}

// Every summary column is compared through cellText, so a new column is checked without changing
// this helper; then the status, the run field by field, and the report and xyz texts.
void expectSameRows(const std::vector<RowResult>& got, const std::vector<RowResult>& expected) {
    ASSERT_EQ(got.size(), expected.size());
    for (std::size_t k = 0; k < got.size(); ++k) {
        const SummaryRow& a = got[k].row;
        const SummaryRow& b = expected[k].row;
        for (std::size_t c = 0; c < summaryColumnCount; ++c) {
            EXPECT_EQ(cellText(a, c), cellText(b, c)) << summaryColumns[c].name;
        }
        EXPECT_EQ(a.status, b.status);
        const std::optional<FinishedRun>& x = got[k].run;
        const std::optional<FinishedRun>& y = expected[k].run;
        // ASSERT returns from this helper, so a run present on one side only never reaches the
        // dereferences below.
        ASSERT_EQ(x.has_value(), y.has_value()) << k;
        if (x) {
            EXPECT_EQ(x->extents, y->extents);
            EXPECT_EQ(x->label, y->label);
            EXPECT_EQ(x->typeSymbol, y->typeSymbol);
            EXPECT_EQ(x->position, y->position);  // bit for bit
            EXPECT_EQ(x->selected, y->selected);
        }
        EXPECT_EQ(got[k].report, expected[k].report);
        EXPECT_EQ(got[k].xyz, expected[k].xyz);
    }
}

TEST(BatchMessageTest, RowsComeBackAsTheyWent) {
    const std::vector<RowResult> rows = sampleRows();
    const auto decoded = decodeRows(encodeRows(rows));
    ASSERT_TRUE(decoded.has_value());
    expectSameRows(*decoded, rows);

    // An empty list also makes a message that decodes, to an empty list, so nullopt always stands
    // for damage rather than for no rows.
    const auto none = decodeRows(encodeRows({}));
    ASSERT_TRUE(none.has_value());
    EXPECT_TRUE(none->empty());
}

// Every proper prefix, from the empty string on, must be refused, so a message cut between two
// fields never passes as a shorter list.
TEST(BatchMessageTest, EveryCutOfAMessageIsRefused) {
    const std::string message = encodeRows(sampleRows());
    for (std::size_t size = 0; size < message.size(); ++size) {
        EXPECT_FALSE(decodeRows(message.substr(0, size)).has_value()) << size;
    }
}

TEST(BatchMessageTest, GarbledMessagesAreRefused) {
    const std::string message = encodeRows(sampleRows());
    // Each replace acts on the first match of its pattern: an unknown status word, a length one
    // more than its text, a comma as decimal point, and a non-digit in a one-byte field.
    std::string unknownStatus = message;
    unknownStatus.replace(unknownStatus.find("2:ok"), 4, "2:no");
    std::string wrongLength = message;
    wrongLength.replace(wrongLength.find("11:dir/a:1.cif"), 2, "12");
    std::string badCoordinate = message;
    badCoordinate.replace(badCoordinate.find("3:2.5\n"), 6, "3:2,5\n");
    std::string badSelection = message;
    badSelection.replace(badSelection.find("1:1\n"), 4, "1:x\n");
    // A whole message followed by an extra empty field is refused too, as are fragments that are
    // no whole message.
    const std::string cases[] = {message + "0:\n", unknownStatus, wrongLength, badCoordinate,
                                 badSelection,     "x",           "3:abc\n",   "1:1\n"};
    for (const std::string& garbled : cases) {
        EXPECT_FALSE(decodeRows(garbled).has_value()) << garbled;
    }
}

TEST(BatchMessageTest, AStructureSaysWhyItsRowsWereMadeOrReusedAndCarriesItsLines) {
    const std::vector<RowResult> rows = sampleRows();
    std::vector<SummaryRow> summaryRows;
    for (const RowResult& result : rows) summaryRows.push_back(result.row);
    // True here, since the failed row does not succeed; the decoded flag must match it.
    const bool anyFailed = !std::all_of(
        rows.begin(), rows.end(), [](const RowResult& result) { return result.row.succeeded(); });
    // Each of the seven reuse values goes out with and without the full rows; the table lines come
    // back in both cases, so they travel apart from the rows.
    for (const Reuse reuse : {Reuse::reused, Reuse::notAsked, Reuse::noRecord, Reuse::otherBuild,
                              Reuse::otherInput, Reuse::otherOptions, Reuse::failedCheck}) {
        const std::string problem = reuse == Reuse::failedCheck ? "its checksum does not hold" : "";
        for (const bool withRows : {true, false}) {
            const std::string message = encodeStructure(reuse, problem, rows, withRows);
            const std::optional<StructureMessage> back = decodeStructure(message);
            ASSERT_TRUE(back.has_value());
            EXPECT_EQ(back->reuse, reuse);
            EXPECT_EQ(back->problem, problem);
            EXPECT_EQ(back->failed, anyFailed);
            EXPECT_EQ(back->lines, summaryTsvLines(summaryRows));
            EXPECT_EQ(encodeRows(back->rows), withRows ? encodeRows(rows) : encodeRows({}));
            EXPECT_EQ(decodeStructure(message.substr(0, message.size() - 1)), std::nullopt);
        }
    }
    // With its one row ok, failed is false, so the flag follows the rows.
    const std::vector<RowResult> allOk(1, rows.front());
    ASSERT_TRUE(allOk.front().row.succeeded());
    EXPECT_FALSE(decodeStructure(encodeStructure(Reuse::notAsked, "", allOk, false))->failed);
    // The empty string, a single byte, a structure whose first two bytes became "nx" and a row
    // message behind one byte are all refused.
    EXPECT_EQ(decodeStructure(""), std::nullopt);
    EXPECT_EQ(decodeStructure("n"), std::nullopt);
    EXPECT_EQ(decodeStructure("nx" + encodeStructure(Reuse::notAsked, "", rows, true).substr(2)),
              std::nullopt);
    EXPECT_EQ(decodeStructure("x" + encodeRows(rows)), std::nullopt);
}

}  // namespace
}  // namespace molframe
