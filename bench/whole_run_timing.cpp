// Whole-process timing: molframe against the floor of starting any process (/bin/true) and of
// reading its two inputs (cat at.cif kesp.dat), run side by side in one folder.
//
// usage: whole_run_timing MOLFRAME FOLDER [ROUNDS]
// Each round runs the three commands once, in turn, so that the machine's drift touches all
// three alike; the medians and their ratios are printed.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

extern char** environ;

namespace {

/// Runs the program with its arguments, standard output to /dev/null; the wall time it took.
double runOnce(const std::vector<std::string>& command) {
    std::vector<char*> argv;
    for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    if (posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ) != 0) {
        std::fprintf(stderr, "whole_run_timing: cannot start %s\n", argv[0]);
        std::exit(2);
    }
    int status = 0;
    waitpid(child, &status, 0);
    const auto stop = std::chrono::steady_clock::now();
    posix_spawn_file_actions_destroy(&actions);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
        std::fprintf(stderr, "whole_run_timing: %s failed\n", argv[0]);
        std::exit(2);
    }
    return std::chrono::duration<double>(stop - start).count();
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: whole_run_timing MOLFRAME FOLDER [ROUNDS]\n");
        return 2;
    }
    const std::string molframe = argv[1];
    const int rounds = argc > 3 ? std::atoi(argv[3]) : 400;
    if (chdir(argv[2]) != 0) {
        std::fprintf(stderr, "whole_run_timing: cannot enter %s\n", argv[2]);
        return 2;
    }
    const std::vector<std::vector<std::string>> commands = {
        {"/bin/true"}, {"/bin/cat", "at.cif", "kesp.dat"}, {molframe}};
    std::vector<std::vector<double>> times(commands.size());
    for (int round = 0; round < rounds; ++round) {
        for (std::size_t k = 0; k < commands.size(); ++k) {
            times[k].push_back(runOnce(commands[k]));
        }
    }
    const double floor = median(times[0]);
    const char* names[] = {"/bin/true", "cat at.cif kesp.dat", "molframe"};
    std::printf("%-22s %12s %10s\n", "command", "median (us)", "x true");
    for (std::size_t k = 0; k < commands.size(); ++k) {
        const double m = median(times[k]);
        std::printf("%-22s %12.1f %10.2f\n", names[k], m * 1e6, m / floor);
    }
    std::printf("(%d rounds, medians)\n", rounds);
    return 0;
}
