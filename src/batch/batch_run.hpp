// Batch run: every structure imported and run by molframe's engine in a worker process (one
// worker takes structure after structure, and a worker that dies is replaced), the results
// collected in one folder by the single process that started them.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <span>
#include <string>

namespace molframe {

/// Runs molframe-batch: the summary table to `out` (none under --quiet; cut to `tableWidth`
/// columns of characters when that is not 0, for a terminal) and to <outputDir>/summary.tsv, a
/// progress line redrawn on `err` when `errIsTerminal`, else a line every 10 s under
/// --progress, and the closing line (closingLine) on `err`; with --merge first, the summaries
/// given as one instead (0, or 2 on a failure). --files-from - reads its list from std::cin.
/// Returns batchExitStatus: 0 when every input went through, 1 when one failed or the summary
/// or page could not be written, 128 + the signal when SIGINT, SIGTERM or SIGHUP stopped it (the
/// summary is written all the same, the rest marked not-run); 2 for a bad command line, an
/// unreadable selection file, list or folder, or an output folder that cannot be used. The
/// caller must be the process's only thread (structures run in forked processes).
int runBatchCommand(std::span<const std::string> args, std::ostream& out, std::ostream& err,
                    bool errIsTerminal, std::size_t tableWidth = 0);

}  // namespace molframe
