#include "system/input_file.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace molframe {

namespace {

/// Closes a descriptor on every way out.
struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0) ::close(fd);
    }
};

}  // namespace

std::optional<std::string> readInputFile(const std::string& path, FileProblem& problem,
                                         InputStage& stage) {
    stage = InputStage::open;
    // Non-blocking, so that opening a FIFO cannot hang the caller; it is refused below.
    const Descriptor file{::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY)};
    if (file.fd < 0) {
        problem = {errno, false};
        return std::nullopt;
    }
    struct stat status {};
    if (::fstat(file.fd, &status) != 0) {
        problem = {errno, false};
        return std::nullopt;
    }
    if (!S_ISREG(status.st_mode)) {
        problem = {S_ISDIR(status.st_mode) ? EISDIR : 0, true};
        return std::nullopt;
    }
    stage = InputStage::read;
    // Read straight into the text, sized by the file (and grown should the file grow).
    std::string text(static_cast<std::size_t>(status.st_size) + 1, '\0');
    std::size_t size = 0;
    while (true) {
        if (size == text.size()) text.resize(2 * text.size());
        const ssize_t got = ::read(file.fd, text.data() + size, text.size() - size);
        if (got == 0) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            problem = {errno, false};
            return std::nullopt;
        }
        size += static_cast<std::size_t>(got);
    }
    text.resize(size);
    return text;
}

std::optional<std::string> readInputFile(const std::string& path, std::string& message) {
    FileProblem problem;
    InputStage stage{};
    std::optional<std::string> text = readInputFile(path, problem, stage);
    if (!text) message = path + ": cannot read: " + problem.cause();
    return text;
}

}  // namespace molframe
