// Whole text files for the companions: read in one piece, written all or nothing, with the
// cause of a failure.
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>

namespace molframe::tools {

/// The whole file, or nothing with the cause (e.g. "is a directory") in `cause`.
std::optional<std::string> readTextFile(const std::string& path, std::string& cause);

/// One file to write: where, and its whole content.
struct FileText {
    std::filesystem::path path;
    std::string text;
};

/// Writes every file or none: each goes to a temporary file beside its target first, and only
/// when all are complete are they renamed into place. False and "PATH: cannot write: cause"
/// in `message` on failure; no temporary file is left behind.
bool writeFilesAllOrNothing(std::span<const FileText> files, std::string& message);

}  // namespace molframe::tools
