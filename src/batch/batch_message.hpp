// The message a batch worker sends back for one structure: its rows and their results, as a
// byte string that is complete or detectably not.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "batch/batch_structure.hpp"

namespace molframe::tools {

/// The rows as one message: the row count, then every column of every row, the two result
/// texts and the molecule to draw, each as "<length>:<bytes>\n"; numbers in the fewest digits
/// that read back the same.
std::string encodeRows(std::span<const RowResult> rows);

/// The rows of a whole message of encodeRows; std::nullopt for a message cut short, too long
/// or garbled (a worker that died while writing it).
std::optional<std::vector<RowResult>> decodeRows(std::string_view message);

/// A structure's message: its rows, and whether they were taken from its record (current
/// results of an earlier batch) instead of being made now.
struct StructureMessage {
    bool current = false;
    std::vector<RowResult> rows;
};

/// "c" for current rows, "r" for rows made now, then encodeRows of the rows.
std::string encodeStructure(bool current, std::span<const RowResult> rows);

/// The structure of a whole message of encodeStructure; std::nullopt as for decodeRows.
std::optional<StructureMessage> decodeStructure(std::string_view message);

}  // namespace molframe::tools
