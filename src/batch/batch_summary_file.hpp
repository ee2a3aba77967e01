// Batch summary file: summary.tsv written as the rows come, in the order of the inputs, so that
// a batch of a whole collection does not hold its summary in memory; it takes its place whole
// at the end, as every output does.
#pragma once

#include <cstddef>
#include <filesystem>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

#include "batch/batch_summary.hpp"
#include "system/output_file.hpp"

namespace molframe {

/// The summary on its way to `target`: the heading, then the lines given, kept in memory a
/// megabyte at a time. When the file cannot be written, everything is kept in memory instead,
/// for the console table, and finish() says why.
class SummaryFile {
  public:
    explicit SummaryFile(std::filesystem::path target);

    /// Appends lines of formatSummaryTsv (without its heading), each ending in a line end.
    void append(std::string_view lines);
    /// The temporary file while it is written, else empty: not to be taken for one a killed
    /// writer left.
    const std::filesystem::path& temporary() const { return file_.temporary(); }
    /// Puts the summary in place and writes its console table to `out` as `table` says; the
    /// problem, one line ("out/summary.tsv: cannot write: ..."), when it could not be written.
    std::optional<std::string> finish(std::ostream& out, const ConsoleTable& table = {});

  private:
    void flush();
    void keepInMemory(const FileProblem& problem);

    PendingFile file_;
    std::string text_;         ///< what is not in the file yet; all of it once the file failed
    std::size_t written_ = 0;  ///< bytes in the temporary file
    std::optional<std::string> problem_;
};

}  // namespace molframe
