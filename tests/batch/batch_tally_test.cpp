// A batch's tally: rows counted by status, failed inputs named in the closing line, and the
// exit status they give. Networks and disordered molecules are results, not failures.
#include "batch/batch_tally.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "batch/batch_summary.hpp"

namespace molframe {
namespace {

/// The summary lines of one input: a row of each status given, with a diagnostic for each
/// failure.
std::string linesOfInput(const std::string& file, std::vector<RowStatus> statuses,
                         const std::string& diagnostic = "") {
    std::vector<SummaryRow> rows;
    for (std::size_t k = 0; k < statuses.size(); ++k) {
        // Failure rows carry the given diagnostic and every other row carries "a remark", so the
        // closing lines expected below show that only the diagnostics of failures are named.
        rows.push_back(
            rowWithoutResults(file, statuses[k], isFailure(statuses[k]) ? diagnostic : "a remark"));
        // Molecules are numbered from 1 in row order, so three statuses give the rows molecules 1,
        // 2 and 3 of the same file.
        rows.back().molecule = std::to_string(k + 1);
    }
    return summaryTsvLines(rows);
}

// Each status is tallied beside an ok row of the same input. A single failed row is enough to make
// the whole input count as one failed file, while notRun, network and disordered rows leave it
// clean.
TEST(BatchTallyTest, OnlyInputsThatDidNotGoThroughAreFailures) {
    const std::pair<RowStatus, bool> cases[] = {
        {RowStatus::ok, false},     {RowStatus::disordered, false},  {RowStatus::network, false},
        {RowStatus::notRun, false}, {RowStatus::importFailed, true}, {RowStatus::runFailed, true},
        {RowStatus::crashed, true}, {RowStatus::timeout, true},      {RowStatus::writeFailed, true},
    };
    for (const auto& [status, failure] : cases) {
        EXPECT_EQ(isFailure(status), failure) << statusWord(status);
        // A fresh tally per case keeps failedFiles from adding up across the statuses.
        BatchTally tally;
        // tallyInput reports whether the input it just counted failed, and that answer must agree
        // with isFailure for the second row.
        EXPECT_EQ(tallyInput(tally, linesOfInput("a.cif", {RowStatus::ok, status}, "why")), failure)
            << statusWord(status);
        EXPECT_EQ(tally.failedFiles, failure ? 1u : 0u);
        // With no output failure and no signal, the exit status is 1 exactly when a file failed,
        // otherwise 0.
        EXPECT_EQ(batchExitStatus(tally, false, 0), failure ? 1 : 0) << statusWord(status);
    }
}

TEST(BatchTallyTest, TheClosingLineCountsRowsAndNamesTheFailedFiles) {
    struct Case {
        std::vector<std::string> inputs;  ///< the summary lines of each input
        std::string line;
    };
    // The first case counts 2 + 3 + 1 = 6 rows over 3 files: 3 ok (two from a.cif, one from
    // b.cif), 1 disordered and 2 networks. The fifth case names only the first three failed files
    // and sums the other two as "and 2 more".
    const Case cases[] = {
        {{linesOfInput("a.cif", {RowStatus::ok, RowStatus::ok}),
          linesOfInput("b.cif", {RowStatus::network, RowStatus::disordered, RowStatus::ok}),
          linesOfInput("c.cif", {RowStatus::network})},
         "3 files, 6 rows: 3 ok, 1 disordered, 2 networks"},
        {{linesOfInput("a.cif", {RowStatus::ok})}, "1 file, 1 row: 1 ok"},
        // A diagnostic that begins with the file's name does not say it twice.
        {{linesOfInput("a.cif", {RowStatus::ok}),
          linesOfInput("x/b.cif", {RowStatus::importFailed},
                       "x/b.cif:55 in data_b: _cell_volume has "
                       "no value")},
         "2 files, 2 rows: 1 ok; 1 file failed (x/b.cif:55 in data_b: _cell_volume has no "
         "value)"},
        // An input is named once, by its first failed row.
        {{linesOfInput("a.cif", {RowStatus::ok, RowStatus::runFailed, RowStatus::runFailed},
                       "at.cif, record 3: end of file"),
          linesOfInput("b.cif", {RowStatus::timeout}, "no result within 60 s")},
         "2 files, 4 rows: 1 ok; 2 files failed (a.cif: at.cif, record 3: end of file; b.cif: "
         "no result within 60 s)"},
        {{linesOfInput("a.cif", {RowStatus::crashed}, "out of memory"),
          linesOfInput("b.cif", {RowStatus::crashed}, "out of memory"),
          linesOfInput("c.cif", {RowStatus::crashed}, "out of memory"),
          linesOfInput("d.cif", {RowStatus::writeFailed}, "disk full"),
          linesOfInput("e.cif", {RowStatus::writeFailed}, "disk full")},
         "5 files, 5 rows: 0 ok; 5 files failed (a.cif: out of memory; b.cif: out of memory; "
         "c.cif: out of memory; and 2 more)"},
        {{linesOfInput("a.cif", {RowStatus::ok}), linesOfInput("b.cif", {RowStatus::notRun}),
          linesOfInput("c.cif", {RowStatus::notRun})},
         "3 files, 3 rows: 1 ok; 2 files not run"},
    };
    // Inputs are fed one at a time into the case's own tally, and that feeding order is the order
    // in which the failed files are named.
    for (const Case& c : cases) {
        BatchTally tally;
        for (const std::string& lines : c.inputs) tallyInput(tally, lines);
        EXPECT_EQ(closingLine(tally), c.line);
    }
}

// A signal wins over everything else and gives 128 plus its number: 2 gives 130, and 15 gives 143
// even for a failed tally. Without a signal, a failure or an output failure gives 1.
TEST(BatchTallyTest, TheExitStatusIsTheSignalsThenFailuresThenOutputs) {
    BatchTally clean;
    tallyInput(clean, linesOfInput("a.cif", {RowStatus::network, RowStatus::disordered}));
    BatchTally failed;
    tallyInput(failed, linesOfInput("a.cif", {RowStatus::importFailed}, "no cell"));
    // The cases hold the tallies by reference, so clean and failed must outlive the array.
    const struct {
        const BatchTally& tally;
        bool outputFailed;
        int signal;
        int status;
    } cases[] = {
        {clean, false, 0, 0}, {clean, true, 0, 1},    {failed, false, 0, 1},
        {failed, true, 0, 1}, {clean, false, 2, 130}, {failed, true, 15, 143},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(batchExitStatus(c.tally, c.outputFailed, c.signal), c.status)
            << c.outputFailed << " " << c.signal;
    }
}

}  // namespace
}  // namespace molframe
