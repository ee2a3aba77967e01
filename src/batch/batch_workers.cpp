#include "batch/batch_workers.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#include "system/output_file.hpp"

namespace molframe::tools {

namespace {

using Clock = std::chrono::steady_clock;

/// A message goes as its length in this many bytes, then its bytes.
constexpr std::size_t headerSize = sizeof(uint64_t);

/// A worker process as the caller sees it.
struct Worker {
    pid_t pid = -1;
    int jobs = -1;                   ///< writing end of the pipe that hands it job numbers
    int results = -1;                ///< reading end of the pipe its messages come through
    std::optional<std::size_t> job;  ///< the job it is on
    std::string received;            ///< what came of the job's message so far
    Clock::time_point deadline = Clock::time_point::max();
};

/// Writes all bytes; false when the other end is gone.
/// Reads exactly `size` bytes; false at the end of the pipe.
bool readAll(int fd, char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t got = ::read(fd, data, size);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return false;
        data += got;
        size -= static_cast<std::size_t>(got);
    }
    return true;
}

/// The worker's side: takes job numbers until the caller closes the pipe, sends each job's
/// message, and exits without the caller's exit handlers or buffered output.
[[noreturn]] void serveJobs(int jobs, int results,
                            const std::function<std::string(std::size_t)>& work) {
    const int devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (devNull >= 0) ::dup2(devNull, STDOUT_FILENO);
    uint64_t job = 0;
    while (readAll(jobs, reinterpret_cast<char*>(&job), sizeof job)) {
        try {
            const std::string message = work(static_cast<std::size_t>(job));
            const uint64_t size = message.size();
            const std::string_view header(reinterpret_cast<const char*>(&size), sizeof size);
            if (writeAll(results, header) != 0 || writeAll(results, message) != 0) {
                ::_exit(1);
            }
        } catch (...) {
            ::_exit(70);
        }
    }
    ::_exit(0);
}

/// How a process that was waited for ended, in words.
std::string endOf(int status) {
    if (WIFSIGNALED(status)) {
        return "ended by signal " + std::to_string(WTERMSIG(status)) + " (" +
               ::strsignal(WTERMSIG(status)) + ")";
    }
    return "ended with status " + std::to_string(WEXITSTATUS(status));
}

class WorkerPool {
  public:
    WorkerPool(const WorkerLimits& limits, StopSignals& signals,
               const std::function<std::string(std::size_t)>& work)
        : limits_(limits), signals_(signals), work_(work) {}
    ~WorkerPool() {
        for (Worker& worker : workers_) end(worker, true);
    }
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    /// Hands the job to an idle worker, starting one when there is room; false with the cause
    /// when no worker can take it (`cause` stays empty when all are busy).
    bool assign(std::size_t job, std::string& cause) {
        Worker* worker = idleWorker(cause);
        if (worker == nullptr) return false;
        const uint64_t number = job;
        const std::string_view bytes(reinterpret_cast<const char*>(&number), sizeof number);
        if (writeAll(worker->jobs, bytes) != 0) {
            // The worker died while idle: a fresh one takes the job.
            end(*worker, true);
            std::erase_if(workers_, [](const Worker& w) { return w.pid < 0; });
            worker = idleWorker(cause);
            if (worker == nullptr || writeAll(worker->jobs, bytes) != 0) {
                if (cause.empty()) cause = "the worker process is gone";
                return false;
            }
        }
        worker->job = job;
        worker->received.clear();
        worker->deadline =
            limits_.timeout ? Clock::now() + *limits_.timeout : Clock::time_point::max();
        return true;
    }

    bool busy() const {
        return std::any_of(workers_.begin(), workers_.end(), [](const Worker& w) { return w.job; });
    }

    bool hasRoom() const {
        return workers_.size() < static_cast<std::size_t>(limits_.processes) ||
               std::any_of(workers_.begin(), workers_.end(),
                           [](const Worker& w) { return !w.job; });
    }

    /// Waits until a stop signal comes, a worker sends or dies, or a deadline passes; hands over
    /// the jobs that ended.
    void wait(const std::function<void(std::size_t, JobOutcome)>& finished) {
        watched_.assign(1, {signals_.descriptor(), POLLIN, 0});
        for (const Worker& worker : workers_) watched_.push_back({worker.results, POLLIN, 0});
        if (::poll(watched_.data(), watched_.size(), millisecondsToDeadline()) < 0) return;
        const std::vector<pollfd>& watched = watched_;
        const Clock::time_point now = Clock::now();
        std::vector<std::pair<std::size_t, JobOutcome>> ended;
        for (std::size_t k = 0; k < workers_.size(); ++k) {
            Worker& worker = workers_[k];
            // What came in time counts, even when the deadline passed while it came.
            if (watched[k + 1].revents != 0) receive(worker, ended);
            if (worker.pid >= 0 && worker.job && now >= worker.deadline) {
                ended.emplace_back(*worker.job, JobOutcome{JobEnd::timedOut, "", ""});
                end(worker, true);
            }
        }
        std::erase_if(workers_, [](const Worker& w) { return w.pid < 0; });
        for (auto& [job, outcome] : ended) finished(job, std::move(outcome));
    }

    /// Kills every worker and hands over their jobs as stopped.
    void stopAll(const std::function<void(std::size_t, JobOutcome)>& finished) {
        for (Worker& worker : workers_) ::kill(worker.pid, SIGKILL);
        std::vector<std::size_t> stopped;
        for (Worker& worker : workers_) {
            if (worker.job) stopped.push_back(*worker.job);
            end(worker, false);
        }
        workers_.clear();
        for (const std::size_t job : stopped) finished(job, {JobEnd::stopped, "", ""});
    }

    /// Lets every worker go: no more jobs, each exits.
    void close() {
        for (Worker& worker : workers_) end(worker, false);
        workers_.clear();
    }

  private:
    Worker* idleWorker(std::string& cause) {
        for (Worker& worker : workers_) {
            if (!worker.job) return &worker;
        }
        if (workers_.size() >= static_cast<std::size_t>(limits_.processes)) return nullptr;
        return start(cause);
    }

    /// Forks a new worker; nullptr with the cause when the system gives no process.
    Worker* start(std::string& cause) {
        int jobs[2];
        int results[2];
        if (::pipe2(jobs, O_CLOEXEC) != 0) {
            cause = std::strerror(errno);
            return nullptr;
        }
        if (::pipe2(results, O_CLOEXEC) != 0) {
            cause = std::strerror(errno);
            ::close(jobs[0]);
            ::close(jobs[1]);
            return nullptr;
        }
        const pid_t parent = ::getpid();
        pid_t pid = -1;
        {
            const BlockedStopSignals blocked;
            pid = ::fork();
            if (pid == 0) detachFromStopSignals(parent);
        }
        if (pid == 0) {
            // Another worker's job pipe left open here would keep that worker waiting forever.
            for (const Worker& other : workers_) {
                ::close(other.jobs);
                ::close(other.results);
            }
            ::close(signals_.descriptor());
            ::close(jobs[1]);
            ::close(results[0]);
            serveJobs(jobs[0], results[1], work_);
        }
        const int error = errno;
        ::close(jobs[0]);
        ::close(results[1]);
        if (pid < 0) {
            ::close(jobs[1]);
            ::close(results[0]);
            cause = std::strerror(error);
            return nullptr;
        }
        ::fcntl(results[0], F_SETFL, ::fcntl(results[0], F_GETFL) | O_NONBLOCK);
        workers_.push_back({pid, jobs[1], results[0], std::nullopt, "", Clock::time_point::max()});
        return &workers_.back();
    }

    /// Takes what the worker sent; a whole message ends its job, the end of the pipe ends the
    /// worker (and its job, if it had one, as died).
    void receive(Worker& worker, std::vector<std::pair<std::size_t, JobOutcome>>& ended) {
        char buffer[65536];
        bool pipeEnded = false;
        while (true) {
            const ssize_t got = ::read(worker.results, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR) continue;
            if (got < 0) break;  // nothing more for now
            if (got == 0) {
                pipeEnded = true;
                break;
            }
            worker.received.append(buffer, static_cast<std::size_t>(got));
            // A read short of the buffer took what there was; poll says when there is more or
            // the pipe ended, which saves a read per message.
            if (static_cast<std::size_t>(got) < sizeof buffer) break;
        }
        uint64_t size = 0;
        if (worker.job && worker.received.size() >= headerSize) {
            std::memcpy(&size, worker.received.data(), headerSize);
            if (worker.received.size() - headerSize >= size) {
                ended.emplace_back(
                    *worker.job,
                    JobOutcome{JobEnd::sent, worker.received.substr(headerSize, size), ""});
                worker.job.reset();
                worker.received.clear();
                worker.deadline = Clock::time_point::max();
            }
        }
        if (!pipeEnded) return;
        const std::string how = end(worker, false);
        if (worker.job) ended.emplace_back(*worker.job, JobOutcome{JobEnd::died, "", how});
    }

    /// Ends the worker: closes its pipes (it then exits by itself), kills it first when asked,
    /// and waits for it. How it ended, in words.
    std::string end(Worker& worker, bool killFirst) {
        if (worker.pid < 0) return "";
        if (killFirst) ::kill(worker.pid, SIGKILL);
        ::close(std::exchange(worker.jobs, -1));
        ::close(std::exchange(worker.results, -1));
        int status = 0;
        while (::waitpid(worker.pid, &status, 0) < 0 && errno == EINTR) {
        }
        worker.pid = -1;
        return endOf(status);
    }

    int millisecondsToDeadline() const {
        Clock::time_point first = Clock::time_point::max();
        for (const Worker& worker : workers_) first = std::min(first, worker.deadline);
        if (first == Clock::time_point::max()) return -1;
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(first - Clock::now()).count();
        return static_cast<int>(std::clamp<decltype(left)>(left, 0, 1 << 30));
    }

    const WorkerLimits& limits_;
    StopSignals& signals_;
    const std::function<std::string(std::size_t)>& work_;
    std::vector<Worker> workers_;
    std::vector<pollfd> watched_;  ///< kept from wait to wait: no allocation per message
};

}  // namespace

int runInWorkers(std::size_t count, const WorkerLimits& limits, StopSignals& signals,
                 const std::function<std::string(std::size_t)>& work,
                 const std::function<void(std::size_t, JobOutcome)>& finished) {
    WorkerPool pool(limits, signals, work);
    std::size_t next = 0;
    while (signals.received() == 0) {
        std::string cause;
        while (next < count && pool.hasRoom() && pool.assign(next, cause)) ++next;
        // With no worker busy, a job that none can take has died before it began.
        if (next < count && !pool.busy() && !cause.empty()) {
            finished(next++, {JobEnd::died, "", "cannot start a worker process: " + cause});
            continue;
        }
        if (!pool.busy()) break;
        pool.wait(finished);
    }
    const int signal = signals.received();
    if (signal != 0) {
        pool.stopAll(finished);
        for (; next < count; ++next) finished(next, {});
    } else {
        pool.close();
    }
    return signal;
}

}  // namespace molframe::tools
