// Test support shared by every test folder: a record file whose written records are read back
// as one text.
#pragma once

#include <string>

#include "record/records.hpp"

namespace molframe::test {

/// An output RecordFile of the given name.
class CapturedRecords {
  public:
    explicit CapturedRecords(const std::string& name = "at.dat") : file_(name) {}

    RecordFile& file() { return file_; }
    /// Everything written so far, each record followed by its line end.
    std::string text() const { return file_.text(); }

  private:
    RecordFile file_;
};

}  // namespace molframe::test
