// The four files of a run in the working directory: inputs read whole, outputs replaced safely.
//
// An input is opened for reading only and must be a regular file. An output is written to a
// new file of its own folder, with a name no one can predict, and renamed into place at the
// end of the run: a symbolic link standing at the output's name is replaced, never followed,
// and an output whose writing fails leaves the old file untouched.
#pragma once

#include <optional>
#include <string>

namespace molframe {

/// The whole text of an input file; nothing when it does not exist (with the system's reason).
/// Ends the run with "<name>: cannot open: <reason>" when it exists but cannot be read, and with
/// "<name>: not a regular file" for a folder, a FIFO, a device or a link to one.
struct InputText {
    std::optional<std::string> text;
    std::string missingReason;
};
InputText readInputFile(const std::string& name);

/// An output file on its way: a temporary file beside it until commit() renames it into place.
class PendingOutput {
  public:
    /// Checks that the output may be replaced and creates the temporary file; ends the run with
    /// "<name>: cannot open: <reason>" (a folder in its place, a file that may not be written,
    /// a folder that may not be written) or "<name>: not a regular file" (a FIFO or a device).
    explicit PendingOutput(std::string name);
    ~PendingOutput();  ///< removes the temporary file unless it was committed
    PendingOutput(const PendingOutput&) = delete;
    PendingOutput& operator=(const PendingOutput&) = delete;

    /// Writes the whole text to the temporary file and closes it; the system's reason on failure.
    std::optional<std::string> write(const std::string& text);
    /// Renames the temporary file to the output's name; the system's reason on failure.
    std::optional<std::string> commit();
    /// Removes the temporary file; the output keeps what it held.
    void discard();

    const std::string& name() const { return name_; }

  private:
    std::string name_;
    std::string temporary_;
    int fd_ = -1;
    bool replacing_ = false;  ///< a file or link stood at the name when the output was opened
};

}  // namespace molframe
