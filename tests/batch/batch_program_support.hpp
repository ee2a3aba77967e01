// Test support for molframe-batch run as a program: a structure that keeps a worker busy, and
// the worker found at work on it, so that a test can stop, kill or hold a batch in the middle.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <functional>

namespace molframe::test {

/// Waits, at most a minute, until the condition holds (looked at every 10 ms).
bool eventually(const std::function<bool()>& condition);

/// A structure whose molecules take seconds to grow: 60,800 carbon sites 0.12 Å apart on a
/// grid, each an atom of its own and within bonding distance of some 17,000 others, every such
/// pair compared. Every other structure of these tests takes milliseconds of processor time,
/// so a worker that has spent a fifth of a second of it is on this one, however busy the
/// machine.
class SlowStructure {
  public:
    explicit SlowStructure(const std::filesystem::path& path);

    /// Waits until the worker has spent a fifth of a second of processor time; false when it
    /// has not within a minute.
    static bool awaitWorkerOnIt(pid_t worker);
};

/// The one worker process of a batch run with -j 1, once it is there; -1 when none came
/// within a minute.
pid_t onlyWorkerOf(pid_t batchPid);

}  // namespace molframe::test
