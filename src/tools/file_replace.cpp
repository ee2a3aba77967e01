#include "tools/file_replace.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace molframe::tools {

namespace fs = std::filesystem;

namespace {

/// The permission bits a new file gets: 0666 less the process's umask.
mode_t newFileMode() {
    static const mode_t mode = [] {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        return 0666 & ~mask;
    }();
    return mode;
}

/// The mode the file at the path is to get, or the errno that forbids replacing it.
int modeFor(const fs::path& path, mode_t& mode) {
    mode = newFileMode();
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) return errno == ENOENT ? 0 : errno;
    if (S_ISDIR(status.st_mode)) return EISDIR;
    if (!S_ISREG(status.st_mode)) return 0;  // a symbolic link is replaced, never followed
    if (::access(path.c_str(), W_OK) != 0) return errno;
    mode = status.st_mode & 07777;
    return 0;
}

/// Writes all of the text; the errno of the first failed write, else 0.
int writeAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t put = ::write(fd, text.data(), text.size());
        if (put < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        text.remove_prefix(static_cast<std::size_t>(put));
    }
    return 0;
}

/// Writes the text to a new temporary file beside the path; its name in `temporary`, or the
/// errno of the failure (the temporary file then removed).
int writeTemporary(const FileText& file, std::string& temporary) {
    mode_t mode = 0;
    if (const int error = modeFor(file.path, mode)) return error;
    const fs::path folder = file.path.has_parent_path() ? file.path.parent_path() : ".";
    std::string name(".");
    name += file.path.filename().string();
    name += ".XXXXXX";
    std::string pattern = (folder / name).string();
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) return errno;
    temporary = pattern;
    int error = ::fchmod(fd, mode) != 0 ? errno : 0;
    if (error == 0) error = writeAll(fd, file.text);
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error != 0) {
        ::unlink(temporary.c_str());
        temporary.clear();
    }
    return error;
}

std::string cannotWrite(const fs::path& path, int error) {
    return path.string() + ": cannot write: " + std::strerror(error);
}

}  // namespace

std::optional<std::string> replaceFiles(std::span<const FileText> files) {
    std::vector<std::string> temporaries(files.size());
    const auto removeFrom = [&](std::size_t first) {
        for (std::size_t k = first; k < temporaries.size(); ++k) {
            if (!temporaries[k].empty()) ::unlink(temporaries[k].c_str());
        }
    };
    for (std::size_t k = 0; k < files.size(); ++k) {
        if (const int error = writeTemporary(files[k], temporaries[k])) {
            removeFrom(0);
            return cannotWrite(files[k].path, error);
        }
    }
    for (std::size_t k = 0; k < files.size(); ++k) {
        if (::rename(temporaries[k].c_str(), files[k].path.c_str()) == 0) continue;
        const int error = errno;
        removeFrom(k);
        // The files renamed before are of this call: none of them is left alone.
        for (std::size_t done = 0; done < k; ++done) ::unlink(files[done].path.c_str());
        return cannotWrite(files[k].path, error);
    }
    return std::nullopt;
}

}  // namespace molframe::tools
