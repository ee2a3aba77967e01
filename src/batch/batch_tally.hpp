// A batch's tally: its rows by status and the inputs that failed, the closing line that says
// them on standard error, and the exit status they give.
#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "batch/batch_summary.hpp"

namespace molframe {

/// What the finished inputs of a batch came to.
struct BatchTally {
    std::size_t files = 0;  ///< inputs finished
    std::size_t rows = 0;   ///< their summary rows
    /// Rows by status, in the order of RowStatus
    std::array<std::size_t, static_cast<std::size_t>(RowStatus::disordered) + 1> rowsOf{};
    std::size_t failedFiles = 0;  ///< inputs with a row of a failure (isFailure)
    std::size_t notRunFiles = 0;  ///< inputs a stop signal left (a not-run row, no failure)
    /// "<file>: <diagnostic>" of the first failed inputs (at most shownFailures)
    std::vector<std::string> failures;
};

/// How many failed inputs the closing line names; the rest it counts.
inline constexpr std::size_t shownFailures = 3;

/// Counts one finished input by its summary lines (summaryTsvLines); true when it failed: a row
/// of it has the status of a failure (isFailure).
bool tallyInput(BatchTally& tally, std::string_view lines);

/// The closing line, without "molframe-batch: " and line end: "66 files, 248 rows: 216 ok,
/// 7 disordered, 24 networks; 1 file failed (x.cif: _cell_volume has no value)". ok is always
/// counted, other statuses of results (disordered, network) when there are any; each failed
/// input is named with its first failed row's diagnostic up to shownFailures ("; and N more"),
/// and inputs not run are counted ("; 40 files not run").
std::string closingLine(const BatchTally& tally);

/// The exit status of a batch: 128 + the signal when one stopped it (`stopSignal` not 0), else
/// 1 when an input failed or `outputFailed` (the summary, the page or a picture could not be
/// written), else 0: networks and disordered molecules are results.
int batchExitStatus(const BatchTally& tally, bool outputFailed, int stopSignal);

}  // namespace molframe
