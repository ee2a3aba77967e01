/*
 * Runs test programs as child processes with posix_spawn and finds programs beside the test
 * executable or on PATH. startProgram records file actions and spawns the program: the folder
 * change, standard input from /dev/null, and standard output and error into truncated files.
 * waitForProgram reaps the child and turns its status into an outcome, and runProgram chains the
 * two. A StartedProgram with pid -1 carries its start problem into the outcome, so a caller can
 * wait on any result of startProgram.
 */
#include "support/child_process.hpp"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

extern char** environ;

namespace molframe {

namespace fs = std::filesystem;

namespace {

/// posix_spawn's file actions, released when done.
struct FileActions {
    posix_spawn_file_actions_t actions;
    FileActions() { posix_spawn_file_actions_init(&actions); }
    ~FileActions() { posix_spawn_file_actions_destroy(&actions); }
    // Copying is deleted so the actions are destroyed exactly once.
    FileActions(const FileActions&) = delete;
    FileActions& operator=(const FileActions&) = delete;
};

/// Opens the path (or /dev/null) as descriptor fd of the child.
int redirect(FileActions& files, int fd, const fs::path& path, int flags) {
    const char* name = path.empty() ? "/dev/null" : path.c_str();
    // Mode 0644 only matters when O_CREAT makes a new file.
    return posix_spawn_file_actions_addopen(&files.actions, fd, name, flags, 0644);
}

bool isExecutable(const fs::path& path) {
    std::error_code code;
    return fs::is_regular_file(path, code) && ::access(path.c_str(), X_OK) == 0;
}

}  // namespace

StartedProgram startProgram(const ProgramCall& call) {
    StartedProgram started;
    FileActions files;
    constexpr int writeFlags = O_WRONLY | O_CREAT | O_TRUNC;
    int error = 0;
    // A working directory is entered first, so that relative output paths lie within it.
    if (!call.workingDirectory.empty()) {
        // Each later step runs only while error is still 0, so the first failing action is the one
        // reported.
        error = posix_spawn_file_actions_addchdir_np(&files.actions, call.workingDirectory.c_str());
    }
    if (error == 0) error = redirect(files, STDIN_FILENO, {}, O_RDONLY);
    if (error == 0) error = redirect(files, STDOUT_FILENO, call.standardOutput, writeFlags);
    if (error == 0) error = redirect(files, STDERR_FILENO, call.standardError, writeFlags);

    // The program is found before the child changes its folder.
    std::error_code absoluteError;
    // The child enters its folder before running, so a relative program path must be made absolute
    // against the parent's folder first.
    started.name = fs::absolute(call.program, absoluteError).string();
    // argv needs non-const char*, so the arguments are copied; args and started.name must outlive
    // posix_spawn.
    std::vector<std::string> args = call.args;
    std::vector<char*> argv;
    argv.push_back(started.name.data());
    for (std::string& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);

    pid_t child = 0;
    if (error == 0) {
        // The child gets the parent's environment as it is.
        error = posix_spawn(&child, started.name.c_str(), &files.actions, nullptr, argv.data(),
                            environ);
    }
    // posix_spawn returns its error number rather than setting errno.
    if (error != 0) {
        started.problem = "cannot run " + started.name + ": " + std::strerror(error);
        return started;
    }
    started.pid = child;
    return started;
}

ProgramOutcome waitForProgram(const StartedProgram& started) {
    ProgramOutcome outcome;
    if (started.pid < 0) {
        outcome.problem = started.problem;
        return outcome;
    }
    int status = 0;
    while (::waitpid(started.pid, &status, 0) < 0) {
        if (errno == EINTR) continue;
        outcome.problem = "cannot wait for " + started.name + ": " + std::strerror(errno);
        return outcome;
    }
    outcome.started = true;
    if (WIFEXITED(status)) {
        outcome.exitStatus = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        // After a signal, started is true but exitStatus stays -1, so succeeded() is false.
        outcome.problem = started.name + " ended by signal " + std::to_string(WTERMSIG(status));
    }
    return outcome;
}

ProgramOutcome runProgram(const ProgramCall& call) {
    return waitForProgram(startProgram(call));
}

fs::path ownDirectory() {
    std::error_code code;
    const fs::path self = fs::read_symlink("/proc/self/exe", code);
    return code ? fs::path() : self.parent_path();
}

fs::path findCompanion(std::string_view name) {
    const fs::path own = ownDirectory();
    // A program beside the running executable wins over any on PATH.
    if (!own.empty() && isExecutable(own / name)) return own / name;
    const char* path = std::getenv("PATH");
    std::string_view dirs = path != nullptr ? path : "";
    while (!dirs.empty()) {
        const std::size_t colon = dirs.find(':');
        const std::string_view dir = dirs.substr(0, colon);
        dirs = colon == std::string_view::npos ? std::string_view() : dirs.substr(colon + 1);
        // An empty PATH entry means the current folder: "/usr/bin::/bin" tries /usr/bin, ., then
        // /bin.
        const fs::path candidate = fs::path(dir.empty() ? "." : dir) / name;
        if (isExecutable(candidate)) return candidate;
    }
    return {};
}

}  // namespace molframe
