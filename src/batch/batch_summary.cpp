#include "batch/batch_summary.hpp"

#include <algorithm>
#include <charconv>
#include <istream>
#include <ostream>
#include <stdexcept>
#include <utility>
#include <vector>

#include "batch/tsv_cell.hpp"
#include "system/printable_text.hpp"

namespace molframe {

namespace {

constexpr std::size_t columnCount = summaryColumnCount;
using Cells = std::array<std::string, columnCount>;

constexpr std::array<std::string_view, columnCount> headings = [] {
    std::array<std::string_view, columnCount> all{};
    for (std::size_t c = 0; c < columnCount; ++c) all[c] = summaryColumns[c].name;
    return all;
}();

/// Counts and numbers are right-aligned on the console, texts and words left-aligned.
constexpr std::array<bool, columnCount> numeric = [] {
    std::array<bool, columnCount> right{};
    for (std::size_t c = 0; c < columnCount; ++c) {
        right[c] = summaryColumns[c].kind == ColumnKind::count ||
                   summaryColumns[c].kind == ColumnKind::real;
    }
    return right;
}();

/// The columns the console shows; summary.tsv has them all.
constexpr std::array<bool, columnCount> onConsole = [] {
    std::array<bool, columnCount> shown{};
    for (std::size_t c = 0; c < columnCount; ++c) shown[c] = summaryColumns[c].onConsole;
    return shown;
}();

/// The columns held in a row's members, each with its member.
constexpr std::array<std::pair<std::size_t, std::string SummaryRow::*>, 8> memberColumns = {{
    {summaryColumn("file"), &SummaryRow::file},
    {summaryColumn("molecule"), &SummaryRow::molecule},
    {summaryColumn("formula"), &SummaryRow::formula},
    {summaryColumn("atoms"), &SummaryRow::atoms},
    {summaryColumn("handedness"), &SummaryRow::handedness},
    {summaryColumn("results"), &SummaryRow::results},
    {summaryColumn("diagnostic"), &SummaryRow::diagnostic},
    {summaryColumn("note"), &SummaryRow::note},
}};

constexpr std::size_t statusColumn = summaryColumn("status");

constexpr std::array<std::string_view, 9> statusWords = {"ok",      "import-failed", "run-failed",
                                                         "network", "crashed",       "timeout",
                                                         "not-run", "write-failed",  "disordered"};
static_assert(static_cast<std::size_t>(RowStatus::disordered) + 1 == statusWords.size(),
              "one word for every status, in the order of RowStatus");

Cells cellsOf(const SummaryRow& row) {
    Cells cells;
    for (std::size_t c = 0; c < columnCount; ++c) cells[c] = cellText(row, c);
    return cells;
}

using Widths = std::array<std::size_t, columnCount>;
using Columns = std::array<bool, columnCount>;

/// The width of a text on a terminal, in characters: UTF-8 continuation bytes take none.
std::size_t displayWidth(std::string_view text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

/// The text cut to a width of characters, its last one "…" where it was cut.
std::string cutToWidth(const std::string& text, std::size_t width) {
    if (displayWidth(text) <= width) return text;
    std::size_t characters = 0;
    std::size_t end = 0;
    for (; end < text.size(); ++end) {
        if ((static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) continue;
        if (characters + 1 == width) break;
        ++characters;
    }
    return width == 0 ? "" : text.substr(0, end) + "\u2026";
}

/// The console's columns and their widths: each shown with the width of its widest cell.
struct TableLayout {
    Columns shown{};
    Widths widths{};
};

/// Calls take(line) for each line of the text until it returns true.
template <class Take>
void forEachLine(std::string_view text, Take take) {
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        if (take(text.substr(0, end))) return;
        if (end == std::string_view::npos) return;
        text.remove_prefix(end + 1);
    }
}

/// The texts of the cells of a line of the TSV summary (textOfTsvCell); a line of fewer fields
/// leaves the rest empty.
Cells cellsOfTsv(std::string_view line) {
    Cells cells;
    for (std::size_t c = 0; c < columnCount; ++c) {
        const std::size_t tab = line.find('\t');
        cells[c] = textOfTsvCell(line.substr(0, tab), numeric[c]);
        if (tab == std::string_view::npos) break;
        line.remove_prefix(tab + 1);
    }
    return cells;
}

/// A cell as the console shows it: "-" for what is not known; control bytes and bytes that are
/// not UTF-8 escaped, so that a name can neither reach the terminal as a command nor make a row.
std::string shownCell(const std::string& cell) {
    return cell.empty() ? "-" : printableText(cell);
}

/// The widest cell of each column, and which columns hold a value in some row.
struct ColumnWidths {
    Widths widths{};
    Columns valued{};
};

void widen(ColumnWidths& columns, const Cells& cells, bool heading) {
    for (std::size_t c = 0; c < columnCount; ++c) {
        columns.widths[c] = std::max(columns.widths[c], displayWidth(shownCell(cells[c])));
        if (!heading && !cells[c].empty()) columns.valued[c] = true;
    }
}

/// The characters of a line of the layout: the widths of the columns shown, two blanks apart.
std::size_t lineWidth(const TableLayout& layout) {
    std::size_t width = 0;
    bool first = true;
    for (std::size_t c = 0; c < columnCount; ++c) {
        if (!layout.shown[c]) continue;
        width += layout.widths[c] + (first ? 0 : 2);
        first = false;
    }
    return width;
}

/// The columns that stay when the table is too wide for the terminal, left out last.
constexpr std::array<std::string_view, 4> keptColumns = {"file", "molecule", "formula", "status"};

/// The console's columns: those shown on the console that hold a value in some row, fitted to
/// `width` characters when that is not 0. The last column is cut first (to no less than 12
/// characters), then the columns before it are left out from the right, then the last one, then
/// those of keptColumns, and then the file names are cut.
TableLayout fitTable(const ColumnWidths& columns, std::size_t width) {
    TableLayout layout;
    layout.widths = columns.widths;
    for (std::size_t c = 0; c < columnCount; ++c)
        layout.shown[c] = onConsole[c] && columns.valued[c];
    if (width == 0 || lineWidth(layout) <= width) return layout;
    const auto last = static_cast<std::size_t>(
        std::find(layout.shown.rbegin(), layout.shown.rend(), true) - layout.shown.rbegin());
    const std::size_t lastColumn = columnCount - 1 - std::min(last, columnCount - 1);
    constexpr std::size_t narrowest = 12;
    const auto shrink = [&](std::size_t c, std::size_t least) {
        const std::size_t over = lineWidth(layout) - width;
        const std::size_t floor = std::min(layout.widths[c], least);
        layout.widths[c] = std::max(floor, layout.widths[c] - std::min(over, layout.widths[c]));
    };
    shrink(lastColumn, narrowest);
    const auto kept = [](std::size_t c) {
        return std::find(keptColumns.begin(), keptColumns.end(), headings[c]) != keptColumns.end();
    };
    // Left out from the right: the columns before the last, then the last, then those kept.
    const auto leaveOut = [&](std::size_t c) {
        if (layout.shown[c] && headings[c] != "file" && lineWidth(layout) > width) {
            layout.shown[c] = false;
        }
    };
    for (std::size_t c = lastColumn; c-- > 0;) {
        if (!kept(c)) leaveOut(c);
    }
    if (!kept(lastColumn)) leaveOut(lastColumn);
    for (std::size_t c = lastColumn + 1; c-- > 0;) leaveOut(c);
    if (lineWidth(layout) > width) {
        shrink(0, narrowest);
    } else if (layout.shown[lastColumn]) {
        // Room the columns left out made goes back to the last one.
        layout.widths[lastColumn] = std::min(columns.widths[lastColumn],
                                             layout.widths[lastColumn] + width - lineWidth(layout));
    }
    return layout;
}

/// One line of the console table: the columns of the layout padded to their widths (cut to
/// them where they are wider), numbers to the right, no blanks behind the last cell.
std::string tableLine(const Cells& cells, const TableLayout& layout) {
    std::string text;
    bool first = true;
    for (std::size_t c = 0; c < columnCount; ++c) {
        if (!layout.shown[c]) continue;
        const std::string cell = cutToWidth(shownCell(cells[c]), layout.widths[c]);
        const std::string padding(layout.widths[c] - displayWidth(cell), ' ');
        if (!first) text += "  ";
        first = false;
        text += numeric[c] ? padding + cell : cell + padding;
    }
    text.erase(text.find_last_not_of(' ') + 1);
    return text + "\n";
}

}  // namespace

std::string& SummaryRow::cell(std::size_t column) {
    for (const auto& [place, member] : memberColumns) {
        if (place == column) return this->*member;
    }
    return cells.at(column);
}

const std::string& SummaryRow::cell(std::size_t column) const {
    return const_cast<SummaryRow&>(*this).cell(column);
}

std::string& SummaryRow::operator[](std::string_view name) {
    const std::optional<std::size_t> column = findSummaryColumn(name);
    if (!column) throw std::out_of_range("no summary column \"" + std::string(name) + "\"");
    return cell(*column);
}

const std::string& SummaryRow::operator[](std::string_view name) const {
    return const_cast<SummaryRow&>(*this)[name];
}

std::string cellText(const SummaryRow& row, std::size_t column) {
    if (column == statusColumn) return std::string(statusWord(row.status));
    return row.cell(column);
}

SummaryRow rowWithoutResults(const std::string& file, RowStatus status, std::string diagnostic) {
    SummaryRow row;
    row.file = file;
    row.status = status;
    row.diagnostic = std::move(diagnostic);
    return row;
}

std::string_view statusWord(RowStatus status) {
    return statusWords[static_cast<std::size_t>(status)];
}

std::optional<RowStatus> statusOfWord(std::string_view word) {
    for (std::size_t k = 0; k < statusWords.size(); ++k) {
        if (statusWords[k] == word) return static_cast<RowStatus>(k);
    }
    return std::nullopt;
}

bool isFailure(RowStatus status) {
    switch (status) {
        case RowStatus::importFailed:
        case RowStatus::runFailed:
        case RowStatus::crashed:
        case RowStatus::timeout:
        case RowStatus::writeFailed:
            return true;
        case RowStatus::ok:
        case RowStatus::network:
        case RowStatus::disordered:
        case RowStatus::notRun:
            return false;
    }
    return true;
}

std::string_view summaryField(std::string_view line, std::string_view heading) {
    const auto column = std::find(headings.begin(), headings.end(), heading);
    if (column == headings.end()) return {};
    for (auto c = headings.begin(); c != column; ++c) {
        const std::size_t tab = line.find('\t');
        if (tab == std::string_view::npos) return {};
        line.remove_prefix(tab + 1);
    }
    return line.substr(0, line.find('\t'));
}

std::string formatSummaryTable(std::span<const SummaryRow> rows) {
    std::vector<Cells> lines;
    lines.push_back({});
    std::copy(headings.begin(), headings.end(), lines.back().begin());
    for (const SummaryRow& row : rows) lines.push_back(cellsOf(row));
    ColumnWidths columns;
    for (std::size_t k = 0; k < lines.size(); ++k) widen(columns, lines[k], k == 0);
    const TableLayout layout = fitTable(columns, 0);
    std::string table;
    for (const Cells& cells : lines) table += tableLine(cells, layout);
    return table;
}

namespace {

/// The console table of the summary whose lines forEach(take) gives, twice: widths, then lines.
template <class ForEach>
void writeTableOfLines(ForEach forEach, std::ostream& out, const ConsoleTable& table) {
    if (!table.shown) return;
    ColumnWidths columns;
    bool heading = true;
    forEach([&](std::string_view line) {
        widen(columns, cellsOfTsv(line), heading);
        heading = false;
        return false;
    });
    const TableLayout layout = fitTable(columns, table.width);
    forEach([&](std::string_view line) {
        out << tableLine(cellsOfTsv(line), layout);
        return false;
    });
    out << std::flush;
}

}  // namespace

void writeSummaryTableOfTsv(std::string_view tsv, std::ostream& out, const ConsoleTable& table) {
    writeTableOfLines([tsv](auto take) { forEachLine(tsv, take); }, out, table);
}

void writeSummaryTableOfStream(std::istream& tsv, std::ostream& out, const ConsoleTable& table) {
    writeTableOfLines(
        [&tsv](auto take) {
            tsv.clear();
            tsv.seekg(0);
            for (std::string line; std::getline(tsv, line);) {
                if (take(std::string_view(line))) return;
            }
        },
        out, table);
}

std::string formatSummaryTsv(std::span<const SummaryRow> rows) {
    std::string tsv;
    for (std::size_t c = 0; c < columnCount; ++c) {
        if (c > 0) tsv += '\t';
        tsv += headings[c];
    }
    tsv += "\n";
    return tsv + summaryTsvLines(rows);
}

std::string summaryTsvLines(std::span<const SummaryRow> rows) {
    std::string tsv;
    for (const SummaryRow& row : rows) {
        const Cells cells = cellsOf(row);
        for (std::size_t c = 0; c < columnCount; ++c) {
            if (c > 0) tsv += '\t';
            tsv += tsvCell(cells[c], numeric[c]);
        }
        tsv += "\n";
    }
    return tsv;
}

namespace {

/// The fields of a line, split at its tabs.
std::vector<std::string_view> fieldsOfLine(std::string_view line) {
    std::vector<std::string_view> fields;
    while (true) {
        const std::size_t tab = line.find('\t');
        fields.push_back(line.substr(0, tab));
        if (tab == std::string_view::npos) return fields;
        line.remove_prefix(tab + 1);
    }
}

/// True when the field is a number as a summary writes one (or empty: not known).
bool isNumberField(std::string_view field) {
    if (field.empty()) return true;
    double value = 0;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    return error == std::errc() && end == field.data() + field.size();
}

/// Columns renamed since: an older summary's heading by its name in this layout.
constexpr std::array<std::pair<std::string_view, std::string_view>, 3> renamedColumns = {{
    {"VL", "extent_VL"},
    {"VS", "extent_VS"},
    {"VV", "extent_VV"},
}};

/// The column of this layout a heading names (by its name now, or its older one), or
/// columnCount.
std::size_t columnNamed(std::string_view name) {
    for (const auto& [older, now] : renamedColumns) {
        if (name == older) name = now;
    }
    return static_cast<std::size_t>(std::find(headings.begin(), headings.end(), name) -
                                    headings.begin());
}

}  // namespace

std::optional<std::string> mergeSummaryTsv(std::span<const SummaryText> summaries,
                                           std::string& problem) {
    std::string merged = formatSummaryTsv({});
    for (const SummaryText& summary : summaries) {
        const auto refuse = [&](std::size_t line, const std::string& why) {
            problem = summary.name + ", line " + std::to_string(line) + ": " + why;
            return std::nullopt;
        };
        std::string_view text = summary.text;
        const std::size_t headingEnd = text.find('\n');
        const std::string_view heading = text.substr(0, headingEnd);
        // Each column of the summary by name: where it goes in this layout.
        const std::vector<std::string_view> names = fieldsOfLine(heading);
        std::vector<std::size_t> places;
        std::array<bool, columnCount> given{};
        for (const std::string_view name : names) {
            const std::size_t column = columnNamed(name);
            if (column == columnCount) {
                problem = summary.name + ": not a summary of molframe-batch (its first line " +
                          (name.empty() ? std::string("has an empty column name")
                                        : "names the column \"" + printableText(name) +
                                              "\", which it does not have") +
                          ")";
                return std::nullopt;
            }
            if (given[column]) return refuse(1, "the column " + std::string(name) + " twice");
            given[column] = true;
            places.push_back(column);
        }
        if (std::find(places.begin(), places.end(), columnNamed("file")) == places.end()) {
            return refuse(1, "no column file");
        }
        if (headingEnd == std::string_view::npos) continue;  // a heading alone: no rows
        text.remove_prefix(headingEnd + 1);
        std::size_t number = 1;
        while (!text.empty()) {
            ++number;
            const std::size_t end = text.find('\n');
            const std::string_view line = text.substr(0, end);
            text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
            if (line == heading) {
                return refuse(number,
                              "a heading again (summaries joined by cat: give them to "
                              "--merge one by one)");
            }
            const std::vector<std::string_view> fields = fieldsOfLine(line);
            if (fields.size() != places.size()) {
                return refuse(number, std::to_string(fields.size()) +
                                          " fields where the heading has " +
                                          std::to_string(places.size()));
            }
            Cells cells;
            for (std::size_t k = 0; k < fields.size(); ++k) {
                const std::size_t column = places[k];
                if (numeric[column] && !isNumberField(fields[k])) {
                    return refuse(number, "the column " + std::string(headings[column]) +
                                              " holds \"" + printableText(fields[k]) +
                                              "\", not a number");
                }
                cells[column] = textOfTsvCell(fields[k], numeric[column]);
            }
            for (std::size_t c = 0; c < columnCount; ++c) {
                if (c > 0) merged += '\t';
                merged += tsvCell(cells[c], numeric[c]);
            }
            merged += '\n';
        }
    }
    return merged;
}

}  // namespace molframe
