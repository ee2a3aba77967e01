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

/// The records of a text as the record files split it: at LF, a CR before it dropped.
std::vector<std::string_view> recordsOf(std::string_view text) {
    std::vector<std::string_view> records;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        const std::size_t next = end == std::string_view::npos ? text.size() : end + 1;
        if (end == std::string_view::npos) end = text.size();
        std::string_view record = text.substr(start, end - start);
        if (!record.empty() && record.back() == '\r') record.remove_suffix(1);
        records.push_back(record);
        start = next;
    }
    return records;
}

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

bool isBlankRecord(std::string_view record) {
    return itemsOf(record).empty();
}

/// A record of data names: its first item begins with an underscore.
bool isDataNameRecord(std::string_view record) {
    const std::vector<std::string_view> items = itemsOf(record);
    return !items.empty() && items.front().front() == '_';
}

bool startsLoop(std::string_view record) {
    const std::vector<std::string_view> items = itemsOf(record);
    if (items.empty() || items.front().size() < 5) return false;
    std::string_view start = items.front().substr(0, 5);
    return std::equal(
        start.begin(), start.end(), std::string_view("loop_").begin(),
        [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

/// Data names compare without regard to letter case.
bool sameDataName(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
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

void ReadingWarnings::closeUnreadableValues() {
    if (unreadableValues <= unreadableValueLines) return;
    lines.push_back("at.cif: " + std::to_string(unreadableValues - unreadableValueLines) +
                    " more values without a number are not listed");
}

std::string missingCellTagWarning() {
    return "at.cif: no line among the first 300 begins with \"_cell_length_a\" and two "
           "blanks, so the cell is read from line 301 on" +
           std::string(useImporter);
}

std::optional<std::string> checkAtomSiteHeader(std::string_view structureText, int32_t headerEnd) {
    const std::vector<std::string_view> records = recordsOf(structureText);
    // The first record the rows are read from; no rows, nothing to say.
    std::size_t firstRow = static_cast<std::size_t>(std::max(headerEnd, int32_t{0}));
    while (firstRow < records.size() && isBlankRecord(records[firstRow])) ++firstRow;
    if (firstRow >= records.size()) return std::nullopt;

    // Back from the first row (itself, when it is a data name) over the header to its loop_.
    std::size_t at = firstRow + (isDataNameRecord(records[firstRow]) ? 1 : 0);
    std::optional<std::size_t> loopStart;
    while (at > 0) {
        --at;
        const std::string_view record = records[at];
        if (isBlankRecord(record) || isDataNameRecord(record)) continue;
        if (startsLoop(record)) loopStart = at;
        break;
    }
    if (!loopStart) {
        return recordPrefix(firstRow) +
               "the atom-site rows are read from here, but no loop header stands in front of "
               "them" +
               std::string(useImporter);
    }

    // The header: every data name from the loop_ on, up to the first record of another kind.
    std::vector<std::string_view> names;
    std::size_t headerLast = *loopStart;
    for (std::size_t i = *loopStart + 1; i < records.size(); ++i) {
        if (isBlankRecord(records[i])) continue;
        if (!isDataNameRecord(records[i])) break;
        for (std::string_view item : itemsOf(records[i])) {
            if (item.front() == '_') names.push_back(item);
        }
        headerLast = i;
    }
    const std::vector<std::string_view> leading(
        names.begin(),
        names.begin() + static_cast<std::ptrdiff_t>(std::min(names.size(), siteNames.size())));
    const bool expectedStart =
        leading.size() == siteNames.size() &&
        std::equal(leading.begin(), leading.end(), siteNames.begin(), sameDataName);
    if (!expectedStart) {
        return recordPrefix(*loopStart) + "the loop whose rows are read begins with " +
               (leading.empty() ? std::string("no data name") : joined(leading)) +
               ", where molframe reads label, type symbol, x, y, z (" +
               joined({siteNames.begin(), siteNames.end()}) + ")" + std::string(useImporter);
    }
    if (firstRow <= headerLast) {
        return recordPrefix(firstRow) +
               "the atom-site rows are read from here, inside the loop header (records " +
               std::to_string(*loopStart + 1) + " to " + std::to_string(headerLast + 1) +
               "), so its rows are misread" + std::string(useImporter);
    }
    return std::nullopt;
}

}  // namespace molframe
