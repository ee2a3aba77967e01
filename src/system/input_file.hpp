// Input files read whole, in one piece: regular files only, so that a FIFO or a device at an
// input's name can never hold a run up.
#pragma once

#include <optional>
#include <string>

#include "system/file_problem.hpp"

namespace molframe {

/// Where reading an input failed: opening it (a missing file among others), or reading it.
enum class InputStage { open, read };

/// The whole text of the file at the path (a symbolic link is followed to a regular file).
/// Nothing, with the problem and its stage, when it cannot be opened or read; a folder, FIFO,
/// device or socket is refused when opened (never read, never waited on).
std::optional<std::string> readInputFile(const std::string& path, FileProblem& problem,
                                         InputStage& stage);

/// The same, for callers that report every failure alike: "<path>: cannot read: <cause>".
std::optional<std::string> readInputFile(const std::string& path, std::string& message);

}  // namespace molframe
