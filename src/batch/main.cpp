// molframe-batch: many structures at once, each imported and run by molframe's engine in one of
// its worker processes.
//   molframe-batch [-j N] [--kesp FILE] [--asymmetric-unit] [--legacy-frame] [--report]
//                  [--resume] [--progress] [-q] [--timeout SECONDS] [-o DIR]
//                  [--files-from LIST] INPUT...
//   molframe-batch --merge OUT SUMMARY.tsv...
#include <sys/ioctl.h>
#include <unistd.h>

#include <charconv>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "batch/batch_run.hpp"

namespace {

/// The width of the terminal standard output is, in characters: the terminal's own, else
/// $COLUMNS, else 80; 0 when standard output is no terminal (a file or a pipe gets every column).
std::size_t terminalWidth() {
    if (::isatty(STDOUT_FILENO) == 0) return 0;
    winsize size{};
    if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) return size.ws_col;
    if (const char* columns = std::getenv("COLUMNS")) {
        std::size_t width = 0;
        const char* end = columns + std::strlen(columns);
        if (std::from_chars(columns, end, width).ptr == end && width > 0) return width;
    }
    return 80;
}

}  // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return molframe::runBatchCommand(args, std::cout, std::cerr, ::isatty(STDERR_FILENO),
                                     terminalWidth());
}
