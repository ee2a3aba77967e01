#include "system/output_file.hpp"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <memory>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

namespace molframe {

namespace fs = std::filesystem;

namespace {

constexpr std::string_view temporaryPrefix = ".molframe-";
constexpr std::size_t temporaryLength = temporaryPrefix.size() + 12;

/// A temporary name of fixed length, whatever the target's name: ".molframe-" and 12 letters
/// and digits from the system's random source (62 choices a letter, each as likely: bytes
/// from 248 up are passed over). One getrandom call a name; a std::random_device made for
/// each name cost more than writing a small result file.
std::string temporaryName() {
    static constexpr char letters[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    constexpr unsigned choices = sizeof letters - 1;
    constexpr unsigned usable = 256 / choices * choices;
    std::string name(temporaryPrefix);
    while (name.size() < temporaryLength) {
        std::array<unsigned char, 32> bytes{};
        const ssize_t got = ::getrandom(bytes.data(), bytes.size(), 0);
        if (got < 0 && errno != EINTR) throw std::system_error(errno, std::generic_category());
        for (ssize_t k = 0; k < got && name.size() < temporaryLength; ++k) {
            if (bytes[static_cast<std::size_t>(k)] < usable)
                name += letters[bytes[static_cast<std::size_t>(k)] % choices];
        }
    }
    return name;
}

/// True when the link leads through /proc, to an open descriptor (/dev/stdout, /dev/fd/1,
/// /proc/self/fd/1): a hop whose folder is in /proc. Such a link is a system's, not a file's.
bool leadsToOpenDescriptor(const fs::path& link) {
    fs::path current = link;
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

/// What may stand at the target: nothing, a regular file its owner may write (its mode kept in
/// `mode`), or a symbolic link to a regular file or to nothing that is not an open descriptor.
FileProblem checkTarget(const fs::path& target, mode_t& mode, bool& keepMode) {
    keepMode = false;
    struct stat status {};
    if (::lstat(target.c_str(), &status) != 0) {
        return errno == ENOENT ? FileProblem{} : FileProblem{errno, false};
    }
    if (S_ISDIR(status.st_mode)) return {EISDIR, false};
    if (S_ISREG(status.st_mode)) {
        // A file its owner may not write is not replaced behind his back.
        if (::access(target.c_str(), W_OK) != 0) return {errno, false};
        mode = status.st_mode & 07777;
        keepMode = true;
        return {};
    }
    if (!S_ISLNK(status.st_mode)) return {0, true};
    if (leadsToOpenDescriptor(target)) return {0, true};
    struct stat linked {};
    if (::stat(target.c_str(), &linked) == 0 && !S_ISREG(linked.st_mode)) return {0, true};
    return {};
}

}  // namespace

int writeAll(int fd, std::string_view text) {
    while (!text.empty()) {
        const ssize_t put = ::write(fd, text.data(), text.size());
        if (put < 0 && errno == EINTR) continue;
        if (put <= 0) return put < 0 ? errno : EIO;
        text.remove_prefix(static_cast<std::size_t>(put));
    }
    return 0;
}

PendingFile::PendingFile(fs::path target) : target_(std::move(target)) {
    mode_t mode = 0;
    bool keepMode = false;
    problem_ = checkTarget(target_, mode, keepMode);
    if (problem_) return;
    const fs::path folder = target_.has_parent_path() ? target_.parent_path() : fs::path(".");
    for (int attempt = 0; attempt < 100; ++attempt) {
        temporary_ = folder / temporaryName();
        // Created new (O_EXCL): a link planted at the name is never followed.
        fd_ =
            ::open(temporary_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd_ >= 0 || errno != EEXIST) break;
    }
    if (fd_ < 0) {
        problem_ = {errno, false};
        temporary_.clear();
        return;
    }
    if (keepMode && ::fchmod(fd_, mode) != 0) {
        problem_ = {errno, false};
        discard();
    }
}

PendingFile::~PendingFile() {
    discard();
}

FileProblem PendingFile::write(std::string_view text) {
    const FileProblem problem = append(text);
    if (fd_ >= 0 && ::close(std::exchange(fd_, -1)) != 0 && !problem) return {errno, false};
    return problem;
}

FileProblem PendingFile::append(std::string_view text) {
    if (problem_) return problem_;
    if (fd_ < 0) return {EBADF, false};
    return {writeAll(fd_, text), false};
}

FileProblem PendingFile::commit() {
    if (problem_) return problem_;
    if (fd_ >= 0 && ::close(std::exchange(fd_, -1)) != 0) return {errno, false};
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) return {errno, false};
    temporary_.clear();
    return {};
}

void PendingFile::discard() {
    if (fd_ >= 0) ::close(std::exchange(fd_, -1));
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
    temporary_.clear();
}

std::string cannotWriteText(const fs::path& path, const FileProblem& problem) {
    // A missing folder is named as such, not as a missing file.
    const fs::path folder = path.parent_path();
    std::error_code code;
    if (problem.error == ENOENT && !folder.empty() && !fs::exists(folder, code)) {
        return path.string() + ": cannot write: the folder " + folder.string() + " does not exist";
    }
    return path.string() + ": cannot write: " + problem.cause();
}

std::optional<std::string> writeFilesWhole(std::span<const FileText> files) {
    std::vector<std::unique_ptr<PendingFile>> pending;
    for (const FileText& file : files) {
        pending.push_back(std::make_unique<PendingFile>(file.path));
        if (const FileProblem problem = pending.back()->problem()) {
            return cannotWriteText(file.path, problem);
        }
        if (const FileProblem problem = pending.back()->write(file.text)) {
            return cannotWriteText(file.path, problem);
        }
    }
    for (const auto& file : pending) {
        if (const FileProblem problem = file->commit())
            return cannotWriteText(file->target(), problem);
    }
    return std::nullopt;
}

std::size_t removeLeftTemporaries(const fs::path& folder, const fs::path& keep) {
    std::size_t removed = 0;
    std::error_code code;
    for (fs::directory_iterator entry(folder, code), end; !code && entry != end;
         entry.increment(code)) {
        const std::string name = entry->path().filename().string();
        if (name.size() != temporaryLength || !name.starts_with(temporaryPrefix)) continue;
        if (!entry->is_regular_file(code) || entry->is_symlink(code)) continue;
        if (!keep.empty() && entry->path().filename() == keep.filename() &&
            fs::equivalent(entry->path(), keep, code)) {
            continue;
        }
        if (::unlink(entry->path().c_str()) == 0) ++removed;
    }
    return removed;
}

}  // namespace molframe
