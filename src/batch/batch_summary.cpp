#include "batch/batch_summary.hpp"

#include <algorithm>
#include <vector>

namespace molframe::tools {

namespace {

std::string_view trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return {};
    const std::size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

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

constexpr std::size_t columnCount = 11;
using Cells = std::array<std::string, columnCount>;

constexpr std::array<std::string_view, columnCount> headings = {
    "file", "molecule", "formula", "atoms",      "VL",  "VS",
    "VV",   "status",   "results", "diagnostic", "note"};

/// Counts and extents are right-aligned on the console, texts left-aligned.
constexpr std::array<bool, columnCount> numeric = {false, true,  false, true,  true, true,
                                                   true,  false, false, false, false};

constexpr std::array<std::string_view, 8> statusWords = {"ok",      "import-failed", "run-failed",
                                                         "network", "crashed",       "timeout",
                                                         "not-run", "write-failed"};
static_assert(static_cast<std::size_t>(RowStatus::writeFailed) + 1 == statusWords.size(),
              "one word for every status, in the order of RowStatus");

Cells cellsOf(const SummaryRow& row) {
    return {row.file,       row.molecule,   row.formula,    row.atoms,
            row.extents[0], row.extents[1], row.extents[2], std::string(statusWord(row.status)),
            row.results,    row.diagnostic, row.note};
}

std::string tsvField(std::string text) {
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == '\t' || c == '\n' || c == '\r'; }, ' ');
    return text;
}

}  // namespace

SummaryRow rowWithoutResults(const std::string& file, RowStatus status, std::string diagnostic) {
    SummaryRow row;
    row.file = file;
    row.status = status;
    row.diagnostic = std::move(diagnostic);
    return row;
}

std::string firstLine(std::string_view text) {
    std::string first;
    forEachLine(text, [&](std::string_view line) {
        first = std::string(trimmed(line));
        return !first.empty();
    });
    return first;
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

std::string formatSummaryTable(std::span<const SummaryRow> rows) {
    std::vector<Cells> lines;
    lines.push_back({});
    std::copy(headings.begin(), headings.end(), lines.back().begin());
    for (const SummaryRow& row : rows) {
        lines.push_back(cellsOf(row));
        for (std::string& cell : lines.back()) {
            if (cell.empty()) cell.push_back('-');
        }
    }
    std::array<std::size_t, columnCount> widths{};
    for (const Cells& cells : lines) {
        for (std::size_t c = 0; c < columnCount; ++c) {
            widths[c] = std::max(widths[c], cells[c].size());
        }
    }
    std::string table;
    for (const Cells& cells : lines) {
        std::string text;
        for (std::size_t c = 0; c < columnCount; ++c) {
            const std::string padding(widths[c] - cells[c].size(), ' ');
            if (c > 0) text += "  ";
            if (c + 1 == columnCount) {
                text += cells[c];  // the last column is not padded
            } else {
                text += numeric[c] ? padding + cells[c] : cells[c] + padding;
            }
        }
        text.erase(text.find_last_not_of(' ') + 1);  // no blanks behind the last cell
        table += text + "\n";
    }
    return table;
}

std::string formatSummaryTsv(std::span<const SummaryRow> rows) {
    std::string tsv;
    for (std::size_t c = 0; c < columnCount; ++c) {
        if (c > 0) tsv += '\t';
        tsv += headings[c];
    }
    tsv += "\n";
    for (const SummaryRow& row : rows) {
        const Cells cells = cellsOf(row);
        for (std::size_t c = 0; c < columnCount; ++c) {
            if (c > 0) tsv += '\t';
            tsv += tsvField(cells[c]);
        }
        tsv += "\n";
    }
    return tsv;
}

std::optional<std::string> mergeSummaryTsv(std::span<const std::string> summaries,
                                           std::size_t& bad) {
    const std::string heading = formatSummaryTsv({});
    std::string merged = heading;
    for (std::size_t k = 0; k < summaries.size(); ++k) {
        const std::string& summary = summaries[k];
        if (!summary.starts_with(heading)) {
            bad = k;
            return std::nullopt;
        }
        merged.append(summary, heading.size());
        if (!merged.ends_with('\n')) merged += '\n';
    }
    return merged;
}

}  // namespace molframe::tools
