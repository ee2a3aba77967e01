// Stop signals: SIGINT, SIGTERM and SIGHUP caught as bytes on a pipe, so that a run or a loop
// waiting on files can see them and wind down in order (its temporary files removed) instead
// of dying on the spot. molframe and molframe-batch hold them the same way.
#pragma once

#include <sys/types.h>

#include <array>
#include <csignal>
#include <string>

namespace molframe {

/// The signals that ask a batch to stop.
inline constexpr std::array<int, 3> stopSignalNumbers = {SIGINT, SIGTERM, SIGHUP};

/// While it lives, the stop signals write their number to a pipe instead of ending the
/// process (a signal ignored before, as under nohup, stays ignored), and SIGPIPE and SIGXFSZ
/// are ignored (a closed output or a file-size limit then shows as a write error). The
/// dispositions before it are restored when it ends. One at a time.
class StopSignals {
  public:
    StopSignals();
    ~StopSignals();
    StopSignals(const StopSignals&) = delete;
    StopSignals& operator=(const StopSignals&) = delete;

    /// The pipe's reading end: readable once a stop signal came.
    int descriptor() const { return pipe_[0]; }
    /// The first stop signal that came, or 0; reads what the pipe holds.
    int received();
    /// Restores the dispositions before the hold (as its end does) and, when a stop signal
    /// came, raises it again so that it acts as it would have: the process ends by it, once
    /// its files are cleared up.
    void release();

  private:
    std::array<int, 2> pipe_{-1, -1};
    int first_ = 0;
    bool restored_ = false;
    void restore();
    std::array<struct sigaction, stopSignalNumbers.size() + 2> previous_{};
};

/// "SIGINT", "SIGTERM", "SIGHUP", or "signal N".
std::string signalName(int signal);

/// The signals blocked for the current thread while it lives (between a fork and the child's
/// own dispositions, a stop signal must not run the parent's handler in the child).
class BlockedStopSignals {
  public:
    BlockedStopSignals();
    ~BlockedStopSignals();
    BlockedStopSignals(const BlockedStopSignals&) = delete;
    BlockedStopSignals& operator=(const BlockedStopSignals&) = delete;

  private:
    sigset_t previous_{};
};

/// In a child process of `parent`: the stop signals ignored (the parent decides when it ends)
/// and the child killed when the parent dies; a child whose parent is gone already exits.
void detachFromStopSignals(pid_t parent);

}  // namespace molframe
