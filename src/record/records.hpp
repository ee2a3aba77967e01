// Formatted records: edit-descriptor lists, record files, list-directed reads; the internal
// read of one real (readReal) comes with the fields.
//
// Every record layout of the system is quoted as its edit-descriptor list, e.g.
//   report.write("(I4,X,3F10.5,4X,A4,X,A4)", group, x, y, z, label, type);
// Supported: Aw, A, Iw, Fw.d, nX, X, /, quoted and nH text, repeat counts, and format
// reversion to a new record when the items outlast the list.
#pragma once

#include <cstdint>
#include <cstdio>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "record/fields.hpp"
#include "record/fixed_text.hpp"

namespace molframe {

/// One item of a formatted write.
using WriteItem = std::variant<int32_t, float, std::string_view>;

/// One target of a read: a text of its own width, or a run of integers.
using ReadItem = std::variant<std::span<char>, std::span<int32_t>>;

/// What a read met.
enum class ReadStatus { ok, endOfFile, error };

/// The exits a read names. A condition without an exit ends the run with a diagnostic.
enum class Exits { none, endOfFile, endOfFileAndError };

inline WriteItem toWriteItem(int32_t value) {
    return value;
}
inline WriteItem toWriteItem(float value) {
    return value;
}
inline WriteItem toWriteItem(std::string_view text) {
    return text;
}
inline WriteItem toWriteItem(const char* text) {
    return std::string_view(text);
}
template <std::size_t W>
WriteItem toWriteItem(const FixedText<W>& text) {
    return asView(text);
}

inline ReadItem toReadItem(int32_t& value) {
    return std::span<int32_t>(&value, 1);
}
inline ReadItem toReadItem(std::span<int32_t> values) {
    return values;
}
template <std::size_t W>
ReadItem toReadItem(FixedText<W>& text) {
    return std::span<char>(text.data(), W);
}

/// The records (without line ends) that one formatted write of the items gives.
std::vector<std::string> formatRecords(std::string_view format, std::span<const WriteItem> items);

/// Records on the console (standard output: the eigensolver's diagnostics), each with its line
/// end, in one write, flushed.
void writeConsoleRecords(std::span<const std::string> records);

/// A file of records held in memory, named in diagnostics by its file name.
/// Reading: the records of the input text, split at LF; a CR before the LF belongs to the line
/// end. Writing: records collect in text(), each ending with LF; the first record written
/// replaces the file's content from the top.
class RecordFile {
  public:
    /// A file whose reads take the records of input (the text must outlive the file).
    explicit RecordFile(std::string name, std::string_view input = {});
    RecordFile(const RecordFile&) = delete;
    RecordFile& operator=(const RecordFile&) = delete;

    /// The file could not be opened: its first read ends the run with
    /// "<name>: cannot open: <reason>".
    void setUnopened(std::string reason) { unopened_ = std::move(reason); }
    /// The next read starts at the first record.
    void rewind();

    const std::string& name() const { return name_; }
    /// The whole text the reads take their records from.
    std::string_view input() const { return input_; }
    /// Number of records read so far (the last record touched by a read).
    int32_t recordsRead() const { return next_; }
    /// True once a record has been written.
    bool written() const { return written_; }
    /// The records written so far, each followed by LF.
    const std::string& text() const { return text_; }
    /// Hands over the records written, leaving the file's text empty.
    std::string takeText() { return std::move(text_); }
    /// Room for this many bytes of records, so that writing them moves nothing.
    void reserveText(std::size_t bytes) { text_.reserve(bytes); }

    /// One formatted write; each write starts a new record.
    void writeItems(std::string_view format, std::span<const WriteItem> items);
    template <class... T>
    void write(std::string_view format, const T&... items) {
        const WriteItem list[] = {toWriteItem(items)..., WriteItem(int32_t{0})};
        writeItems(format, std::span<const WriteItem>(list, sizeof...(T)));
    }

    /// One formatted read with Aw, Iw, nX and /; a record shorter than the list reads as blanks.
    ReadStatus readItems(Exits exits, std::string_view format, std::span<const ReadItem> items);
    template <class... T>
    ReadStatus read(Exits exits, std::string_view format, T&&... targets) {
        const ReadItem list[] = {toReadItem(targets)..., ReadItem(std::span<int32_t>())};
        return readItems(exits, format, std::span<const ReadItem>(list, sizeof...(T)));
    }

    /// One list-directed read: starts at the next record, skips blank records, takes items
    /// from as many records as needed and passes over the rest of the last one.
    ReadStatus readListItems(Exits exits, std::span<const ReadItem> items);
    template <class... T>
    ReadStatus readList(Exits exits, T&&... targets) {
        const ReadItem list[] = {toReadItem(targets)..., ReadItem(std::span<int32_t>())};
        return readListItems(exits, std::span<const ReadItem>(list, sizeof...(T)));
    }

  private:
    std::optional<std::string_view> nextRecord();
    ReadStatus fail(Exits exits, ReadStatus status, int32_t record, const std::string& cause);

    std::string name_;
    std::string_view input_;
    std::size_t position_ = 0;  ///< offset of the next record in input_
    int32_t next_ = 0;
    std::string unopened_;
    bool written_ = false;
    std::string text_;
};

}  // namespace molframe
