// Why a file could not be read or written: the system's error number, or a file that is not a
// regular file (a folder, a FIFO, a device) and so is neither read nor replaced.
#pragma once

#include <cstring>
#include <string>

namespace molframe {

struct FileProblem {
    int error = 0;            ///< errno of the failed call (EISDIR for a folder refused), or 0
    bool notRegular = false;  ///< refused: not a regular file

    explicit operator bool() const { return error != 0 || notRegular; }
    /// "not a regular file", or the system's text for the error ("No such file or directory").
    std::string cause() const { return notRegular ? "not a regular file" : std::strerror(error); }
};

}  // namespace molframe
