#include "cif/reading_warnings.hpp"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstddef>

#include "record/failure.hpp"

namespace molframe {

namespace {

/// What the rows of the atom-site loop are read as, column by column.
constexpr std::array<std::string_view, 5> siteNames{"_atom_site_label", "_atom_site_type_symbol",
                                                    "_atom_site_fract_x", "_atom_site_fract_y",
                                                    "_atom_site_fract_z"};

constexpr std::string_view useImporter = "; run the file through molframe-import";

/// One record of a text: its offsets and its number from 0.
struct Record {
    std::size_t start = 0;
    std::size_t end = 0;  ///< the offset of its LF, or the text's end
    std::size_t index = 0;
};

/// The records of a text as the record files split them (at LF, a CR before it dropped),
/// reached by their offsets: nothing is copied or listed, whatever the size of the text.
class Records {
  public:
    explicit Records(std::string_view text) : text_(text) {}

    std::optional<Record> at(std::size_t index) const {
        std::size_t start = 0;
        for (std::size_t i = 0; i < index; ++i) {
            const std::size_t lineEnd = text_.find('\n', start);
            if (lineEnd == std::string_view::npos) return std::nullopt;
            start = lineEnd + 1;
        }
        return recordFrom(start, index);
    }
    std::optional<Record> next(const Record& record) const {
        return recordFrom(record.end + 1, record.index + 1);
    }
    std::optional<Record> previous(const Record& record) const {
        if (record.index == 0) return std::nullopt;
        const std::size_t lineEnd = record.start - 1;
        const std::size_t before =
            lineEnd == 0 ? std::string_view::npos : text_.rfind('\n', lineEnd - 1);
        return Record{before == std::string_view::npos ? 0 : before + 1, lineEnd, record.index - 1};
    }
    std::string_view view(const Record& record) const {
        std::string_view line = text_.substr(record.start, record.end - record.start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        return line;
    }

  private:
    std::optional<Record> recordFrom(std::size_t start, std::size_t index) const {
        if (start >= text_.size()) return std::nullopt;
        const std::size_t lineEnd = text_.find('\n', start);
        return Record{start, lineEnd == std::string_view::npos ? text_.size() : lineEnd, index};
    }

    std::string_view text_;
};

bool isBlank(char c) {
    return c == ' ' || c == '\t';
}

/// The whitespace-separated items of a record.
std::vector<std::string_view> itemsOf(std::string_view record) {
    std::vector<std::string_view> items;
    std::size_t i = 0;
    while (i < record.size()) {
        while (i < record.size() && isBlank(record[i])) ++i;
        const std::size_t start = i;
        while (i < record.size() && !isBlank(record[i])) ++i;
        if (i > start) items.push_back(record.substr(start, i - start));
    }
    return items;
}

/// Data names compare without regard to letter case.
bool sameDataName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

/// The first item of a record; empty for a blank record.
std::string_view firstItemOf(std::string_view record) {
    std::size_t start = 0;
    while (start < record.size() && isBlank(record[start])) ++start;
    std::size_t end = start;
    while (end < record.size() && !isBlank(record[end])) ++end;
    return record.substr(start, end - start);
}

bool isBlankRecord(std::string_view record) {
    return firstItemOf(record).empty();
}

/// A record of data names: its first item begins with an underscore.
bool isDataNameRecord(std::string_view record) {
    const std::string_view first = firstItemOf(record);
    return !first.empty() && first.front() == '_';
}

/// A record that opens a loop: its first item begins with "loop_" in any letter case.
bool startsLoop(std::string_view record) {
    const std::string_view first = firstItemOf(record);
    return first.size() >= 5 && sameDataName(first.substr(0, 5), "loop_");
}

/// True when the first `read` characters of the text carry its whole value: nothing follows
/// them but an uncertainty in parentheses, or zeros behind the decimal point read.
bool readWhole(std::string_view text, std::size_t read) {
    std::string_view rest = text.substr(read);
    rest = rest.substr(0, rest.find('('));
    if (rest.empty()) return true;
    const bool pointRead = text.substr(0, read).find('.') != std::string_view::npos;
    return pointRead && rest.find_first_not_of('0') == std::string_view::npos;
}

std::string recordPrefix(std::size_t index) {
    return "at.cif, record " + std::to_string(index + 1) + ": ";
}

std::string joined(const std::vector<std::string_view>& names) {
    std::string text;
    for (std::string_view name : names) {
        if (!text.empty()) text += ' ';
        const std::string quoted = quotedText(name);
        text += quoted.substr(1, quoted.size() - 2);
    }
    return text;
}

}  // namespace

void ReadingWarnings::unreadableValue(int32_t record, const ValueText& text, std::string_view what,
                                      std::string_view instead) {
    ++unreadableValues;
    if (unreadableValues > unreadableValueLines) return;
    std::string_view shown = asView(text);
    while (!shown.empty() && shown.back() == ' ') shown.remove_suffix(1);
    lines.push_back("at.cif, record " + std::to_string(record) + ": no number in " +
                    quotedText(shown) + " for " + std::string(what) + "; " + std::string(instead));
}

void ReadingWarnings::partlyReadValue(int32_t record, const ValueText& text, int32_t width) {
    std::string_view shown = asView(text);
    while (!shown.empty() && shown.back() == ' ') shown.remove_suffix(1);
    const std::size_t read = std::min(shown.size(), static_cast<std::size_t>(width));
    if (readWhole(shown, read)) return;
    ++partlyReadValues;
    if (partlyReadValues > partlyReadValueLines) return;
    const std::string value = quotedText(shown.substr(0, read));
    lines.push_back("at.cif, record " + std::to_string(record) + ": " + quotedText(shown) +
                    " read as " + value.substr(1, value.size() - 2) + " from its first " +
                    std::to_string(read) + " characters");
}

void ReadingWarnings::closeUnreadableValues() {
    if (unreadableValues > unreadableValueLines) {
        lines.push_back("at.cif: " + std::to_string(unreadableValues - unreadableValueLines) +
                        " more values without a number are not listed");
    }
    if (partlyReadValues > partlyReadValueLines) {
        lines.push_back("at.cif: " + std::to_string(partlyReadValues - partlyReadValueLines) +
                        " more values read in part are not listed");
    }
}

std::string missingCellTagWarning() {
    return "at.cif: no line among the first 300 begins with \"_cell_length_a\" and two "
           "blanks, so the cell is read from line 301 on" +
           std::string(useImporter);
}

std::optional<std::string> checkAtomSiteHeader(std::string_view structureText, int32_t headerEnd) {
    const Records records(structureText);
    // The first record the rows are read from; no rows, nothing to say.
    std::optional<Record> firstRow =
        records.at(static_cast<std::size_t>(std::max(headerEnd, int32_t{0})));
    while (firstRow && isBlankRecord(records.view(*firstRow))) firstRow = records.next(*firstRow);
    if (!firstRow) return std::nullopt;

    // Back from the first row (itself, when it is a data name) over the header to its loop_.
    std::optional<Record> loopStart;
    std::optional<Record> at =
        isDataNameRecord(records.view(*firstRow)) ? firstRow : records.previous(*firstRow);
    while (at) {
        const std::string_view record = records.view(*at);
        if (!isBlankRecord(record) && !isDataNameRecord(record)) {
            if (startsLoop(record)) loopStart = at;
            break;
        }
        at = records.previous(*at);
    }
    if (!loopStart) {
        return recordPrefix(firstRow->index) +
               "the atom-site rows are read from here, but no loop header stands in front of "
               "them" +
               std::string(useImporter);
    }

    // The header: every data name from the loop_ on, up to the first record of another kind;
    // its first five names are kept.
    std::vector<std::string_view> leading;
    std::size_t headerLast = loopStart->index;
    for (std::optional<Record> line = records.next(*loopStart); line; line = records.next(*line)) {
        const std::string_view record = records.view(*line);
        if (isBlankRecord(record)) continue;
        if (!isDataNameRecord(record)) break;
        for (std::string_view item : itemsOf(record)) {
            if (item.front() == '_' && leading.size() < siteNames.size()) leading.push_back(item);
        }
        headerLast = line->index;
    }
    const bool expectedStart =
        leading.size() == siteNames.size() &&
        std::equal(leading.begin(), leading.end(), siteNames.begin(), sameDataName);
    if (!expectedStart) {
        return recordPrefix(loopStart->index) + "the loop whose rows are read begins with " +
               (leading.empty() ? std::string("no data name") : joined(leading)) +
               ", where molframe reads label, type symbol, x, y, z (" +
               joined({siteNames.begin(), siteNames.end()}) + ")" + std::string(useImporter);
    }
    if (firstRow->index <= headerLast) {
        return recordPrefix(firstRow->index) +
               "the atom-site rows are read from here, inside the loop header (records " +
               std::to_string(loopStart->index + 1) + " to " + std::to_string(headerLast + 1) +
               "), so its rows are misread" + std::string(useImporter);
    }
    return std::nullopt;
}

}  // namespace molframe
