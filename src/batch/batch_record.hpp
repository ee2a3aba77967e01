// A structure's record in a batch's output folder: what its results were made from (molframe's
// version, the input's name and content, the options), the hashes of its result files and its
// summary rows, so that a later batch with --resume can take the rows instead of running it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "batch/batch_structure.hpp"

namespace molframe {

/// The folder of the records inside a batch's output folder.
inline constexpr std::string_view recordFolder = ".records";

/// The record of the results named `stem`: <outputDir>/.records/<stem>.
std::filesystem::path recordPath(const std::string& outputDir, const std::string& stem);

/// A 64-bit FNV-1a hash of the text, as 16 hexadecimal digits.
std::string contentHash(std::string_view text);

/// What a structure's results are made from, as the record's first lines: the version, the
/// input as given and its content's hash, and the options that change its rows or results
/// (the frame among them, and whether result files are written).
std::string recordKey(std::string_view version, const std::string& input,
                      std::string_view inputText, bool molecules, bool report,
                      const std::optional<std::string>& selection, bool legacyFrame = false,
                      bool resultFiles = true);

/// The record's text: the key, one line per row that names result files with their hashes
/// (their texts are taken from the rows), then the rows as one message of encodeRows.
std::string recordText(const std::string& key, std::span<const RowResult> rows);

/// The rows of the record at the path when it is current: it reads whole, its key is `key`,
/// and the result files of every ok row in `outputDir` hold what was written. std::nullopt
/// otherwise (no record, another version, input or option, a result file cut or changed).
std::optional<std::vector<RowResult>> currentRows(const std::filesystem::path& record,
                                                  const std::string& key,
                                                  const std::string& outputDir);

/// True when a row of this status is the same on every run of the same input: such rows are
/// recorded; a crash, a time limit, a stop or a failed write is not, and runs again.
bool isRecorded(RowStatus status);

}  // namespace molframe
