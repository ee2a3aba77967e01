// Batch workers: jobs run in worker processes forked from the caller (no exec), so that a
// crash, a hang or a runaway of one job's code cannot touch the other jobs or the caller that
// collects them. A worker is handed several jobs at once, as many as keep it busy for a while,
// runs them in order and sends each job's message as soon as it is done; one that dies or is
// ended at the time limit is replaced, and the jobs it had not begun go to the others.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "system/stop_signals.hpp"

namespace molframe {

/// How a job ended.
enum class JobEnd {
    sent,        ///< its worker sent the whole message
    died,        ///< its worker died before (by a signal, or exiting)
    timedOut,    ///< its worker was ended at the time limit
    stopped,     ///< its worker was ended because a stop signal came
    notStarted,  ///< a stop signal came before it started
};

/// How a job ended and, when it was sent, its message.
struct JobOutcome {
    JobEnd end = JobEnd::notStarted;
    std::string message;  ///< the whole message, for sent
    std::string how;      ///< for died: "ended by signal 11 (Segmentation fault)", ...
};

/// How many workers at once, and how long one job may take.
struct WorkerLimits {
    int32_t processes = 1;
    std::optional<std::chrono::milliseconds> timeout;  ///< none: no limit
};

/// Runs work(k) for k = 0 to count - 1 in at most limits.processes worker processes forked from
/// this one, and gives every job's outcome to finished(k, outcome) in this process as it comes:
/// every job exactly once. What work returns is the job's message; a worker's standard output
/// goes to /dev/null. A job still running at the time limit (counted from when the caller took
/// the message before it, to within a few tens of milliseconds) has its worker killed. While
/// every worker has jobs waiting, the caller lets their messages gather for up to 50 ms between
/// wakes, so that its own work per job stays small however many workers there are. When a stop
/// signal comes, no job is started any more, the workers are killed, and the jobs not done are
/// finished as stopped (those running) or not started; the signal's number comes back, else 0.
/// The caller must be its process's only thread; no worker outlives the call or the caller.
int runInWorkers(std::size_t count, const WorkerLimits& limits, StopSignals& signals,
                 const std::function<std::string(std::size_t)>& work,
                 const std::function<void(std::size_t, JobOutcome)>& finished);

}  // namespace molframe
