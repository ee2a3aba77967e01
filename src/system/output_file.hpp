// Output files written whole: a new file beside the target under an unpredictable name, every
// write checked, then renamed over the target. A reader, a killed process or a crash of the
// machine meets the old file or the new one, never a part of either: on ext4 a rename over an
// existing file also starts the new file's write-out, so that the new text is on the disk
// before the old one is let go, without an fsync.
#pragma once

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "system/file_problem.hpp"

namespace molframe {

/// Writes the whole text to the descriptor, again after an interruption; 0 or the errno of the
/// failed write (EIO for a write that took nothing).
int writeAll(int fd, std::string_view text);

/// One output on its way: a temporary file beside the target until commit() renames it over
/// the target. A regular file at the target keeps its mode, and one its owner may not write is
/// not replaced (EACCES); a new file gets 0666 less the umask. A symbolic link at the target is
/// replaced, never followed, unless it leads to something that is not a regular file or to an
/// open descriptor (/dev/stdout). A folder (EISDIR), FIFO, device or socket at the target, or a
/// link to one, is refused (notRegular).
class PendingFile {
  public:
    /// Checks the target and creates the temporary file; a failure shows in problem().
    explicit PendingFile(std::filesystem::path target);
    ~PendingFile();  ///< removes the temporary file unless it was committed
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    const std::filesystem::path& target() const { return target_; }
    /// Why the target cannot be written; empty once the temporary file stands.
    const FileProblem& problem() const { return problem_; }

    /// Writes the whole text to the temporary file and closes it.
    FileProblem write(std::string_view text);
    /// Writes the text to the temporary file and keeps it open for more: a file written piece
    /// by piece, still whole for its readers since only commit() puts it in place.
    FileProblem append(std::string_view text);
    /// The temporary file while it stands, else empty.
    const std::filesystem::path& temporary() const { return temporary_; }
    /// Closes the temporary file when it is still open, then renames it over the target.
    FileProblem commit();
    /// Removes the temporary file; the target keeps what it held.
    void discard();

  private:
    std::filesystem::path target_;
    std::filesystem::path temporary_;
    int fd_ = -1;
    FileProblem problem_;
};

/// One file and its whole text.
struct FileText {
    std::filesystem::path path;
    std::string_view text;
};

/// "<path>: cannot write: <cause>", or "... the folder <folder> does not exist" for a missing
/// folder.
std::string cannotWriteText(const std::filesystem::path& path, const FileProblem& problem);

/// Writes every file whole: each to its temporary file, and the renames only once all are
/// complete, so that a failure before them leaves every target as it was. On a failure the
/// temporary files are removed and "<path>: cannot write: <cause>" comes back.
std::optional<std::string> writeFilesWhole(std::span<const FileText> files);

/// Removes the temporary files in the folder that writers killed before their rename left
/// behind (regular files of the temporary name's form), all but `keep` (the caller's own file
/// still being written); for a caller that killed its own writers and knows no other writes to
/// the folder now. The number removed.
std::size_t removeLeftTemporaries(const std::filesystem::path& folder,
                                  const std::filesystem::path& keep = {});

}  // namespace molframe
