/*
 * Supports tests that start the batch program as a separate process and stop it partway through. A
 * polling helper retries a condition every 10 ms for up to a minute. The structure class writes a
 * file that takes a worker a long time to process. The worker helpers read the process table under
 * /proc. A test first gets the single worker from onlyWorkerOf. It then waits in awaitWorkerOnIt
 * until that worker has used enough processor time to be on the slow structure.
 */
#include "batch/batch_program_support.hpp"

#include <unistd.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "support/scratch.hpp"

namespace molframe::test {

bool eventually(const std::function<bool()>& condition) {
    // The deadline is taken once from the steady clock, so changes to wall-clock time cannot
    // shorten or stretch the wait. The condition is always tried at least once, and one that
    // already holds returns true without sleeping.
    const auto end = std::chrono::steady_clock::now() + std::chrono::minutes(1);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return true;
}

SlowStructure::SlowStructure(const std::filesystem::path& path) {
    std::string cif =
        "data_slow\n_cell_length_a 10\n_cell_length_b 10\n_cell_length_c 10\n"
        "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 90\n"
        "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n"
        "_atom_site_fract_y\n_atom_site_fract_z\n";
    // Fractional step 0.012 in a 10 Å cell is 0.12 Å; index 39 gives 0.3 + 0.468 = 0.768, and
    // std::to_string writes six decimals, as "0.312000".
    const auto place = [](int step) { return std::to_string(0.3 + 0.012 * step); };
    int k = 0;
    // 40 × 40 × 38 = 60,800 sites; k gives each a label of its own, C0 to C60799.
    for (int i = 0; i < 40; ++i) {
        for (int j = 0; j < 40; ++j) {
            for (int l = 0; l < 38; ++l) {
                cif += "C" + std::to_string(k++) + " C " + place(i) + " " + place(j) + " " +
                       place(l) + "\n";
            }
        }
    }
    writeFile(path, cif);
}

bool SlowStructure::awaitWorkerOnIt(pid_t worker) {
    return eventually([worker] {
        std::ifstream stat("/proc/" + std::to_string(worker) + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), {});
        // The command name in parentheses may itself hold spaces or ')', so the fields are read
        // after the last ')'; the first of them is field 3.
        const std::size_t close = text.rfind(')');
        // A process that is gone, or a stat file that cannot be read, gives empty text and false,
        // so polling goes on.
        if (close == std::string::npos) return false;
        std::istringstream fields(text.substr(close + 2));
        std::string field;
        long ticks = 0;
        // Counting from field 3, fields 14 and 15 are user and system time in clock ticks; the
        // loop ends early if the line has fewer fields.
        for (int k = 3; k <= 15 && fields >> field; ++k) {
            if (k == 14 || k == 15) ticks += std::stol(field);  // utime, stime
        }
        // Needs a fifth of a second: with 100 ticks per second, 20 ticks or more.
        return ticks * 5 >= ::sysconf(_SC_CLK_TCK);
    });
}

pid_t onlyWorkerOf(pid_t batchPid) {
    std::vector<pid_t> workers;
    // The result of eventually is ignored; workers keeps the last list seen, which after a timeout
    // may hold none or several.
    eventually([&] {
        workers = childProcesses(batchPid);
        return workers.size() == 1;
    });
    return workers.size() == 1 ? workers[0] : -1;
}

}  // namespace molframe::test
