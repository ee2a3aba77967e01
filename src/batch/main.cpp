// molframe-batch: many structures at once, each imported and run by molframe's engine in one of
// its worker processes.
//   molframe-batch [-j N] [--kesp FILE] [--molecules] [--legacy-frame] [--report] [--resume]
//                  [--progress]
//                  [--timeout SECONDS] [-o DIR] INPUT.cif...
//   molframe-batch --merge OUT SUMMARY.tsv...
#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "batch/batch_run.hpp"

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
    return molframe::runBatchCommand(args, std::cout, std::cerr, ::isatty(STDERR_FILENO));
}
