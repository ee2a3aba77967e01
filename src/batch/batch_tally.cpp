/*
 * tallyInput reads one input's summary lines and counts each row by its status word. An input
 * counts as failed from its first failure row, and at most shownFailures texts are kept.
 * closingLine turns the counts into one sentence, and batchExitStatus turns them into the process
 * status.
 */
#include "batch/batch_tally.hpp"

namespace molframe {

namespace {

/// "1 file", "24 networks": the count and the noun, plural but for one.
std::string counted(std::size_t count, std::string_view noun) {
    return std::to_string(count) + " " + std::string(noun) + (count == 1 ? "" : "s");
}

/// A failed row as the closing line names it: the file, then its diagnostic, unless that begins
/// with the file's name already ("<file>: ...", "<file>:55 in data_x: ...").
std::string failureText(std::string_view file, std::string_view diagnostic) {
    // "x.cif:55 in data_x: …" for file "x.cif" is kept whole; "x.cifz: …" is not, because the
    // character after the name must be a colon.
    if (diagnostic.starts_with(file) && diagnostic.substr(file.size()).starts_with(":")) {
        return std::string(diagnostic);
    }
    // An empty diagnostic leaves only the file name, with no ": ".
    return std::string(file) + (diagnostic.empty() ? "" : ": ") + std::string(diagnostic);
}

}  // namespace

bool tallyInput(BatchTally& tally, std::string_view lines) {
    ++tally.files;
    bool failed = false;
    bool notRun = false;
    while (!lines.empty()) {
        const std::size_t end = lines.find('\n');
        const std::string_view line = lines.substr(0, end);
        // The last line may have no line end; then it takes the rest whole.
        lines.remove_prefix(end == std::string_view::npos ? lines.size() : end + 1);
        const std::optional<RowStatus> status = statusOfWord(summaryField(line, "status"));
        // Lines whose status field is not a status word, such as empty ones, are not rows.
        if (!status) continue;
        ++tally.rows;
        ++tally.rowsOf[static_cast<std::size_t>(*status)];
        notRun = notRun || *status == RowStatus::notRun;
        // Only the first failed row names the input, though later failures still count in rowsOf.
        if (!isFailure(*status) || failed) continue;
        failed = true;
        if (tally.failures.size() < shownFailures) {
            tally.failures.push_back(
                failureText(summaryField(line, "file"), summaryField(line, "diagnostic")));
        }
    }
    // A failed input is never also counted as not run.
    if (failed) {
        ++tally.failedFiles;
    } else if (notRun) {
        ++tally.notRunFiles;
    }
    return failed;
}

std::string closingLine(const BatchTally& tally) {
    const auto rowsOf = [&tally](RowStatus status) {
        return tally.rowsOf[static_cast<std::size_t>(status)];
    };
    std::string line = counted(tally.files, "file") + ", " + counted(tally.rows, "row") + ": " +
                       std::to_string(rowsOf(RowStatus::ok)) + " ok";
    if (rowsOf(RowStatus::disordered) > 0) {
        line += ", " + std::to_string(rowsOf(RowStatus::disordered)) + " disordered";
    }
    if (rowsOf(RowStatus::network) > 0) {
        line += ", " + counted(rowsOf(RowStatus::network), "network");
    }
    if (tally.failedFiles > 0) {
        line += "; " + counted(tally.failedFiles, "file") + " failed (";
        for (std::size_t k = 0; k < tally.failures.size(); ++k) {
            line += (k > 0 ? "; " : "") + tally.failures[k];
        }
        // For example, 5 failed inputs with 3 named gives "; and 2 more".
        if (tally.failedFiles > tally.failures.size()) {
            line += "; and " + std::to_string(tally.failedFiles - tally.failures.size()) + " more";
        }
        line += ")";
    }
    if (tally.notRunFiles > 0) line += "; " + counted(tally.notRunFiles, "file") + " not run";
    return line;
}

int batchExitStatus(const BatchTally& tally, bool outputFailed, int stopSignal) {
    // A stop signal outranks failures: signal 2 gives 130.
    if (stopSignal != 0) return 128 + stopSignal;
    return tally.failedFiles > 0 || outputFailed ? 1 : 0;
}

}  // namespace molframe
