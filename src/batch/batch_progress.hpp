// A batch's progress on standard error: done of total, failures, structures per second and the
// time left, as one line redrawn on a terminal or a line now and then in a log.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <iosfwd>
#include <string>

namespace molframe {

/// How far a batch has come.
struct ProgressCounts {
    std::size_t total = 0;
    std::size_t done = 0;    ///< structures finished, reused ones included
    std::size_t failed = 0;  ///< structures with a row that is not ok
    std::size_t reused = 0;  ///< structures whose rows were taken from their records
};

/// "1200 of 5000 done, 3 failed, 40 reused, 812 per s, 5 s left" (", 0 s left" at the end;
/// no rate and no time left before the first structure is done, or within the first instant).
std::string progressLine(const ProgressCounts& counts, std::chrono::duration<double> elapsed);

/// How many structures of a resumed batch came by each way of Reuse, in its order.
using ReuseCounts = std::array<std::size_t, 7>;

/// The closing line of a resumed batch: "40 reused, 9 run again: 5 of another build, 2 with a
/// changed input, 1 with other options, 1 whose record did not check out" (the reasons that
/// came, in that order; "without a record" for structures new or not recorded), or "none
/// reused: ..."; "all 49 reused" when none ran.
std::string resumeLine(const ReuseCounts& counts);

/// How a progress line is shown: redrawn in place on a terminal at most four times a second,
/// or as a line of its own every ten seconds for a log; never when off.
enum class ProgressStyle { off, terminal, log };

/// Shows the batch's progress on a stream in one style.
class ProgressDisplay {
  public:
    using Clock = std::chrono::steady_clock;
    ProgressDisplay(std::ostream& err, ProgressStyle style);

    /// Shows the counts when it is time to, or always when `last`.
    void show(const ProgressCounts& counts, bool last = false);
    /// Ends the line redrawn on a terminal, when one was shown.
    void finish();

  private:
    std::ostream& err_;
    ProgressStyle style_;
    Clock::time_point start_;
    Clock::time_point shown_;
    bool lineOpen_ = false;
};

}  // namespace molframe
