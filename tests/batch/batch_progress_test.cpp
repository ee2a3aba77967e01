// Batch progress: the line's words and numbers, and how often it is shown.
#include "batch/batch_progress.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace molframe {
namespace {

using std::chrono::duration;

TEST(BatchProgressTest, LineSaysDoneFailedReusedRateAndTimeLeft) {
    struct Case {
        ProgressCounts counts;
        double seconds;
        const char* line;
    };
    // Rate is done over seconds and time left is what remains over the rate: 2/4 = 0.5 per s and
    // 8/0.5 = 16 s. Next, 1200/1.5 = 800 per s and 3800/800 = 4.75, shown as 5 s. Next, 499000/500
    // = 998 s, which is 16 min 38 s. At hours, seconds are dropped: 9998 s shows as 2 h 46 min.
    // With no time elapsed or nothing done, no rate is shown. The reused count appears only when
    // it is not zero.
    const Case cases[] = {
        {{10, 0, 0, 0}, 0.5, "0 of 10 done, 0 failed"},
        {{10, 2, 1, 0}, 0.0, "2 of 10 done, 1 failed"},
        {{10, 2, 1, 0}, 4.0, "2 of 10 done, 1 failed, 0.5 per s, 16 s left"},
        {{5000, 1200, 3, 40}, 1.5, "1200 of 5000 done, 3 failed, 40 reused, 800 per s, 5 s left"},
        {{500000, 1000, 0, 0}, 2.0, "1000 of 500000 done, 0 failed, 500 per s, 16 min 38 s left"},
        {{500000, 100, 0, 0}, 2.0, "100 of 500000 done, 0 failed, 50 per s, 2 h 46 min left"},
        {{7, 7, 0, 0}, 3.0, "7 of 7 done, 0 failed, 2.3 per s, 0 s left"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(progressLine(c.counts, duration<double>(c.seconds)), c.line);
    }
}

TEST(BatchProgressTest, ShownOnATerminalInPlaceInALogOnItsOwnLineAndOtherwiseNever) {
    const ProgressCounts counts{3, 3, 0, 0};
    std::ostringstream terminal;
    ProgressDisplay onTerminal(terminal, ProgressStyle::terminal);
    // Right after construction an unforced show writes nothing.
    onTerminal.show(counts);  // too soon after the start
    EXPECT_EQ(terminal.str(), "");
    // The second argument forces the line out even this soon.
    onTerminal.show(counts, true);
    onTerminal.finish();
    // On a terminal the line is rewritten in place: a carriage return first, then the rest of the
    // old line cleared before the final newline.
    EXPECT_TRUE(terminal.str().starts_with("\rmolframe-batch: 3 of 3 done, 0 failed"));
    EXPECT_TRUE(terminal.str().ends_with("\x1b[K\n"));

    std::ostringstream log;
    ProgressDisplay inLog(log, ProgressStyle::log);
    inLog.show(counts, true);
    inLog.finish();
    EXPECT_TRUE(log.str().starts_with("molframe-batch: 3 of 3 done, 0 failed"));
    // In a log, each show is a whole line of its own, with no carriage return.
    EXPECT_EQ(log.str().find('\n'), log.str().size() - 1);
    EXPECT_EQ(log.str().find('\r'), std::string::npos);

    std::ostringstream none;
    ProgressDisplay off(none, ProgressStyle::off);
    off.show(counts, true);
    off.finish();
    EXPECT_EQ(none.str(), "");
}

}  // namespace
}  // namespace molframe
