// The one way a run ends early: a diagnostic line on the error stream and status 2.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "system/error.hpp"

namespace molframe {

/// Exit status of a run that the formatted-record facility ended.
inline constexpr int failureStatus = 2;

/// Carries the diagnostic of a run that ends early, from the failing read to the run's end:
/// "at.cif, record 301: end of file", "kesp.dat: cannot open: No such file or directory".
struct RunFailure : Error {
    using Error::Error;
};

/// Ends the run: unwinds to the run's end, which writes "molframe: <file>: <cause>" (or
/// "<file>, record <n>: <cause>") and exits with 2.
[[noreturn]] void endRun(std::string file, std::string cause);
[[noreturn]] void endRun(std::string file, int32_t record, std::string cause);

/// A text of the input for a message: in double quotes, with every byte that is not printable
/// ASCII (below 0x20, 0x7F and above) and the backslash written as \xHH, so that a NUL or a
/// control character can neither cut nor garble the line.
std::string quotedText(std::string_view text);

}  // namespace molframe
