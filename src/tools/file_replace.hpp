// Files replaced whole: each written to a temporary file of its own folder under a name no one
// can predict, then renamed into place, so that no reader ever meets a half-written file.
// Unlike the importer's writeAllOrNothing (output_file.hpp), nothing is ever written through
// the name itself: a FIFO or a device planted at a batch's result name is replaced, so that
// the batch can never block on it.
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace molframe::tools {

/// One file to write and its whole content.
struct FileText {
    std::filesystem::path path;
    std::string_view text;
};

/// Writes every file or none: each goes to a new temporary file beside it (O_EXCL, mode of the
/// file it replaces, else 0666 less the umask; every write and the close checked), and only when
/// all are complete are they renamed into place. On failure every temporary file is removed,
/// files already renamed are removed too, and "<path>: cannot write: <cause>" comes back.
/// A folder at the path, or a file its owner may not write, is not replaced.
std::optional<std::string> replaceFiles(std::span<const FileText> files);

}  // namespace molframe::tools
