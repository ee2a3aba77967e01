// The plain stop: the note on the floating-point exceptions a run raised.
//
// The note names the flags invalid, division by zero, overflow, underflow and denormal; inexact
// is never named. A run saves the caller's flags, clears them, and gives them back at its end,
// so the note reports only the run's own arithmetic.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace molframe {

/// The floating-point status flags of the calling thread, as one word (on x86-64 the six flag
/// bits of MXCSR, where all single-precision arithmetic runs).
struct ExceptionFlags {
    uint32_t bits = 0;
};

/// The flags raised so far on this thread.
ExceptionFlags raisedFlags();

/// Sets this thread's flags to exactly the given ones (the rest of the control word is kept).
void restoreFlags(ExceptionFlags flags);

/// Names of the flags the note reports, in its order: IEEE_INVALID_FLAG, IEEE_DIVIDE_BY_ZERO,
/// IEEE_OVERFLOW_FLAG, IEEE_UNDERFLOW_FLAG, IEEE_DENORMAL.
std::vector<std::string> flagNames(ExceptionFlags flags);

/// "Note: The following floating-point exceptions are signalling: <names>", or "" when none
/// of the named flags is raised.
std::string floatingPointNote(ExceptionFlags flags);

/// The note for the flags raised so far on this thread.
inline std::string floatingPointNote() {
    return floatingPointNote(raisedFlags());
}

/// Keeps the caller's flags across bookkeeping (formatting and parsing numbers): the flags
/// raised inside the scope are dropped.
class FlagGuard {
  public:
    FlagGuard() : saved_(raisedFlags()) {}
    ~FlagGuard() { restoreFlags(saved_); }
    FlagGuard(const FlagGuard&) = delete;
    FlagGuard& operator=(const FlagGuard&) = delete;

  private:
    ExceptionFlags saved_;
};

}  // namespace molframe
