/*
 * Parses edit-descriptor lists and keeps each distinct list's result. DescriptorParser walks the
 * text once with a cursor. It requires an opening parenthesis, skips blanks and commas, and lets
 * parseOne read an optional count, a letter, and a width and decimals. Malformed text throws
 * std::invalid_argument quoting the whole list. editDescriptorsOf parses each text once into a
 * mutex-guarded table and remembers it in a per-thread index.
 */
#include "record/edit_descriptors.hpp"

#include <cctype>
#include <mutex>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>

namespace molframe {

namespace {

class DescriptorParser {
  public:
    explicit DescriptorParser(std::string_view format) : format_(format) {}

    // Blanks are skipped between items but not inside one, so "3 F10.5" fails while "3F10.5, I4"
    // parses; nothing after the closing parenthesis is read.
    std::vector<EditDescriptor> parse() {
        skipBlanks();
        expect('(');
        while (true) {
            skipBlanks();
            if (atEnd()) fault("missing closing parenthesis");
            const char c = format_[pos_];
            if (c == ')') break;
            if (c == ',') {
                ++pos_;
                continue;
            }
            parseOne();
        }
        return std::move(descriptors_);
    }

  private:
    bool atEnd() const { return pos_ >= format_.size(); }
    [[noreturn]] void fault(const char* what) const {
        throw std::invalid_argument(std::string("edit descriptors \"") + std::string(format_) +
                                    "\": " + what);
    }
    void skipBlanks() {
        while (!atEnd() && format_[pos_] == ' ') ++pos_;
    }
    void expect(char c) {
        if (atEnd() || format_[pos_] != c) fault("unexpected character");
        ++pos_;
    }
    bool digitNext() const {
        return !atEnd() && std::isdigit(static_cast<unsigned char>(format_[pos_]));
    }
    int32_t number() {
        int32_t value = 0;
        while (digitNext()) value = value * 10 + (format_[pos_++] - '0');
        return value;
    }
    char upperNext() {
        if (atEnd()) fault("descriptor missing");
        return static_cast<char>(std::toupper(static_cast<unsigned char>(format_[pos_++])));
    }

    // Repeat counts are expanded here: "3F10.5" inserts three identical entries, and a count of 0
    // inserts none.
    void add(EditDescriptor d, int32_t repeat) {
        descriptors_.insert(descriptors_.end(), static_cast<std::size_t>(repeat), d);
    }

    void parseQuoted() {
        const char quote = format_[pos_++];
        EditDescriptor d;
        while (true) {
            if (atEnd()) fault("unterminated text");
            const char c = format_[pos_++];
            if (c == quote) {
                if (!atEnd() && format_[pos_] == quote) {
                    d.literal += quote;  // a doubled quote stands for one
                    ++pos_;
                    continue;
                }
                break;
            }
            d.literal += c;
        }
        add(d, 1);
    }

    void parseOne() {
        const char c = format_[pos_];
        if (c == '\'' || c == '"') return parseQuoted();
        if (c == '/') {
            ++pos_;
            add(EditDescriptor{EditDescriptor::Kind::slash, 0, 0, {}}, 1);
            return;
        }
        const bool counted = digitNext();
        // Without leading digits the count is 1; counted records whether digits were written,
        // because nH cannot do without them.
        const int32_t count = counted ? number() : 1;
        const char letter = upperNext();
        EditDescriptor d;
        switch (letter) {
            case 'H':  // nH: the next n characters, blanks included
                // nH takes the next n characters verbatim, blanks and commas included: "(2HA ,I4)"
                // gives the literal "A " followed by I4.
                if (!counted || pos_ + count > format_.size()) fault("bad H text");
                d.literal = std::string(format_.substr(pos_, count));
                pos_ += count;
                return add(d, 1);
            case 'X':
                d.kind = EditDescriptor::Kind::skip;
                // For X the count is the width of the skip, not a repeat: "4X" is one entry of
                // width 4.
                d.width = count;
                return add(d, 1);
            case '/':
                d.kind = EditDescriptor::Kind::slash;
                // A counted slash such as "2/" gives two slash entries; a bare "/" is handled
                // before the count is read.
                return add(d, count);
            case 'A':
                d.kind = EditDescriptor::Kind::text;
                d.width = digitNext() ? number() : -1;
                return add(d, count);
            case 'I':
                d.kind = EditDescriptor::Kind::integer;
                if (!digitNext()) fault("I needs a width");
                d.width = number();
                return add(d, count);
            case 'F':
                d.kind = EditDescriptor::Kind::real;
                if (!digitNext()) fault("F needs a width");
                d.width = number();
                // F requires both parts: "F10.5" gives width 10 and 5 decimals, while "F10" fails
                // at the missing dot.
                expect('.');
                if (!digitNext()) fault("F needs decimals");
                d.decimals = number();
                return add(d, count);
            default:
                fault("unknown descriptor");
        }
    }

    std::string_view format_;
    std::size_t pos_ = 0;
    std::vector<EditDescriptor> descriptors_;
};

}  // namespace

std::vector<EditDescriptor> parseEditDescriptors(std::string_view format) {
    return DescriptorParser(format).parse();
}

const std::vector<EditDescriptor>& editDescriptorsOf(std::string_view format) {
    // The keys of a thread's index view the texts held by the shared table, whose nodes never
    // move, so an index entry stays valid for the life of the process.
    thread_local std::unordered_map<std::string_view, const std::vector<EditDescriptor>*> index;
    // A hit returns without touching the mutex, so only a thread's first call for a given text
    // reaches the shared table.
    if (const auto seen = index.find(format); seen != index.end()) return *seen->second;

    static std::mutex tableLock;
    static std::unordered_map<std::string, std::vector<EditDescriptor>> table;
    const std::lock_guard<std::mutex> guard(tableLock);
    // Another thread may already have parsed this text, so the table is searched under the lock
    // first, and each text is parsed at most once.
    auto entry = table.find(std::string(format));
    if (entry == table.end()) {
        entry = table.emplace(std::string(format), parseEditDescriptors(format)).first;
    }
    // The key views entry->first, the table's own copy, so the index does not depend on the
    // caller's buffer outliving the call.
    index.emplace(std::string_view(entry->first), &entry->second);
    return entry->second;
}

}  // namespace molframe
