#include "draw/report_page.hpp"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string_view>

#include "draw/finished_run.hpp"
#include "draw/frame_picture.hpp"
#include "draw/picture_svg.hpp"
#include "system/output_file.hpp"

namespace molframe::tools {

namespace {

namespace fs = std::filesystem;

// On screen each row of the table is laid out as a grid of fixed columns, and the rows out of
// view are not laid out at all (content-visibility), so that sorting and filtering 10,000 rows
// stay quick; print keeps the table's own layout.
constexpr const char* style = R"css(
body { font: 14px/1.4 system-ui, "DejaVu Sans", sans-serif; color: #222; margin: 1.5em; }
h1 { font-size: 1.4em; margin: 0 0 0.2em; }
p { margin: 0.2em 0 0.8em; }
.controls { display: flex; gap: 1em; align-items: center; margin-bottom: 0.6em; }
#filter { font: inherit; padding: 0.3em 0.5em; width: 26em; }
#summary { display: block; border-collapse: collapse; }
#summary thead { display: block; position: sticky; top: 0; z-index: 1; background: #f4f4f4; }
#summary tbody { display: block; }
#summary tr {
  display: grid;
  grid-template-columns: minmax(8em, 2fr) minmax(7em, 1.5fr) minmax(7em, 1.2fr) 5.2em 6.6em 6.6em
                         6.6em minmax(7em, 1fr) minmax(9em, 2.5fr) 252px;
}
#summary tbody tr { content-visibility: auto; contain-intrinsic-size: auto 129px; }
th, td { border-bottom: 1px solid #ddd; padding: 0.25em 0.5em; text-align: left;
         overflow-wrap: break-word; min-width: 0; }
th { white-space: nowrap; }
td { align-self: stretch; display: flex; align-items: center; }
th.sortable { cursor: pointer; user-select: none; }
th.sortable::after { content: " \2195"; color: #999; }
th[aria-sort=ascending]::after { content: " \25B2"; color: #222; }
th[aria-sort=descending]::after { content: " \25BC"; color: #222; }
td.number { justify-content: flex-end; font-variant-numeric: tabular-nums; white-space: nowrap; }
td.diagnostic { font-family: "DejaVu Sans Mono", monospace; font-size: 12px; }
tr.failed { background: #fdecea; }
tr.failed td.status { color: #a00; font-weight: bold; }
tr.failed td.status::before { content: "\2717\00a0"; }
img.thumbnail { display: block; width: 240px; height: 120px; object-fit: contain; }
@media print {
  .controls { display: none; }
  #summary { display: table; }
  #summary thead { display: table-header-group; position: static; }
  #summary tbody { display: table-row-group; }
  #summary tr, #summary tbody tr { display: table-row; content-visibility: visible; }
  th, td { display: table-cell; vertical-align: middle; }
  td.number { text-align: right; }
  tr { break-inside: avoid; }
}
)css";

constexpr const char* script = R"js(
"use strict";
(() => {
  const table = document.getElementById("summary");
  const body = table.tBodies[0];
  const rows = Array.from(body.rows);
  const headings = Array.from(table.tHead.rows[0].cells);
  const filter = document.getElementById("filter");
  const shown = document.getElementById("shown");
  const texts = rows.map((row) => row.textContent.toLowerCase());
  const collator = new Intl.Collator(undefined, { numeric: true, sensitivity: "base" });
  const keys = [];

  // Sort keys of a column, read once: numbers, or texts; null for a missing value ("-", "").
  function keysOf(column, numeric) {
    if (!keys[column]) {
      keys[column] = rows.map((row) => {
        const text = row.cells[column].textContent.trim();
        if (text === "" || text === "-") return null;
        if (!numeric) return text;
        const value = Number(text);
        return Number.isNaN(value) ? null : value;
      });
    }
    return keys[column];
  }

  // Sorts by the column, ascending first, the other way on the next click; missing values
  // last either way, ties in the batch's order.
  function sortBy(column) {
    const heading = headings[column];
    const ascending = heading.getAttribute("aria-sort") !== "ascending";
    const numeric = heading.dataset.type === "number";
    const key = keysOf(column, numeric);
    const sign = ascending ? 1 : -1;
    const order = rows.map((row, index) => index);
    order.sort((a, b) => {
      const x = key[a], y = key[b];
      if (x === null || y === null) return (x === null) - (y === null) || a - b;
      const c = numeric ? x - y : collator.compare(x, y);
      return c !== 0 ? sign * c : a - b;
    });
    for (const h of headings) h.removeAttribute("aria-sort");
    heading.setAttribute("aria-sort", ascending ? "ascending" : "descending");
    const fragment = document.createDocumentFragment();
    for (const index of order) fragment.appendChild(rows[index]);
    body.appendChild(fragment);
  }

  // Shows the rows that hold every word of the filter, letter case ignored.
  function applyFilter() {
    const words = filter.value.toLowerCase().split(/\s+/).filter((word) => word !== "");
    let count = 0;
    rows.forEach((row, index) => {
      const match = words.every((word) => texts[index].includes(word));
      row.hidden = !match;
      if (match) count += 1;
    });
    shown.textContent = count + " of " + rows.length + " shown";
  }

  headings.forEach((heading, column) => {
    if (!heading.classList.contains("sortable")) return;
    heading.tabIndex = 0;
    heading.addEventListener("click", () => sortBy(column));
    heading.addEventListener("keydown", (event) => {
      if (event.key === "Enter" || event.key === " ") {
        event.preventDefault();
        sortBy(column);
      }
    });
  });
  filter.addEventListener("input", applyFilter);
})();
)js";

/// A column of the table: its heading, whether it sorts as numbers, the class of its cells.
struct Column {
    const char* heading;
    bool number;
    const char* cellClass;  ///< "" for none
};

constexpr std::array<Column, 9> columns = {{{"file", false, ""},
                                            {"molecule", false, ""},
                                            {"formula", false, ""},
                                            {"atoms", true, "number"},
                                            {"VL (\u00C5)", true, "number"},
                                            {"VS (\u00C5)", true, "number"},
                                            {"VV (\u00C5)", true, "number"},
                                            {"status", false, "status"},
                                            {"diagnostic", false, "diagnostic"}}};

std::string escapeHtml(std::string_view text) {
    std::string escaped;
    for (const char c : text) {
        switch (c) {
            case '&':
                escaped += "&amp;";
                break;
            case '<':
                escaped += "&lt;";
                break;
            case '>':
                escaped += "&gt;";
                break;
            case '"':
                escaped += "&quot;";
                break;
            case '\'':
                escaped += "&#39;";
                break;
            default:
                escaped += c;
        }
    }
    return escaped;
}

/// A file name as a relative link: every byte but letters, digits and "-._~" percent-encoded,
/// so that "#", "?", "%" and blanks stay part of the name.
std::string linkTo(std::string_view fileName) {
    std::string link;
    for (const char c : fileName) {
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) || c == '-' || c == '.' || c == '_' || c == '~') {
            link += c;
        } else {
            char encoded[4];
            std::snprintf(encoded, sizeof encoded, "%%%02X", byte);
            link += encoded;
        }
    }
    return link;
}

std::string pictureCell(const ReportPageRow& entry) {
    if (!entry.picture) {
        return "<td class=\"picture\">" + std::string(entry.row.succeeded() ? "no picture" : "") +
               "</td>";
    }
    const std::string link = linkTo(entry.row.stem + ".svg");
    return "<td class=\"picture\"><a href=\"" + link + "\"><img class=\"thumbnail\" src=\"" + link +
           "\" loading=\"lazy\" decoding=\"async\" width=\"240\" height=\"120\" alt=\"" +
           escapeHtml(entry.row.stem) + " in its frame\"></a></td>";
}

std::string rowOf(const ReportPageRow& entry) {
    const ReportRow& row = entry.row;
    const std::array<std::string, 9> cells = {row.file,       row.molecule,   entry.formula,
                                              row.atoms,      row.extents[0], row.extents[1],
                                              row.extents[2], row.status,     row.diagnostic};
    std::string html = row.succeeded() ? "<tr>" : "<tr class=\"failed\">";
    for (std::size_t c = 0; c < cells.size(); ++c) {
        const std::string_view cellClass = columns[c].cellClass;
        html += cellClass.empty() ? "<td>" : "<td class=\"" + std::string(cellClass) + "\">";
        html += escapeHtml(cells[c]) + "</td>";
    }
    return html + pictureCell(entry) + "</tr>\n";
}

}  // namespace

std::string formatReportPage(std::span<const ReportPageRow> rows) {
    const auto failed = std::count_if(rows.begin(), rows.end(),
                                      [](const ReportPageRow& e) { return !e.row.succeeded(); });
    const std::string total = std::to_string(rows.size());
    std::string page =
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
        "<title>molframe batch: " +
        total + " structures</title>\n<style>" + style +
        "</style>\n</head>\n<body>\n<h1>molframe batch</h1>\n<p>" + total +
        " structures: " + std::to_string(rows.size() - static_cast<std::size_t>(failed)) +
        " went through, " + std::to_string(failed) +
        " failed. Extents in \u00C5 along VL, VS and VV. Click a column heading to sort by it; "
        "click a picture to open it.</p>\n"
        "<div class=\"controls\"><label>Filter <input id=\"filter\" type=\"search\" "
        "placeholder=\"words in any column\" autocomplete=\"off\"></label>"
        "<span id=\"shown\">" +
        total + " of " + total +
        " shown</span></div>\n"
        "<table id=\"summary\">\n<thead><tr>";
    for (const Column& column : columns) {
        page += std::string("<th class=\"sortable\" data-type=\"") +
                (column.number ? "number" : "text") + "\" scope=\"col\">" + column.heading +
                "</th>";
    }
    page += "<th scope=\"col\">picture</th></tr></thead>\n<tbody>\n";
    for (const ReportPageRow& entry : rows) page += rowOf(entry);
    page += "</tbody>\n</table>\n<script>" + std::string(script) + "</script>\n</body>\n</html>\n";
    return page;
}

std::vector<std::string> writeReport(std::span<const ReportRow> rows, const fs::path& folder) {
    std::vector<std::string> problems;
    std::vector<ReportPageRow> entries;
    for (const ReportRow& row : rows) {
        ReportPageRow entry{row, row.formula.empty() ? "-" : row.formula, false};
        if (row.succeeded()) {
            const RunFiles files{folder / (row.stem + ".dat"), folder / (row.stem + ".xyz"),
                                 row.stem};
            try {
                const FinishedRun run = readFinishedRun(files);
                if (row.formula.empty()) entry.formula = formulaOf(run);
                const std::string svg = renderSvg(drawFramePicture(run));
                const FileText picture{folder / (row.stem + ".svg"), svg};
                const auto failure = writeFilesWhole({&picture, 1});
                entry.picture = !failure;
                if (failure) problems.push_back(*failure);
            } catch (const Error& error) {
                problems.push_back(error.message());
            }
        }
        entries.push_back(std::move(entry));
    }
    const std::string html = formatReportPage(entries);
    const FileText page{folder / reportPageName, html};
    if (const auto failure = writeFilesWhole({&page, 1})) problems.push_back(*failure);
    return problems;
}

}  // namespace molframe::tools
