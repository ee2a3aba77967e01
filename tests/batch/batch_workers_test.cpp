// Batch workers: jobs in forked worker processes; whole messages, crashes, the time limit and a
// stop signal, and no process left behind.
#include "batch/batch_workers.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <thread>

#include "support/scratch.hpp"

namespace molframe {
namespace {

using std::chrono::milliseconds;

/// The outcome of every job, by job number; a job finished twice fails the test.
struct Outcomes {
    std::map<std::size_t, JobOutcome> byJob;
    void operator()(std::size_t job, JobOutcome outcome) {
        EXPECT_EQ(byJob.count(job), 0u) << "job " << job << " finished twice";
        byJob[job] = std::move(outcome);
    }
};

/// A message of `size` bytes that says which process made it.
std::string messageOf(std::size_t size) {
    std::string message = std::to_string(::getpid()) + ":";
    message.resize(size, 'x');
    return message;
}

TEST(BatchWorkersTest, EveryJobRunsInAnotherProcessAndItsWholeMessageComesBack) {
    StopSignals signals;
    Outcomes outcomes;
    // Messages of up to 600 kB: many times what a pipe holds at once.
    const auto size = [](std::size_t job) { return 20 + job * 100000; };
    const int signal = runInWorkers(
        7, {2, std::nullopt}, signals, [&](std::size_t job) { return messageOf(size(job)); },
        std::ref(outcomes));
    EXPECT_EQ(signal, 0);
    ASSERT_EQ(outcomes.byJob.size(), 7u);
    const std::string ownPid = std::to_string(::getpid()) + ":";
    for (const auto& [job, outcome] : outcomes.byJob) {
        EXPECT_EQ(outcome.end, JobEnd::sent) << job;
        EXPECT_EQ(outcome.message.size(), size(job)) << job;
        EXPECT_NE(outcome.message.substr(0, ownPid.size()), ownPid) << job;
    }
    EXPECT_TRUE(molframe::test::childProcesses(::getpid()).empty());
}

TEST(BatchWorkersTest, AWorkerThatDiesEndsOnlyItsJobAndIsReplaced) {
    StopSignals signals;
    Outcomes outcomes;
    const auto work = [](std::size_t job) -> std::string {
        if (job == 1) std::abort();
        if (job == 3) ::_exit(3);
        if (job == 4) throw std::runtime_error("escaped");
        return "job " + std::to_string(job);
    };
    EXPECT_EQ(runInWorkers(6, {1, std::nullopt}, signals, work, std::ref(outcomes)), 0);
    ASSERT_EQ(outcomes.byJob.size(), 6u);
    const std::map<std::size_t, std::string> died = {{1, "ended by signal 6 (Aborted)"},
                                                     {3, "ended with status 3"},
                                                     {4, "ended with status 70"}};
    for (const auto& [job, outcome] : outcomes.byJob) {
        if (died.count(job) != 0) {
            EXPECT_EQ(outcome.end, JobEnd::died) << job;
            EXPECT_EQ(outcome.how, died.at(job));
        } else {
            EXPECT_EQ(outcome.end, JobEnd::sent) << job;
            EXPECT_EQ(outcome.message, "job " + std::to_string(job));
        }
    }
    EXPECT_TRUE(molframe::test::childProcesses(::getpid()).empty());
}

TEST(BatchWorkersTest, JobsQueuedBehindOneWhoseWorkerEndsRunInAnotherWorker) {
    // Quick jobs are handed out many at once: those behind the one that kills its worker, or
    // that outlasts the time limit, are run by the next worker, each exactly once.
    struct Row {
        const char* what;
        std::optional<milliseconds> timeout;
        JobEnd end;
    };
    // The limit is far above what a quick job takes on a machine however busy, and the job
    // that hangs outlasts any limit.
    const Row rows[] = {{"dies", std::nullopt, JobEnd::died},
                        {"hangs", milliseconds(3000), JobEnd::timedOut}};
    for (const Row& row : rows) {
        StopSignals signals;
        Outcomes outcomes;
        const auto work = [&](std::size_t job) -> std::string {
            if (job == 150) {
                if (row.end == JobEnd::died) std::abort();
                std::this_thread::sleep_for(std::chrono::minutes(10));
            }
            return "job " + std::to_string(job);
        };
        EXPECT_EQ(runInWorkers(400, {1, row.timeout}, signals, work, std::ref(outcomes)), 0);
        ASSERT_EQ(outcomes.byJob.size(), 400u) << row.what;
        for (const auto& [job, outcome] : outcomes.byJob) {
            EXPECT_EQ(outcome.end, job == 150 ? row.end : JobEnd::sent) << row.what << job;
            if (job != 150) {
                EXPECT_EQ(outcome.message, "job " + std::to_string(job));
            }
        }
        EXPECT_TRUE(molframe::test::childProcesses(::getpid()).empty());
    }
}

TEST(BatchWorkersTest, AStopSignalLeavesTheJobsQueuedBehindTheRunningOneNotStarted) {
    // Job 100 itself sends the stop, so it is the running job whatever the scheduler does, and
    // every job before it has sent its message; it then waits for the end of a pipe that only
    // its death closes.
    for (const int32_t processes : {1, 3}) {
        StopSignals signals;
        Outcomes outcomes;
        int never[2];
        ASSERT_EQ(::pipe(never), 0);
        const pid_t caller = ::getpid();
        const auto work = [&](std::size_t job) -> std::string {
            if (job == 100) {
                ::kill(caller, SIGTERM);
                char byte = 0;
                while (::read(never[0], &byte, 1) != 0) {
                }
            }
            return "job " + std::to_string(job);
        };
        const int signal =
            runInWorkers(300, {processes, std::nullopt}, signals, work, std::ref(outcomes));
        ::close(never[0]);
        ::close(never[1]);
        EXPECT_EQ(signal, SIGTERM);
        ASSERT_EQ(outcomes.byJob.size(), 300u);
        EXPECT_EQ(outcomes.byJob[100].end, JobEnd::stopped);
        if (processes == 1) {
            // One worker runs the jobs in order: those before 100 are done, none after it began.
            for (const auto& [job, outcome] : outcomes.byJob) {
                const JobEnd expected = job < 100    ? JobEnd::sent
                                        : job == 100 ? JobEnd::stopped
                                                     : JobEnd::notStarted;
                EXPECT_EQ(outcome.end, expected) << job;
            }
        }
        for (const auto& [job, outcome] : outcomes.byJob) {
            if (outcome.end == JobEnd::sent) {
                EXPECT_EQ(outcome.message, "job " + std::to_string(job));
            }
        }
        EXPECT_TRUE(molframe::test::childProcesses(::getpid()).empty());
    }
}

TEST(BatchWorkersTest, AJobPastTheTimeLimitHasItsWorkerEnded) {
    StopSignals signals;
    Outcomes outcomes;
    const auto work = [](std::size_t job) -> std::string {
        if (job == 1) std::this_thread::sleep_for(std::chrono::minutes(10));
        return "job " + std::to_string(job);
    };
    EXPECT_EQ(runInWorkers(4, {2, milliseconds(3000)}, signals, work, std::ref(outcomes)), 0);
    ASSERT_EQ(outcomes.byJob.size(), 4u);
    for (const auto& [job, outcome] : outcomes.byJob) {
        EXPECT_EQ(outcome.end, job == 1 ? JobEnd::timedOut : JobEnd::sent) << job;
    }
    EXPECT_TRUE(molframe::test::childProcesses(::getpid()).empty());
}

TEST(BatchWorkersTest, AStopSignalEndsTheRunningJobsAndStartsNoMore) {
    StopSignals signals;
    Outcomes outcomes;
    const auto work = [](std::size_t job) -> std::string {
        if (job == 0) std::this_thread::sleep_for(std::chrono::minutes(10));
        return "job " + std::to_string(job);
    };
    // Job 1 ends while job 0 still runs; the signal comes as it is taken.
    const auto finished = [&](std::size_t job, JobOutcome outcome) {
        outcomes(job, std::move(outcome));
        if (job == 1) std::raise(SIGTERM);
    };
    EXPECT_EQ(runInWorkers(6, {2, std::nullopt}, signals, work, finished), SIGTERM);
    ASSERT_EQ(outcomes.byJob.size(), 6u);
    EXPECT_EQ(outcomes.byJob[0].end, JobEnd::stopped);
    EXPECT_EQ(outcomes.byJob[1].end, JobEnd::sent);
    for (std::size_t job = 2; job < 6; ++job) {
        EXPECT_EQ(outcomes.byJob[job].end, JobEnd::notStarted) << job;
    }
    EXPECT_TRUE(molframe::test::childProcesses(::getpid()).empty());
}

}  // namespace
}  // namespace molframe
