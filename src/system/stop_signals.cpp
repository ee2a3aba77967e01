/*
 * Installs a handler that turns SIGINT, SIGTERM and SIGHUP into one byte each on a non-blocking
 * pipe, so the rest of the program can poll descriptor() or call received() instead of dying. The
 * handler reaches the pipe only through the file-scope signalPipe, which is why one StopSignals
 * lives at a time. The earlier dispositions sit in previous_ until restore() puts them back; that
 * happens once, from release() or the destructor. BlockedStopSignals and detachFromStopSignals
 * cover the moments around a fork.
 */
#include "system/stop_signals.hpp"

#include <fcntl.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <cerrno>
#include <stdexcept>

namespace molframe {

namespace {

/// The writing end of the live StopSignals' pipe, for the handler.
volatile sig_atomic_t signalPipe = -1;

// Only write(2), which may be called from a handler, is used. errno is saved and put back so the
// interrupted code still sees its own value.
extern "C" void noteStopSignal(int signal) {
    const int savedErrno = errno;
    const unsigned char byte = static_cast<unsigned char>(signal);
    // A full pipe already holds a signal: nothing is lost by dropping this one.
    [[maybe_unused]] const ssize_t put = ::write(signalPipe, &byte, 1);
    errno = savedErrno;
}

sigset_t stopSignalSet() {
    sigset_t set;
    sigemptyset(&set);
    for (const int signal : stopSignalNumbers) sigaddset(&set, signal);
    return set;
}

}  // namespace

StopSignals::StopSignals() {
    // O_NONBLOCK means the handler never blocks on a full pipe, and the read loop in received()
    // stops once the pipe is empty. O_CLOEXEC keeps the pipe out of programs that are exec'd.
    if (::pipe2(pipe_.data(), O_CLOEXEC | O_NONBLOCK) != 0) {
        throw std::runtime_error("cannot make a pipe for the stop signals");
    }
    // This is set before any handler is installed, so a signal that arrives at once still finds
    // the pipe.
    signalPipe = pipe_[1];
    struct sigaction action {};
    action.sa_handler = noteStopSignal;
    sigemptyset(&action.sa_mask);
    // SA_RESTART resumes interrupted slow calls instead of failing them with EINTR.
    action.sa_flags = SA_RESTART;
    for (std::size_t k = 0; k < stopSignalNumbers.size(); ++k) {
        ::sigaction(stopSignalNumbers[k], nullptr, &previous_[k]);
        // previous_[k] still holds SIG_IGN here, so restore() writes the same disposition back.
        if (previous_[k].sa_handler == SIG_IGN) continue;
        ::sigaction(stopSignalNumbers[k], &action, nullptr);
    }
    // The two slots after the stop signals hold SIGPIPE and then SIGXFSZ; restore() uses the same
    // indices.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    ::sigaction(SIGPIPE, &ignore, &previous_[stopSignalNumbers.size()]);
    ::sigaction(SIGXFSZ, &ignore, &previous_[stopSignalNumbers.size() + 1]);
}

StopSignals::~StopSignals() {
    restore();
    ::close(pipe_[0]);
    ::close(pipe_[1]);
}

void StopSignals::release() {
    restore();
    // The signal is raised after restore(), so the earlier disposition (usually ending the
    // process) acts on it.
    if (const int signal = received()) ::raise(signal);
}

void StopSignals::restore() {
    // This makes restore() run once when release() is followed by the destructor.
    if (restored_) return;
    restored_ = true;
    for (std::size_t k = 0; k < stopSignalNumbers.size(); ++k) {
        ::sigaction(stopSignalNumbers[k], &previous_[k], nullptr);
    }
    ::sigaction(SIGPIPE, &previous_[stopSignalNumbers.size()], nullptr);
    ::sigaction(SIGXFSZ, &previous_[stopSignalNumbers.size() + 1], nullptr);
    signalPipe = -1;
}

int StopSignals::received() {
    unsigned char byte = 0;
    // All the bytes are drained, but first_ keeps the earliest signal across calls: SIGTERM and
    // then SIGINT gives 15 every time.
    while (::read(pipe_[0], &byte, 1) == 1) {
        if (first_ == 0) first_ = byte;
    }
    return first_;
}

std::string signalName(int signal) {
    switch (signal) {
        case SIGINT:
            return "SIGINT";
        case SIGTERM:
            return "SIGTERM";
        case SIGHUP:
            return "SIGHUP";
        default:
            return "signal " + std::to_string(signal);
    }
}

BlockedStopSignals::BlockedStopSignals() {
    const sigset_t set = stopSignalSet();
    ::pthread_sigmask(SIG_BLOCK, &set, &previous_);
}

BlockedStopSignals::~BlockedStopSignals() {
    ::pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
}

void detachFromStopSignals(pid_t parent) {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    // The signals are ignored before PR_SET_PDEATHSIG is set.
    for (const int signal : stopSignalNumbers) ::sigaction(signal, &ignore, nullptr);
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The parent may have died before the request: then nobody waits for this child.
    if (::getppid() != parent) ::_exit(1);
}

}  // namespace molframe
