// Folder lock: an advisory lock (flock) on a folder, held while a run replaces its outputs there,
// so that the replacements of two runs in one folder are never interleaved.
#pragma once

#include <filesystem>

namespace molframe {

/// Holds an exclusive flock on the folder from construction to destruction, waiting for another
/// holder to let go. A folder that cannot be opened or locked is not locked: the outputs are
/// still replaced, each whole, only not guarded against a second run.
class FolderLock {
  public:
    explicit FolderLock(const std::filesystem::path& folder);
    ~FolderLock();  ///< lets go of the lock
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

  private:
    int fd_ = -1;
};

}  // namespace molframe
