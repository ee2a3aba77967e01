// Folder locks: advisory locks (flock) held while a program writes in a folder, so that the
// outputs of two runs in one folder are never interleaved.
#pragma once

#include <filesystem>

#include "system/file_problem.hpp"

namespace molframe {

/// An exclusive flock on the folder itself, taken by lock() and held to destruction: molframe's
/// lock while it replaces its two outputs, which leaves no file of its own in the folder. The
/// folder is opened at construction; one that cannot be opened (a folder that may be written
/// but not read) cannot be locked so: problem() says why, and the caller must not write there.
class FolderLock {
  public:
    explicit FolderLock(const std::filesystem::path& folder);
    ~FolderLock();  ///< lets go of the lock
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    /// Why the folder cannot be locked; empty while it can.
    const FileProblem& problem() const { return problem_; }
    /// Takes the lock, waiting for another holder to let go; false with problem() on a failure.
    bool lock();
    /// Lets go of the lock, to be taken again by lock().
    void unlock();

  private:
    int fd_ = -1;
    FileProblem problem_;
};

/// An exclusive flock on a lock file (made where missing, never followed through a symbolic
/// link, never removed: a holder of a removed file would not exclude one of a new file), held
/// from lock() or tryLock() to destruction. A file in the folder, not the folder, so that a
/// folder that may be written but not read is locked all the same. The lock ends with its
/// process, however that ends: a holder is always a live process.
class LockFile {
  public:
    /// Opens or makes the file; a failure shows in problem().
    explicit LockFile(const std::filesystem::path& path);
    ~LockFile();  ///< lets go of the lock
    LockFile(const LockFile&) = delete;
    LockFile& operator=(const LockFile&) = delete;

    /// Why the file cannot be locked (it cannot be made or opened, or is not a regular file).
    const FileProblem& problem() const { return problem_; }
    /// Takes the lock when no other process holds it: true when it is held now.
    bool tryLock();
    /// Takes the lock, waiting for another holder to let go; false with problem() on a failure.
    bool lock();

  private:
    int fd_ = -1;
    FileProblem problem_;
};

}  // namespace molframe
