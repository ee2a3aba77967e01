/*
 * SummaryFile gathers summary lines in text_, starting with the heading that formatSummaryTsv
 * gives for no rows, and flush appends them to the pending file once a megabyte has gathered. When
 * a write fails, keepInMemory records the problem, brings back what had reached the temporary file
 * and calls discard, so text_ then holds the whole summary. finish flushes, commits, and writes
 * the console table from the committed file, or from memory when anything failed.
 */
#include "batch/batch_summary_file.hpp"

#include <algorithm>
#include <fstream>
#include <utility>

#include "batch/batch_summary.hpp"
#include "system/input_file.hpp"

namespace molframe {

namespace {

/// Lines are written a megabyte at a time: few system calls, little memory.
constexpr std::size_t flushBytes = std::size_t(1) << 20;

}  // namespace

SummaryFile::SummaryFile(std::filesystem::path target)
    : file_(std::move(target)), text_(formatSummaryTsv({})) {
    // A file that cannot be started keeps even the heading in memory from the start.
    if (const FileProblem problem = file_.problem()) keepInMemory(problem);
}

void SummaryFile::append(std::string_view lines) {
    text_ += lines;
    if (text_.size() >= flushBytes) flush();
}

void SummaryFile::flush() {
    // Once problem_ is set, text_ is the whole summary and must not be cleared.
    if (problem_ || text_.empty()) return;
    if (const FileProblem problem = file_.append(text_)) {
        keepInMemory(problem);
        return;
    }
    written_ += text_.size();
    text_.clear();
}

void SummaryFile::keepInMemory(const FileProblem& problem) {
    problem_ = cannotWriteText(file_.target(), problem);
    if (written_ > 0) {
        // What reached the file before it failed comes back for the console table.
        std::string unused;
        std::string before = readInputFile(file_.temporary(), unused).value_or("");
        // The failed append may have left part of text_ in the file; only the written_ bytes are
        // kept, since text_ still holds the rest.
        before.resize(std::min(before.size(), written_));
        text_ = std::move(before) + text_;
    }
    file_.discard();
}

std::optional<std::string> SummaryFile::finish(std::ostream& out, const ConsoleTable& table) {
    flush();
    if (!problem_) {
        if (const FileProblem problem = file_.commit()) {
            keepInMemory(problem);
        } else {
            std::ifstream summary(file_.target(), std::ios::binary);
            writeSummaryTableOfStream(summary, out, table);
            return std::nullopt;
        }
    }
    // Here the file failed, at the start or at commit, and text_ holds everything.
    writeSummaryTableOfTsv(text_, out, table);
    return problem_;
}

}  // namespace molframe
