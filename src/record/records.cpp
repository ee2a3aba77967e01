#include "record/records.hpp"

#include <stdexcept>
#include <string>
#include <utility>

#include "record/edit_descriptors.hpp"
#include "record/failure.hpp"
#include "record/fields.hpp"

namespace molframe {

namespace {

using Kind = EditDescriptor::Kind;

bool anyTakesItem(const std::vector<EditDescriptor>& list) {
    for (const EditDescriptor& d : list) {
        if (d.takesItem()) return true;
    }
    return false;
}

float asReal(const WriteItem& item) {
    if (const float* value = std::get_if<float>(&item)) return *value;
    if (const int32_t* value = std::get_if<int32_t>(&item)) return static_cast<float>(*value);
    return 0.0f;
}

int32_t asInteger(const WriteItem& item) {
    if (const int32_t* value = std::get_if<int32_t>(&item)) return *value;
    return 0;
}

/// Aw of a text: the text right-aligned in w columns, or its first w characters.
void appendText(std::string& out, const WriteItem& item, int32_t w) {
    const std::string_view* text = std::get_if<std::string_view>(&item);
    const std::string_view value = text != nullptr ? *text : std::string_view();
    if (w < 0) {
        out += value;
        return;
    }
    const auto width = static_cast<std::size_t>(w);
    if (value.size() >= width) {
        out += value.substr(0, width);
        return;
    }
    out.append(width - value.size(), ' ');
    out += value;
}

/// The records of one write, appended to a text, each ended by LF. nX only moves the
/// position, so its blanks appear only in front of something written after them.
class RecordWriter {
  public:
    explicit RecordWriter(std::string& out) : out_(out) {}

    /// Where the next field goes: behind the blanks that an nX left pending.
    std::string& field() {
        out_.append(pendingBlanks_, ' ');
        pendingBlanks_ = 0;
        return out_;
    }
    void skip(int32_t n) { pendingBlanks_ += static_cast<std::size_t>(n); }
    void endRecord() {
        pendingBlanks_ = 0;
        out_ += '\n';
    }

  private:
    std::string& out_;
    std::size_t pendingBlanks_ = 0;
};

/// One formatted write of the items, its records appended to out.
void appendRecords(std::string& out, std::string_view format, std::span<const WriteItem> items) {
    const std::vector<EditDescriptor>& list = editDescriptorsOf(format);
    const bool hasData = anyTakesItem(list);
    RecordWriter record(out);
    std::size_t next = 0;
    while (true) {
        for (const EditDescriptor& d : list) {
            if (d.takesItem() && next == items.size()) {
                record.endRecord();
                return;
            }
            switch (d.kind) {
                case Kind::text:
                    appendText(record.field(), items[next++], d.width);
                    break;
                case Kind::integer:
                    appendInteger(record.field(), asInteger(items[next++]), d.width);
                    break;
                case Kind::real:
                    appendFixed(record.field(), asReal(items[next++]), d.width, d.decimals);
                    break;
                case Kind::skip:
                    record.skip(d.width);
                    break;
                case Kind::textLiteral:
                    record.field() += d.literal;
                    break;
                case Kind::slash:
                    record.endRecord();
                    break;
            }
        }
        // End of the list: done when the items are, else the list starts again on a new record.
        record.endRecord();
        if (next == items.size() || !hasData) return;
    }
}

bool isBlankRecord(std::string_view record) {
    return record.find_first_not_of(" \t") == std::string_view::npos;
}

bool isSeparator(char c) {
    return c == ' ' || c == '\t' || c == ',';
}

/// A target slot of a read: one text, or one integer of a run of integers.
struct Slot {
    std::span<char> text;
    int32_t* integer = nullptr;
};

std::vector<Slot> slotsOf(std::span<const ReadItem> items) {
    std::size_t count = 0;
    for (const ReadItem& item : items) {
        const auto* integers = std::get_if<std::span<int32_t>>(&item);
        count += integers != nullptr ? integers->size() : 1;
    }
    std::vector<Slot> slots;
    slots.reserve(count);  // one allocation: a run of 300 integers would otherwise grow it 5 times
    for (const ReadItem& item : items) {
        if (const auto* text = std::get_if<std::span<char>>(&item)) {
            slots.push_back(Slot{*text, nullptr});
        } else {
            for (int32_t& value : std::get<std::span<int32_t>>(item))
                slots.push_back(Slot{{}, &value});
        }
    }
    return slots;
}

/// A list-directed text value: cut or blank-padded to the variable's width.
void storeListText(std::span<char> target, std::string_view value) {
    for (std::size_t i = 0; i < target.size(); ++i) target[i] = i < value.size() ? value[i] : ' ';
}

/// Aw into a variable of length L: the rightmost L characters when w >= L, else the field
/// followed by blanks.
void storeFormattedText(std::span<char> target, std::string_view field) {
    const std::size_t length = target.size();
    if (field.size() >= length) {
        const std::string_view tail = field.substr(field.size() - length);
        for (std::size_t i = 0; i < length; ++i) target[i] = tail[i];
        return;
    }
    storeListText(target, field);
}

}  // namespace

std::vector<std::string> formatRecords(std::string_view format, std::span<const WriteItem> items) {
    std::string text;
    appendRecords(text, format, items);
    std::vector<std::string> records;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find('\n', start);
        records.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return records;
}

void writeConsoleRecords(std::span<const std::string> records) {
    std::string text;
    for (const std::string& record : records) text += record + "\n";
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fflush(stdout);
}

RecordFile::RecordFile(std::string name, std::string_view input)
    : name_(std::move(name)), input_(input) {}

void RecordFile::rewind() {
    position_ = 0;
    next_ = 0;
}

void RecordFile::writeItems(std::string_view format, std::span<const WriteItem> items) {
    written_ = true;
    appendRecords(text_, format, items);
}

std::optional<std::string_view> RecordFile::nextRecord() {
    if (!unopened_.empty()) endRun(name_, "cannot open: " + unopened_);
    if (position_ >= input_.size()) return std::nullopt;
    std::size_t end = input_.find('\n', position_);
    const bool lineEnd = end != std::string_view::npos;
    if (!lineEnd) end = input_.size();
    std::size_t stop = end;
    if (lineEnd && stop > position_ && input_[stop - 1] == '\r') --stop;  // CR LF ends a line too
    const std::string_view record = input_.substr(position_, stop - position_);
    position_ = end + 1;
    ++next_;
    return record;
}

ReadStatus RecordFile::fail(Exits exits, ReadStatus status, int32_t record,
                            const std::string& cause) {
    const bool handled =
        status == ReadStatus::endOfFile ? exits != Exits::none : exits == Exits::endOfFileAndError;
    if (!handled) endRun(name_, record, cause);
    return status;
}

ReadStatus RecordFile::readItems(Exits exits, std::string_view format,
                                 std::span<const ReadItem> items) {
    const std::vector<EditDescriptor>& list = editDescriptorsOf(format);
    const std::vector<Slot> slots = slotsOf(items);
    std::optional<std::string_view> record = nextRecord();
    if (!record) return fail(exits, ReadStatus::endOfFile, next_ + 1, "end of file");
    std::size_t column = 0;
    std::size_t next = 0;
    const auto field = [&](std::size_t width) {
        std::string text(column < record->size() ? record->substr(column, width)
                                                 : std::string_view());
        text.resize(width, ' ');  // a record shorter than the list reads as blanks
        column += width;
        return text;
    };
    while (true) {
        for (const EditDescriptor& d : list) {
            if (d.takesItem() && next == slots.size()) return ReadStatus::ok;
            switch (d.kind) {
                case Kind::text: {
                    const Slot& slot = slots[next++];
                    const std::size_t width =
                        d.width < 0 ? slot.text.size() : static_cast<std::size_t>(d.width);
                    storeFormattedText(slot.text, field(width));
                    break;
                }
                case Kind::integer: {
                    const std::size_t start = column + 1;
                    std::string text = field(static_cast<std::size_t>(d.width));
                    std::string digits;
                    for (char c : text) {
                        if (c != ' ') digits += c;  // blanks in a numeric field are ignored
                    }
                    const std::optional<int32_t> value = digits.empty() ? 0 : parseInteger(digits);
                    if (!value) {
                        return fail(exits, ReadStatus::error, next_,
                                    "bad integer " + quotedText(digits) + " in column " +
                                        std::to_string(start));
                    }
                    *slots[next++].integer = *value;
                    break;
                }
                case Kind::real:
                    throw std::invalid_argument("formatted reads of reals go through readReal");
                case Kind::skip:
                    column += static_cast<std::size_t>(d.width);
                    break;
                case Kind::textLiteral:
                    column += d.literal.size();
                    break;
                case Kind::slash:
                    record = nextRecord();
                    if (!record)
                        return fail(exits, ReadStatus::endOfFile, next_ + 1, "end of file");
                    column = 0;
                    break;
            }
        }
        if (next == slots.size() || !anyTakesItem(list)) return ReadStatus::ok;
        // More items than the list holds: the list starts again on the next record.
        record = nextRecord();
        if (!record) return fail(exits, ReadStatus::endOfFile, next_ + 1, "end of file");
        column = 0;
    }
}

ReadStatus RecordFile::readListItems(Exits exits, std::span<const ReadItem> items) {
    const std::vector<Slot> slots = slotsOf(items);
    std::size_t next = 0;
    bool started = false;
    bool afterValue = false;  // a value was taken and its comma not yet seen
    while (next < slots.size()) {
        std::optional<std::string_view> record = nextRecord();
        if (!record) return fail(exits, ReadStatus::endOfFile, next_ + 1, "end of file");
        if (!started && isBlankRecord(*record)) continue;  // blank records before the first item
        started = true;
        const std::string_view text = *record;
        std::size_t pos = 0;
        while (next < slots.size()) {
            while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
            if (pos == text.size()) break;
            const char c = text[pos];
            if (c == ',') {
                ++pos;
                if (!afterValue) ++next;  // two commas in a row: a null value, item unchanged
                afterValue = false;
                continue;
            }
            if (c == '/') return ReadStatus::ok;  // a slash ends the read
            const std::size_t column = pos + 1;
            std::string_view value;
            bool quotedValue = false;
            if (c == '\'' || c == '"') {
                // Ends at the next same quote followed by a blank, tab, comma, slash or the end
                // of the record; else at the end of the record. Never spans records.
                quotedValue = true;
                std::size_t close = pos + 1;
                while (close < text.size()) {
                    const bool last = close + 1 == text.size();
                    if (text[close] == c &&
                        (last || isSeparator(text[close + 1]) || text[close + 1] == '/'))
                        break;
                    ++close;
                }
                value = std::string_view(text).substr(pos + 1, close - pos - 1);
                pos = close < text.size() ? close + 1 : close;
            } else {
                std::size_t end = pos;
                while (end < text.size() && !isSeparator(text[end]) && text[end] != '/') ++end;
                value = std::string_view(text).substr(pos, end - pos);
                pos = end;
            }
            const Slot& slot = slots[next];
            if (slot.integer == nullptr) {
                storeListText(slot.text, value);
            } else {
                const std::optional<int32_t> number =
                    quotedValue ? std::nullopt : parseInteger(value);
                if (!number) {
                    return fail(exits, ReadStatus::error, next_,
                                "bad integer " + quotedText(value) + " in column " +
                                    std::to_string(column));
                }
                *slot.integer = *number;
            }
            ++next;
            afterValue = true;
        }
    }
    return ReadStatus::ok;
}

}  // namespace molframe
