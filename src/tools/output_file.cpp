#include "tools/output_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <random>
#include <vector>

namespace molframe::tools {

namespace {

namespace fs = std::filesystem;

/// True when the path names an open descriptor under /proc (/dev/stdout, /dev/fd/1,
/// /proc/self/fd/1): a link whose folder, or the folder of a link it leads through, is in
/// /proc.
bool namesOpenDescriptor(const fs::path& path) {
    fs::path current = path;
    for (int hop = 0; hop < 40; ++hop) {
        std::error_code code;
        const fs::path parent = current.has_parent_path() ? current.parent_path() : ".";
        const fs::path folder = fs::canonical(parent, code);
        if (!code && (folder == "/proc" || folder.string().starts_with("/proc/"))) return true;
        if (!fs::is_symlink(current, code)) return false;
        const fs::path next = fs::read_symlink(current, code);
        if (code) return false;
        current = next.is_absolute() ? next : parent / next;
    }
    return false;
}

/// Whether the target is replaced through a temporary file beside it, or written directly.
bool writtenDirectly(const fs::path& path) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) return false;  // a new file
    if (S_ISREG(status.st_mode)) return false;
    if (!S_ISLNK(status.st_mode)) return true;  // a device, a FIFO, a socket, a folder
    if (namesOpenDescriptor(path)) return true;
    struct stat target {};
    return ::stat(path.c_str(), &target) == 0 && !S_ISREG(target.st_mode);
}

/// Writes the whole text to the open file and closes it; the errno of the failure, or 0.
int writeAndClose(int descriptor, const std::string& text) {
    std::size_t done = 0;
    int failure = 0;
    while (done < text.size()) {
        const ssize_t put = ::write(descriptor, text.data() + done, text.size() - done);
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) {
            failure = put < 0 ? errno : EIO;
            break;
        }
        done += static_cast<std::size_t>(put);
    }
    if (::close(descriptor) != 0 && failure == 0) failure = errno;
    return failure;
}

/// Letters of temporary names: 62 choices a letter, 12 letters.
std::string randomLetters() {
    static constexpr char letters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::random_device random;
    std::uniform_int_distribution<std::size_t> pick(0, sizeof letters - 2);
    std::string text(12, ' ');
    for (char& c : text) c = letters[pick(random)];
    return text;
}

/// Creates a new file of an unpredictable name beside the target (it cannot be a link planted
/// there: O_EXCL), with the permissions a new file gets. The descriptor, or -1 with errno set.
int createTemporary(const fs::path& target, fs::path& temporary) {
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary = target;
        temporary += ".molframe-import-" + randomLetters();
        const int descriptor =
            ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (descriptor >= 0 || errno != EEXIST) return descriptor;
    }
    return -1;
}

/// One file on its way.
struct Pending {
    const OutputFile* output = nullptr;
    bool direct = false;
    fs::path temporary;  ///< empty when none was made
};

void removeTemporaries(const std::vector<Pending>& pending) {
    for (const Pending& p : pending) {
        if (!p.temporary.empty()) ::unlink(p.temporary.c_str());
    }
}

bool failed(const std::vector<Pending>& pending, const fs::path& path, int error,
            std::string& message) {
    removeTemporaries(pending);
    message = path.string() + ": cannot write: " + std::strerror(error);
    return false;
}

}  // namespace

bool writeAllOrNothing(std::span<const OutputFile> outputs, std::string& message) {
    std::vector<Pending> pending;
    for (const OutputFile& output : outputs) {
        pending.push_back({&output, writtenDirectly(output.path), {}});
    }
    for (Pending& p : pending) {
        if (p.direct) continue;
        const int descriptor = createTemporary(p.output->path, p.temporary);
        if (descriptor < 0) {
            const int error = errno;
            p.temporary.clear();
            return failed(pending, p.output->path, error, message);
        }
        if (const int error = writeAndClose(descriptor, p.output->text)) {
            return failed(pending, p.output->path, error, message);
        }
    }
    for (const Pending& p : pending) {
        if (!p.direct) continue;
        const int descriptor = ::open(p.output->path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
        const int error = descriptor < 0 ? errno : writeAndClose(descriptor, p.output->text);
        if (error != 0) return failed(pending, p.output->path, error, message);
    }
    for (Pending& p : pending) {
        if (p.direct) continue;
        if (::rename(p.temporary.c_str(), p.output->path.c_str()) != 0) {
            return failed(pending, p.output->path, errno, message);
        }
        p.temporary.clear();
    }
    return true;
}

}  // namespace molframe::tools
