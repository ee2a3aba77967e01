/*
 * Formats a batch's progress and its resume summary, and writes progress lines to a stream at a
 * limited rate. progressLine turns counts and elapsed time into a rate and a time left.
 * durationText turns that time into words. resumeLine adds up ReuseCounts by reason.
 * ProgressDisplay remembers when it started and when it last wrote, so that show can skip calls
 * within its interval, and lineOpen_ records whether a terminal line still needs the line end that
 * finish writes.
 */
#include "batch/batch_progress.hpp"

#include <cmath>
#include <cstdio>
#include <utility>

#include <ostream>
#include "batch/batch_record.hpp"

namespace molframe {

namespace {

/// A time left in words: "42 s", "7 min 05 s", "3 h 12 min".
std::string durationText(double seconds) {
    // Example: 3725 s gives "1 h 02 min" and 425 s gives "7 min 05 s". At an hour and above the
    // seconds are dropped.
    const auto whole = static_cast<long long>(std::llround(seconds));
    char text[48];
    if (whole < 60) {
        std::snprintf(text, sizeof text, "%lld s", whole);
    } else if (whole < 3600) {
        std::snprintf(text, sizeof text, "%lld min %02lld s", whole / 60, whole % 60);
    } else {
        std::snprintf(text, sizeof text, "%lld h %02lld min", whole / 3600, whole / 60 % 60);
    }
    return text;
}

}  // namespace

std::string progressLine(const ProgressCounts& counts, std::chrono::duration<double> elapsed) {
    std::string line = std::to_string(counts.done) + " of " + std::to_string(counts.total) +
                       " done, " + std::to_string(counts.failed) + " failed";
    if (counts.reused > 0) line += ", " + std::to_string(counts.reused) + " reused";
    const double seconds = elapsed.count();
    // No rate is given before the first structure finishes or within the first millisecond, which
    // avoids dividing by zero or by almost zero.
    if (counts.done == 0 || seconds < 1e-3) return line;
    const double rate = static_cast<double>(counts.done) / seconds;
    char text[32];
    std::snprintf(text, sizeof text, rate < 10 ? "%.1f" : "%.0f", rate);
    // Example: 1200 done in 60 s makes 20 per s, so 3800 left take 190 s, shown as "3 min 10 s".
    const double left = static_cast<double>(counts.total - counts.done) / rate;
    return line + ", " + text + " per s, " + durationText(left) + " left";
}

std::string resumeLine(const ReuseCounts& counts) {
    const auto count = [&counts](Reuse reuse) { return counts[static_cast<std::size_t>(reuse)]; };
    std::size_t rerun = 0;
    for (std::size_t k = 0; k < counts.size(); ++k) {
        // Every way of Reuse except reused counts as run again, whatever its reason.
        if (k != static_cast<std::size_t>(Reuse::reused)) rerun += counts[k];
    }
    const std::size_t reused = count(Reuse::reused);
    if (rerun == 0) return "all " + std::to_string(reused) + " reused";
    std::string line = (reused == 0 ? std::string("none") : std::to_string(reused)) + " reused, " +
                       std::to_string(rerun) + " run again: ";
    const std::pair<Reuse, const char*> reasons[] = {
        {Reuse::otherBuild, "of another build"},
        {Reuse::otherInput, "with a changed input"},
        {Reuse::otherOptions, "with other options"},
        {Reuse::failedCheck, "whose record did not check out"},
        {Reuse::noRecord, "without a record"},
        {Reuse::notAsked, "not resumed"},
    };
    bool first = true;
    // The reasons are listed in this order, whatever the order of Reuse, and a reason with a count
    // of 0 is skipped.
    for (const auto& [reuse, words] : reasons) {
        if (count(reuse) == 0) continue;
        line += (first ? "" : ", ") + std::to_string(count(reuse)) + " " + words;
        first = false;
    }
    return line;
}

ProgressDisplay::ProgressDisplay(std::ostream& err, ProgressStyle style)
    : err_(err), style_(style), start_(Clock::now()), shown_(start_) {}

void ProgressDisplay::show(const ProgressCounts& counts, bool last) {
    if (style_ == ProgressStyle::off) return;
    const Clock::time_point now = Clock::now();
    const auto interval = style_ == ProgressStyle::terminal ? std::chrono::milliseconds(250)
                                                            : std::chrono::milliseconds(10000);
    // The `last` call always writes, so the final counts appear even when they come within the
    // interval.
    if (!last && now - shown_ < interval) return;
    shown_ = now;
    const std::string line = "molframe-batch: " + progressLine(counts, now - start_);
    if (style_ == ProgressStyle::terminal) {
        // Erasing to the end of the line clears what a longer line before left.
        err_ << "\r" << line << "\x1b[K" << std::flush;
        lineOpen_ = true;
    } else {
        err_ << line << "\n" << std::flush;
    }
}

void ProgressDisplay::finish() {
    // Only a terminal line lacks its line end. Log lines already end in "\n", so nothing is added
    // for them.
    if (lineOpen_) err_ << "\n" << std::flush;
    lineOpen_ = false;
}

}  // namespace molframe
