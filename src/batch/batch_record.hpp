// A structure's record in a batch's output folder: what its results were made from (the build
// that computed them, the input's name and content, the options), the hashes of its result
// files, its summary rows, and a checksum of all of it, so that a later batch with --resume
// can take the rows instead of running it, and takes nothing a record merely claims.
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

/// What a structure's results are made from, as the lines that open its record.
struct RecordKey {
    std::string build;    ///< "build <identity>\n": what computed the rows
    std::string input;    ///< the input as given and its content's hash
    std::string options;  ///< the options that change its rows or results (the frame among them)
};

/// The key of an input under a build identity (buildIdentity()) and options.
RecordKey recordKey(std::string_view build, const std::string& input, std::string_view inputText,
                    bool molecules, bool report, const std::optional<std::string>& selection,
                    bool legacyFrame = false);

/// The record's text: the key, one line per row with results holding the hashes of its two
/// result files (their texts are taken from the rows), the rows as one message of encodeRows,
/// and a last line with the hash of everything before it.
std::string recordText(const RecordKey& key, std::span<const RowResult> rows);

/// Why a structure's rows were taken from its record, or made again.
enum class Reuse {
    reused,        ///< taken from its record
    notAsked,      ///< made: the batch was not resumed
    noRecord,      ///< made: no record (a new input, or its last row was a crash, a stop, ...)
    otherBuild,    ///< made: its record is of another build
    otherInput,    ///< made: the input's name or content is not the record's
    otherOptions,  ///< made: an option that changes its rows is not the record's
    failedCheck,   ///< made: its record does not check out (cut, edited, results changed)
};

/// What came of checking a structure's record.
struct RecordCheck {
    Reuse reuse = Reuse::noRecord;
    std::string problem;          ///< for failedCheck: what did not check out
    std::vector<RowResult> rows;  ///< for reused: the recorded rows, without result texts
};

/// Checks the record at the path against the key of the input now. Its rows are taken
/// (reused) only when the record reads whole and its checksum holds, its key is `key`, every
/// row is one of this input (its file, a molecule number, a recorded status), and every row
/// with results has them in `outputDir` under the name derived from `stem` (resultStem), with
/// the hashes recorded. A result name in the record must be that name: no record names a file.
RecordCheck checkRecord(const std::filesystem::path& record, const RecordKey& key,
                        const std::string& input, const std::string& stem,
                        const std::string& outputDir);

/// True when a row of this status is the same on every run of the same input: such rows are
/// recorded; a crash, a time limit, a stop or a failed write is not, and runs again.
bool isRecorded(RowStatus status);

}  // namespace molframe
