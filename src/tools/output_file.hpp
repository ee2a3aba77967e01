// Output files of the companions: complete or not written at all, and never written through a
// link planted beside them.
#pragma once

#include <filesystem>
#include <span>
#include <string>

namespace molframe::tools {

/// One file to write: where, and what.
struct OutputFile {
    std::filesystem::path path;
    std::string text;
};

/// Writes every file or, as far as it can, none. A target that does not exist, is a regular
/// file, or is a symbolic link to a regular file or to nothing gets a temporary file of an
/// unpredictable name beside it (created new, so no link at that name is followed), renamed
/// over it when every file is complete: a link is replaced, its target never written. Any
/// other target (a device such as /dev/null, a FIFO, an open descriptor such as /dev/stdout,
/// or a link to one of these) is written directly, never replaced; those go before the
/// renames. On a failure the temporaries are removed and `message` says
/// "<file>: cannot write: <reason>"; files already renamed or written directly stay.
bool writeAllOrNothing(std::span<const OutputFile> outputs, std::string& message);

}  // namespace molframe::tools
