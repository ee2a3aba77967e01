// The message a batch worker sends back for one structure: its rows and their results, as a
// byte string that is complete or detectably not.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "batch/batch_record.hpp"
#include "batch/batch_structure.hpp"

namespace molframe {

/// The rows as one message: the row count, then every column of every row, the two result
/// texts and the molecule to draw, each as "<length>:<bytes>\n"; numbers in the fewest digits
/// that read back the same.
std::string encodeRows(std::span<const RowResult> rows);

/// The rows of a whole message of encodeRows; std::nullopt for a message cut short, too long
/// or garbled (a worker that died while writing it).
std::optional<std::vector<RowResult>> decodeRows(std::string_view message);

/// A structure's message: whether its rows were taken from its record (current results of an
/// earlier batch) or why they were made now, what did not check out in a record that failed,
/// whether one of them is not ok, their lines of the summary, and the rows themselves only
/// where the caller draws them. The worker formats the lines, so that the process collecting
/// the messages of many workers only keeps them.
struct StructureMessage {
    Reuse reuse = Reuse::notAsked;
    std::string problem;  ///< for Reuse::failedCheck: what did not check out
    bool failed = false;
    std::string lines;  ///< summaryTsvLines of the rows
    std::vector<RowResult> rows;
};

/// A letter for the reuse, "f" (a row is not ok) or "s", the problem and the summary lines as
/// fields, then encodeRows of the rows with `withRows`, else of none.
std::string encodeStructure(Reuse reuse, const std::string& problem,
                            std::span<const RowResult> rows, bool withRows);

/// The structure of a whole message of encodeStructure; std::nullopt as for decodeRows.
std::optional<StructureMessage> decodeStructure(std::string_view message);

}  // namespace molframe
