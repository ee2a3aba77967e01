// Batch summary: one row per structure, from the tables of molframe's run, as a table.
#pragma once

#include <array>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "batch/summary_columns.hpp"

namespace molframe {

/// How a structure of a batch ended, one word each in the summary.
enum class RowStatus {
    ok,            ///< results written
    importFailed,  ///< the file could not be read or is no structure molframe can take
    runFailed,     ///< molframe's run ended with a diagnostic
    network,       ///< an extended network: the file has no discrete molecule
    crashed,       ///< the process running the structure died
    timeout,       ///< no result within the time limit
    notRun,        ///< the batch was stopped by a signal first
    writeFailed,   ///< the results could not be written, or would have replaced an input
    disordered,    ///< results written, but the molecule holds alternative positions
};

/// The word of a status in the summary: "ok", "import-failed", "run-failed", "network",
/// "crashed", "timeout", "not-run", "write-failed", "disordered".
std::string_view statusWord(RowStatus status);

/// The status of a word of statusWord; std::nullopt for any other text.
std::optional<RowStatus> statusOfWord(std::string_view word);

/// True for the statuses of an input that did not go through: import-failed, run-failed,
/// crashed, timeout and write-failed. ok, disordered and network are results; not-run is a
/// structure a stop signal left.
bool isFailure(RowStatus status);

/// One structure of a batch: a text cell for every column of summaryColumns, "" for what is
/// not known, and its status. The structure's own columns are members; the measures are set and
/// read by their column's name.
struct SummaryRow {
    std::string file;      ///< the input as given
    std::string molecule;  ///< number of the molecule from 1; "" for the whole file
    std::string formula;   ///< Hill formula of the atoms, e.g. "C23 H21 N O"
    std::string atoms;     ///< atom count of "mc.xyz"
    RowStatus status = RowStatus::notRun;
    std::string diagnostic;  ///< the first import note, reading warning or diagnostic
    std::string results;     ///< <results>.dat and <results>.xyz hold the results; "" for none
    std::string note;        ///< the floating-point note at the run's stop; "" for none
    /// "right" or "left": the handedness of the frame of the results; "" without results
    std::string handedness = "";
    /// The cells of the other columns, at their places in summaryColumns
    std::array<std::string, summaryColumnCount> cells = {};

    /// The text of the column at that place: a member or a cell. The cell of "status" is not
    /// the status (its word is statusWord(status)) and is left empty.
    std::string& cell(std::size_t column);
    const std::string& cell(std::size_t column) const;
    /// The text of the column of that name; std::out_of_range for a name of no column.
    std::string& operator[](std::string_view name);
    const std::string& operator[](std::string_view name) const;

    bool succeeded() const { return status == RowStatus::ok; }
    /// The row's input did not go through (isFailure).
    bool failed() const { return isFailure(status); }
    /// The row's results are written: it is ok or disordered.
    bool hasResults() const { return status == RowStatus::ok || status == RowStatus::disordered; }
};

/// The text of a row's column as the summary writes it: the status's word for "status".
std::string cellText(const SummaryRow& row, std::size_t column);

/// The row of a structure without results: the file, the status and why.
SummaryRow rowWithoutResults(const std::string& file, RowStatus status, std::string diagnostic);

/// The summary for the console: a heading and one row per structure, columns aligned, "-" for
/// what is not known; a column that holds nothing in any row is left out.
std::string formatSummaryTable(std::span<const SummaryRow> rows);

/// The same summary as tab-separated values: an empty field for what is not known, tabs and
/// line ends in a field become blanks.
std::string formatSummaryTsv(std::span<const SummaryRow> rows);

/// The lines of the rows in formatSummaryTsv, without the heading: a batch keeps its rows so,
/// a few hundred bytes each.
std::string summaryTsvLines(std::span<const SummaryRow> rows);

/// How the console table is shown: at all, and how wide.
struct ConsoleTable {
    bool shown = true;
    /// The width of the terminal in characters, which no line passes: the table's last column
    /// is cut first (ending in "…"), then the columns before it are left out from the right,
    /// then the last one, then molecule, formula and status, then the file names are cut. 0: as
    /// wide as its cells make it.
    std::size_t width = 0;
};

/// Writes the console table of a summary of formatSummaryTsv to `out` line by line, as
/// formatSummaryTable does for its rows (a field's tabs and line ends are blanks already),
/// fitted to the table's width; nothing when it is not shown.
void writeSummaryTableOfTsv(std::string_view tsv, std::ostream& out,
                            const ConsoleTable& table = {});

/// The same for a summary read from a stream that can be read twice (a file): once for the
/// widths of the columns, once for the lines, never held whole.
void writeSummaryTableOfStream(std::istream& tsv, std::ostream& out,
                               const ConsoleTable& table = {});

/// The field of a line of formatSummaryTsv (without its line end) under the heading; empty for
/// a heading that is no column or a line of fewer fields.
std::string_view summaryField(std::string_view line, std::string_view heading);

/// A summary to merge: the name that stands for it in messages, and its text.
struct SummaryText {
    std::string name;
    std::string text;
};

/// Summaries of formatSummaryTsv, of this layout or an earlier one, as one of this layout: the
/// heading once, then the rows of each in the order given, each cell put in its column by the
/// name its heading gives it (a column a summary does not have stays empty), the escapes of
/// tsvCell read and written again. Every line is checked: std::nullopt with the problem
/// ("<name>, line 7: 24 fields where the heading has 25") for a heading that names a column
/// this layout does not have (then "not a summary of molframe-batch") or one twice, a line of
/// another number of fields than its heading, a number column holding no number, or the heading
/// again (summaries joined by cat).
std::optional<std::string> mergeSummaryTsv(std::span<const SummaryText> summaries,
                                           std::string& problem);

}  // namespace molframe
