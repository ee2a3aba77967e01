#include "batch/batch_workers.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <deque>
#include <string_view>
#include <utility>
#include <vector>

#include "system/output_file.hpp"

namespace molframe {

namespace {

using Clock = std::chrono::steady_clock;

/// A message goes as its length in this many bytes, then its bytes.
constexpr std::size_t headerSize = sizeof(uint64_t);

/// The most jobs handed to a worker at once: 256 numbers of 8 bytes, less than PIPE_BUF, so a
/// hand-out reaches the worker whole.
constexpr std::size_t largestHandOut = 256;

/// A hand-out is sized to keep its worker busy about this long, so that the caller wakes a few
/// times per hand-out and not once per job.
constexpr Clock::duration handOutSpan = std::chrono::milliseconds(30);

/// The longest the caller lets messages gather before it takes them, while every busy worker
/// has jobs waiting behind the one it runs.
constexpr Clock::duration longestGathering = std::chrono::milliseconds(50);

/// What a results pipe is asked to hold, so that a worker seldom waits for the caller to read
/// (the system may give less).
constexpr int resultsPipeBytes = 1 << 20;

/// A worker process as the caller sees it.
struct Worker {
    pid_t pid = -1;
    int jobs = -1;                  ///< writing end of the pipe that hands it job numbers
    int results = -1;               ///< reading end of the pipe its messages come through
    std::deque<std::size_t> queue;  ///< the jobs handed to it, in order; the first one runs
    std::string received;           ///< what came of the running job's message so far
    Clock::time_point deadline = Clock::time_point::max();  ///< of the running job
    Clock::time_point since;  ///< when the messages it sent last were taken, or it got work
};

/// Reads up to `size` bytes, at least one; 0 at the end of the pipe.
std::size_t readSome(int fd, char* data, std::size_t size) {
    while (true) {
        const ssize_t got = ::read(fd, data, size);
        if (got < 0 && errno == EINTR) continue;
        return got <= 0 ? 0 : static_cast<std::size_t>(got);
    }
}

/// The worker's side: takes job numbers until the caller closes the pipe, sends each job's
/// message as soon as the job is done, and exits without the caller's exit handlers or
/// buffered output.
[[noreturn]] void serveJobs(int jobs, int results,
                            const std::function<std::string(std::size_t)>& work) {
    const int devNull = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (devNull >= 0) ::dup2(devNull, STDOUT_FILENO);
    char numbers[largestHandOut * sizeof(uint64_t)];
    std::size_t held = 0;  // bytes of `numbers` not taken yet
    std::string framed;
    while (true) {
        const std::size_t got = readSome(jobs, numbers + held, sizeof numbers - held);
        if (got == 0) break;
        held += got;
        std::size_t taken = 0;
        for (; held - taken >= sizeof(uint64_t); taken += sizeof(uint64_t)) {
            uint64_t job = 0;
            std::memcpy(&job, numbers + taken, sizeof job);
            try {
                const std::string message = work(static_cast<std::size_t>(job));
                const uint64_t size = message.size();
                framed.assign(reinterpret_cast<const char*>(&size), sizeof size);
                framed += message;
                if (writeAll(results, framed) != 0) ::_exit(1);
            } catch (...) {
                ::_exit(70);
            }
        }
        held -= taken;
        std::memmove(numbers, numbers + taken, held);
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

/// The jobs not handed out yet: those given back by a worker that ended first, then the rest
/// in order.
class JobSource {
  public:
    explicit JobSource(std::size_t count) : count_(count) {}
    bool empty() const { return givenBack_.empty() && next_ == count_; }
    std::size_t left() const { return givenBack_.size() + (count_ - next_); }
    std::size_t take() {
        if (givenBack_.empty()) return next_++;
        const std::size_t job = givenBack_.front();
        givenBack_.pop_front();
        return job;
    }
    /// Puts jobs back in front, to be handed out first, in the order given.
    void giveBack(std::deque<std::size_t>::const_iterator first,
                  std::deque<std::size_t>::const_iterator last) {
        givenBack_.insert(givenBack_.begin(), first, last);
    }

  private:
    std::size_t count_;
    std::size_t next_ = 0;
    std::deque<std::size_t> givenBack_;
};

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

    /// Hands jobs to every worker whose queue runs low, starting workers while there is room;
    /// `cause` says why no worker could be started, when none could.
    void handOut(JobSource& source, std::string& cause) {
        for (Worker& worker : workers_) {
            if (source.empty()) break;
            // A worker that died while idle has nothing to report: it is replaced.
            if (worker.queue.size() <= lowWater() && !give(worker, source) &&
                worker.queue.empty()) {
                end(worker, true);
            }
        }
        std::erase_if(workers_, [](const Worker& w) { return w.pid < 0; });
        while (!source.empty() && workers_.size() < static_cast<std::size_t>(limits_.processes)) {
            Worker* worker = start(cause);
            if (worker == nullptr) break;
            if (!give(*worker, source)) {
                end(*worker, true);
                workers_.pop_back();
                cause = "the worker process is gone";
                break;
            }
        }
    }

    bool busy() const {
        return std::any_of(workers_.begin(), workers_.end(),
                           [](const Worker& w) { return !w.queue.empty(); });
    }

    /// Waits until a stop signal comes, a worker sends or dies, or a deadline passes; hands over
    /// the jobs that ended and gives back those queued behind a job whose worker ended.
    void wait(JobSource& source, const std::function<void(std::size_t, JobOutcome)>& finished) {
        gather();
        watched_.assign(1, {signals_.descriptor(), POLLIN, 0});
        for (const Worker& worker : workers_) watched_.push_back({worker.results, POLLIN, 0});
        if (::poll(watched_.data(), watched_.size(), millisecondsTo(firstDeadline())) < 0) return;
        const Clock::time_point now = Clock::now();
        std::vector<std::pair<std::size_t, JobOutcome>> ended;
        for (std::size_t k = 0; k < workers_.size(); ++k) {
            Worker& worker = workers_[k];
            // What came in time counts, even when the deadline passed while it came.
            if (watched_[k + 1].revents != 0) receive(worker, now, source, ended);
            if (worker.pid >= 0 && !worker.queue.empty() && now >= worker.deadline) {
                ended.emplace_back(worker.queue.front(), JobOutcome{JobEnd::timedOut, "", ""});
                source.giveBack(worker.queue.begin() + 1, worker.queue.end());
                worker.queue.clear();
                end(worker, true);
            }
        }
        std::erase_if(workers_, [](const Worker& w) { return w.pid < 0; });
        for (auto& [job, outcome] : ended) finished(job, std::move(outcome));
    }

    /// Kills every worker and hands over the jobs whose whole message came before it died as
    /// sent, the job it was running then as stopped, the jobs queued behind as not started.
    /// What a worker sent before the stop counts however late the caller reads it, so that the
    /// outcome does not depend on when the caller woke.
    void stopAll(const std::function<void(std::size_t, JobOutcome)>& finished) {
        for (Worker& worker : workers_) ::kill(worker.pid, SIGKILL);
        std::vector<std::pair<std::size_t, JobOutcome>> ended;
        for (Worker& worker : workers_) {
            reap(worker);
            // The writing end died with the worker: the pipe holds what it sent, then ends.
            readToEnd(worker);
            takeMessages(worker, ended);
            for (std::size_t k = 0; k < worker.queue.size(); ++k) {
                ended.emplace_back(
                    worker.queue[k],
                    JobOutcome{k == 0 ? JobEnd::stopped : JobEnd::notStarted, "", ""});
            }
            worker.queue.clear();
            ::close(std::exchange(worker.jobs, -1));
            ::close(std::exchange(worker.results, -1));
        }
        workers_.clear();
        for (auto& [job, outcome] : ended) finished(job, std::move(outcome));
    }

    /// Lets every worker go: no more jobs, each exits.
    void close() {
        for (Worker& worker : workers_) end(worker, false);
        workers_.clear();
    }

  private:
    /// A worker with this many jobs or fewer gets more: enough left that it does not wait for
    /// the caller to notice.
    std::size_t lowWater() const { return std::max<std::size_t>(1, handOutSize_ / 4); }

    /// Hands the worker as many jobs as fit the time a hand-out should last, no more than a fair
    /// share of what is left (the workers then end together), at least one.
    /// False when the worker is gone (the jobs stay in `source`).
    bool give(Worker& worker, JobSource& source) {
        const std::size_t fairShare =
            source.left() / (2 * static_cast<std::size_t>(std::max(limits_.processes, 1)));
        const std::size_t count = std::clamp<std::size_t>(std::min(handOutSize_, fairShare), 1,
                                                          std::min(largestHandOut, source.left()));
        uint64_t numbers[largestHandOut];
        std::deque<std::size_t> given;
        for (std::size_t k = 0; k < count; ++k) {
            given.push_back(source.take());
            numbers[k] = given.back();
        }
        const std::string_view bytes(reinterpret_cast<const char*>(numbers),
                                     count * sizeof(uint64_t));
        if (writeAll(worker.jobs, bytes) != 0) {
            // The worker is gone: the end of its results pipe tells what became of its jobs.
            source.giveBack(given.begin(), given.end());
            return false;
        }
        const Clock::time_point now = Clock::now();
        if (worker.queue.empty()) startRunning(worker, now);
        worker.queue.insert(worker.queue.end(), given.begin(), given.end());
        return true;
    }

    void startRunning(Worker& worker, Clock::time_point now) const {
        worker.since = now;
        worker.deadline = limits_.timeout ? now + *limits_.timeout : Clock::time_point::max();
    }

    /// While every busy worker has jobs waiting behind the one it runs, lets their messages
    /// gather for a while (waking only for a stop signal), so that one wake takes several: the
    /// caller's work per job then shrinks as the workers grow in number.
    void gather() {
        if (jobTime_ <= Clock::duration::zero()) return;
        std::size_t fewestWaiting = largestHandOut;
        for (const Worker& worker : workers_) {
            if (!worker.queue.empty())
                fewestWaiting = std::min(fewestWaiting, worker.queue.size() - 1);
        }
        if (fewestWaiting == 0 || fewestWaiting == largestHandOut) return;
        const Clock::duration span =
            std::min({longestGathering, jobTime_ * static_cast<int64_t>(fewestWaiting) / 4,
                      firstDeadline() - Clock::now()});
        if (span < std::chrono::milliseconds(1)) return;
        pollfd stop{signals_.descriptor(), POLLIN, 0};
        ::poll(&stop, 1, millisecondsTo(Clock::now() + span));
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
        ::fcntl(results[0], F_SETPIPE_SZ, resultsPipeBytes);  // less is fine
        Worker worker;
        worker.pid = pid;
        worker.jobs = jobs[1];
        worker.results = results[0];
        workers_.push_back(std::move(worker));
        return &workers_.back();
    }

    /// Takes what the worker sent: each whole message ends its running job, and the next one
    /// queued starts; the end of the pipe ends the worker, its running job as died and the jobs
    /// behind it given back.
    void receive(Worker& worker, Clock::time_point now, JobSource& source,
                 std::vector<std::pair<std::size_t, JobOutcome>>& ended) {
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
            // the pipe ended, which saves a read per wake.
            if (static_cast<std::size_t>(got) < sizeof buffer) break;
        }
        const std::size_t messages = takeMessages(worker, ended);
        if (messages > 0) {
            noteJobTime((now - worker.since) / static_cast<int64_t>(messages));
            startRunning(worker, now);
            if (worker.queue.empty()) worker.deadline = Clock::time_point::max();
        }
        if (!pipeEnded) return;
        const std::string how = end(worker, false);
        if (!worker.queue.empty()) {
            ended.emplace_back(worker.queue.front(), JobOutcome{JobEnd::died, "", how});
            source.giveBack(worker.queue.begin() + 1, worker.queue.end());
            worker.queue.clear();
        }
    }

    /// Ends the running job of the worker for every whole message received: each is sent, and
    /// the next job queued is the running one. The number of messages taken.
    static std::size_t takeMessages(Worker& worker,
                                    std::vector<std::pair<std::size_t, JobOutcome>>& ended) {
        std::size_t taken = 0;
        std::size_t messages = 0;
        while (!worker.queue.empty() && worker.received.size() - taken >= headerSize) {
            uint64_t size = 0;
            std::memcpy(&size, worker.received.data() + taken, headerSize);
            if (worker.received.size() - taken - headerSize < size) break;
            ended.emplace_back(
                worker.queue.front(),
                JobOutcome{JobEnd::sent, worker.received.substr(taken + headerSize, size), ""});
            worker.queue.pop_front();
            taken += headerSize + size;
            ++messages;
        }
        worker.received.erase(0, taken);
        return messages;
    }

    /// Reads what the results pipe of a worker that is gone still holds.
    static void readToEnd(Worker& worker) {
        char buffer[65536];
        while (true) {
            const ssize_t got = ::read(worker.results, buffer, sizeof buffer);
            if (got < 0 && errno == EINTR) continue;
            if (got <= 0) return;
            worker.received.append(buffer, static_cast<std::size_t>(got));
        }
    }

    /// Waits for a worker killed already, keeping its pipes open for what it sent.
    static void reap(Worker& worker) {
        int status = 0;
        while (::waitpid(worker.pid, &status, 0) < 0 && errno == EINTR) {
        }
        worker.pid = -1;
    }

    /// Keeps a running mean of how long a job takes, and the hand-out size that follows from it.
    void noteJobTime(Clock::duration time) {
        jobTime_ = jobTime_ <= Clock::duration::zero() ? time : (jobTime_ * 4 + time) / 5;
        const auto perJob = std::max<Clock::rep>(jobTime_.count(), 1);
        handOutSize_ = std::clamp<std::size_t>(
            static_cast<std::size_t>(handOutSpan.count() / perJob), 1, largestHandOut);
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

    Clock::time_point firstDeadline() const {
        Clock::time_point first = Clock::time_point::max();
        for (const Worker& worker : workers_) first = std::min(first, worker.deadline);
        return first;
    }

    /// Milliseconds from now to `when` for poll, rounded up; -1 (no limit) for none.
    static int millisecondsTo(Clock::time_point when) {
        if (when == Clock::time_point::max()) return -1;
        const auto left = std::chrono::ceil<std::chrono::milliseconds>(when - Clock::now()).count();
        return static_cast<int>(std::clamp<decltype(left)>(left, 0, 1 << 30));
    }

    const WorkerLimits& limits_;
    StopSignals& signals_;
    const std::function<std::string(std::size_t)>& work_;
    std::vector<Worker> workers_;
    std::vector<pollfd> watched_;  ///< kept from wait to wait: no allocation per wake
    Clock::duration jobTime_{};    ///< the running mean of a job's time; zero before the first
    std::size_t handOutSize_ = 1;  ///< jobs a hand-out should hold, from jobTime_
};

}  // namespace

int runInWorkers(std::size_t count, const WorkerLimits& limits, StopSignals& signals,
                 const std::function<std::string(std::size_t)>& work,
                 const std::function<void(std::size_t, JobOutcome)>& finished) {
    WorkerPool pool(limits, signals, work);
    JobSource source(count);
    while (signals.received() == 0) {
        std::string cause;
        pool.handOut(source, cause);
        if (!pool.busy()) {
            if (source.empty()) break;
            // With no worker busy, a job that none can take has died before it began.
            finished(source.take(), {JobEnd::died, "", "cannot start a worker process: " + cause});
            continue;
        }
        pool.wait(source, finished);
    }
    const int signal = signals.received();
    if (signal != 0) {
        pool.stopAll(finished);
        while (!source.empty()) finished(source.take(), {});
    } else {
        pool.close();
    }
    return signal;
}

}  // namespace molframe
