/*
 * Builds each Error's printed message from its file, optional record and cause; the public
 * constructors delegate to the protected one, which stores all four parts.
 */
#include "system/error.hpp"

#include <utility>

namespace molframe {

Error::Error(std::string file, std::string cause)
    : Error(file, std::nullopt, cause, file + ": " + cause) {}

// Record 3 of a.cif gives "a.cif, record 3: bad cell".
Error::Error(std::string file, int64_t record, std::string cause)
    : Error(file, record, cause, file + ", record " + std::to_string(record) + ": " + cause) {}

Error::Error(std::string file, std::optional<int64_t> record, std::string cause,
             std::string message)
    : file_(std::move(file)),
      record_(record),
      cause_(std::move(cause)),
      message_(std::move(message)) {}

}  // namespace molframe
