// Batch run: every structure imported and run by molframe's engine in a worker process (one
// worker takes structure after structure, and a worker that dies is replaced), the results
// collected in one folder by the single process that started them.
#pragma once

#include <iosfwd>
#include <span>
#include <string>

namespace molframe {

/// Runs molframe-batch: the summary table to `out` and to <outputDir>/summary.tsv, a progress
/// line redrawn on `err` when `errIsTerminal`, else a line every 10 s under --progress; with
/// --merge first, the summaries given as one instead (0, or 2 on a failure). Returns 0 when every
/// structure succeeded, 1 otherwise or when the summary could not be written, 2 for a bad command
/// line, an unreadable selection file or an output folder that cannot be used, and 128 + the signal
/// when SIGINT, SIGTERM or SIGHUP stopped it (the summary is written all the same, the rest marked
/// not-run). The caller must be the process's only thread (structures run in forked processes).
int runBatchCommand(std::span<const std::string> args, std::ostream& out, std::ostream& err,
                    bool errIsTerminal);

}  // namespace molframe
