// Failures of molframe and its companions: one family, each naming the file, the record where
// there is one, and the cause, as the tools print them after their name.
#pragma once

#include <cstdint>
#include <exception>
#include <optional>
#include <string>

namespace molframe {

/// A failure that names its file: "<file>, record <n>: <cause>", or "<file>: <cause>" where no
/// record applies. The base of every error the tools report; catch sites catch this type.
class Error : public std::exception {
  public:
    Error(std::string file, std::string cause);
    Error(std::string file, int64_t record, std::string cause);

    const std::string& file() const { return file_; }
    std::optional<int64_t> record() const { return record_; }
    const std::string& cause() const { return cause_; }
    /// The whole diagnostic, as the tools print it after "<tool>: ".
    const std::string& message() const { return message_; }
    const char* what() const noexcept override { return message_.c_str(); }

  protected:
    /// A diagnostic written by another library (gemmi's "x.cif:3:1: ..."), kept word for word.
    Error(std::string file, std::optional<int64_t> record, std::string cause, std::string message);

  private:
    std::string file_;
    std::optional<int64_t> record_;
    std::string cause_;
    std::string message_;
};

}  // namespace molframe
