#include "system/folder_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace molframe {

namespace {

/// flock(fd, operation), again after an interruption; 0 or the errno of the failure.
int flockAgain(int fd, int operation) {
    while (::flock(fd, operation) != 0) {
        if (errno != EINTR) return errno;
    }
    return 0;
}

}  // namespace

FolderLock::FolderLock(const std::filesystem::path& folder) {
    fd_ = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd_ < 0) problem_ = {errno, false};
}

FolderLock::~FolderLock() {
    if (fd_ >= 0) ::close(fd_);  // closing the last descriptor lets go of the flock
}

bool FolderLock::lock() {
    if (fd_ < 0) return false;
    if (const int error = flockAgain(fd_, LOCK_EX)) {
        problem_ = {error, false};
        return false;
    }
    return true;
}

void FolderLock::unlock() {
    if (fd_ >= 0) flockAgain(fd_, LOCK_UN);
}

LockFile::LockFile(const std::filesystem::path& path) {
    // Not blocking on a FIFO planted at the name; it is refused below.
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0666);
    if (fd_ < 0) {
        problem_ = {errno == ELOOP ? 0 : errno, errno == ELOOP};
        return;
    }
    struct stat status {};
    if (::fstat(fd_, &status) != 0 || !S_ISREG(status.st_mode)) {
        problem_ = {0, true};
        ::close(fd_);
        fd_ = -1;
    }
}

LockFile::~LockFile() {
    if (fd_ >= 0) ::close(fd_);
}

bool LockFile::tryLock() {
    if (fd_ < 0) return false;
    const int error = flockAgain(fd_, LOCK_EX | LOCK_NB);
    if (error != 0 && error != EWOULDBLOCK) problem_ = {error, false};
    return error == 0;
}

bool LockFile::lock() {
    if (fd_ < 0) return false;
    if (const int error = flockAgain(fd_, LOCK_EX)) {
        problem_ = {error, false};
        return false;
    }
    return true;
}

}  // namespace molframe
