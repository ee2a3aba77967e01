#include "run/folder_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>
#include <vector>

#include "record/failure.hpp"

namespace molframe {

namespace {

std::string reasonOf(int error) {
    return std::strerror(error);
}

[[noreturn]] void cannotOpen(const std::string& name, int error) {
    endRun(name + ": cannot open: " + reasonOf(error));
}

/// Closes a descriptor on every way out.
struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

/// The permission bits a new file gets: 0666 less the process's umask.
mode_t newFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

}  // namespace

InputText readInputFile(const std::string& name) {
    // Non-blocking, so that opening a FIFO cannot hang the run; it is refused below.
    const Descriptor file{::open(name.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
    if (file.fd < 0) {
        if (errno == ENOENT) return InputText{std::nullopt, reasonOf(errno)};
        cannotOpen(name, errno);
    }
    struct stat status {};
    if (::fstat(file.fd, &status) != 0) cannotOpen(name, errno);
    if (!S_ISREG(status.st_mode)) endRun(name + ": not a regular file");

    // Read straight into the text, sized by the file (and grown should the file grow).
    std::string text(static_cast<std::size_t>(status.st_size) + 1, '\0');
    std::size_t size = 0;
    while (true) {
        if (size == text.size()) text.resize(2 * text.size());
        const ssize_t got = ::read(file.fd, text.data() + size, text.size() - size);
        if (got == 0) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            endRun(name + ": cannot read: " + reasonOf(errno));
        }
        size += static_cast<std::size_t>(got);
    }
    text.resize(size);
    return InputText{std::move(text), ""};
}

PendingOutput::PendingOutput(std::string name) : name_(std::move(name)) {
    mode_t mode = newFileMode();
    struct stat status {};
    if (::lstat(name_.c_str(), &status) == 0) {
        replacing_ = true;
        if (S_ISDIR(status.st_mode)) cannotOpen(name_, EISDIR);
        if (S_ISREG(status.st_mode)) {
            // A file its owner may not write is not replaced behind his back.
            if (::access(name_.c_str(), W_OK) != 0) cannotOpen(name_, errno);
            mode = status.st_mode & 07777;
        } else if (!S_ISLNK(status.st_mode)) {
            endRun(name_ + ": not a regular file");
        }
    }
    // The name's folder is the working directory: the rename stays within it.
    std::string pattern = "." + name_ + ".XXXXXX";
    std::vector<char> path(pattern.begin(), pattern.end());
    path.push_back('\0');
    fd_ = ::mkostemp(path.data(), O_CLOEXEC);
    if (fd_ < 0) cannotOpen(name_, errno);
    temporary_ = path.data();
    ::fchmod(fd_, mode);
}

PendingOutput::~PendingOutput() {
    discard();
}

std::optional<std::string> PendingOutput::write(const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t put = ::write(fd_, text.data() + done, text.size() - done);
        if (put < 0) {
            if (errno == EINTR) continue;
            return reasonOf(errno);
        }
        done += static_cast<std::size_t>(put);
    }
    const int fd = std::exchange(fd_, -1);
    if (::close(fd) != 0) return reasonOf(errno);
    return std::nullopt;
}

std::optional<std::string> PendingOutput::commit() {
    // An old file is swapped with the new one and then removed: readers see one or the other,
    // as with a rename over it, but without the write-out that ext4 starts on a rename over
    // an existing file (a tenth of a millisecond per output). Where the swap is not to be had
    // (another file system, or the old file gone meanwhile), a plain rename does the same.
    const bool swapped = replacing_ && ::renameat2(AT_FDCWD, temporary_.c_str(), AT_FDCWD,
                                                   name_.c_str(), RENAME_EXCHANGE) == 0;
    if (swapped) {
        ::unlink(temporary_.c_str());  // the old file, under the temporary name now
    } else if (::rename(temporary_.c_str(), name_.c_str()) != 0) {
        return reasonOf(errno);
    }
    temporary_.clear();
    return std::nullopt;
}

void PendingOutput::discard() {
    if (fd_ >= 0) ::close(std::exchange(fd_, -1));
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
    temporary_.clear();
}

}  // namespace molframe
