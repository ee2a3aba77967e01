/*
 * Turns a batch's summary rows into one self-contained HTML report with its SVG pictures.
 * writeReport walks the rows, draws and writes two pictures for each successful row that has a
 * run, records whether that worked in a ReportPageRow, and collects every failure as a problem
 * line. formatReportPage then builds the page in order: style, counts, shape map, filter box, the
 * table and the script. Rows and map points are tied together by their index in the batch's order
 * (data-row). The script keeps its own array of rows in that order, so the indices stay valid
 * after sorting has moved rows around in the DOM.
 */
#include "draw/report_page.hpp"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <optional>
#include <string_view>
#include <system_error>
#include <utility>

#include "draw/finished_run.hpp"
#include "draw/frame_picture.hpp"
#include "draw/markup_text.hpp"
#include "draw/picture_svg.hpp"
#include "system/output_file.hpp"

namespace molframe {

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
  grid-template-columns: minmax(7em, 2fr) 4.6em minmax(6em, 1.2fr) 4em repeat(6, 4.8em) 5.6em
                         5.6em minmax(7em, 2fr) minmax(5em, 1fr) 212px;
}
#summary tbody tr { content-visibility: auto; contain-intrinsic-size: auto 129px; }
#summary tbody tr[hidden] { display: none; }
th, td { border-bottom: 1px solid #ddd; padding: 0.25em 0.4em; text-align: left;
         overflow-wrap: anywhere; min-width: 0; overflow: hidden; }
th { vertical-align: bottom; }
th .unit { display: block; font-weight: normal; color: #666; }
td { align-self: stretch; display: flex; align-items: center; }
td.file span { display: -webkit-box; -webkit-line-clamp: 3; -webkit-box-orient: vertical;
               overflow: hidden; }
td.picture { flex-direction: column; align-items: flex-start; justify-content: center; }
td.picture .length { font-size: 12px; color: #444; }
th.sortable { cursor: pointer; user-select: none; }
th.sortable::after { content: " \2195"; color: #999; }
th[aria-sort=ascending]::after { content: " \25B2"; color: #222; }
th[aria-sort=descending]::after { content: " \25BC"; color: #222; }
td.number { justify-content: flex-end; font-variant-numeric: tabular-nums; white-space: nowrap; }
td.diagnostic, td.note { font-family: "DejaVu Sans Mono", monospace; font-size: 12px; }
tr.failed { background: #fdecea; }
tr.failed td.status { color: #a00; font-weight: bold; }
tr.failed td.status::before { content: "\2717\00a0"; }
tr.network { color: #666; }
img.thumbnail { display: block; width: 200px; height: 100px; object-fit: contain; }
tr.picked { background: #fff3d6; outline: 2px solid #d97706; outline-offset: -2px; }
#shape-map { position: relative; display: flex; gap: 1.5em; align-items: flex-end;
             margin: 0 0 0.8em; }
#shape-map svg { flex: none; }
#shape-map figcaption { max-width: 28em; font-size: 13px; color: #444; }
#map text { font-size: 12px; fill: #444; }
#map .corner { font-weight: bold; fill: #222; }
#map .plot { fill: none; stroke: #ccc; }
#map .triangle { fill: #eef3f9; stroke: #8a9bb0; }
#map line { stroke: #999; }
#map-points circle { fill: #2a6fb0; fill-opacity: 0.75; cursor: pointer; }
#map-points circle:hover { stroke: #000; stroke-width: 1.5; fill-opacity: 1; }
#map circle.picked { fill: #d97706; fill-opacity: 1; stroke: #000; stroke-width: 1.5; }
#map-dimmed circle { fill: #cfcfcf; pointer-events: none; }
#map-tip { position: absolute; z-index: 2; pointer-events: none; max-width: 30em;
           overflow-wrap: anywhere;
           background: #fff; border: 1px solid #888; padding: 0.25em 0.5em; font-size: 12px;
           box-shadow: 0 1px 4px rgba(0, 0, 0, 0.2); }
@media print {
  .controls, #map-tip { display: none; }
  #summary { display: table; }
  #summary thead { display: table-header-group; position: static; }
  #summary tbody { display: table-row-group; }
  #summary tr, #summary tbody tr { display: table-row; content-visibility: visible; }
  th, td { display: table-cell; vertical-align: middle; }
  td.number { text-align: right; }
  tr { break-inside: avoid; }
}
)css";

// The script runs as soon as it is parsed, so it must come after the table, the filter box and the
// map in the page. rows, texts and each keys[column] are read once, in the batch's order, and are
// never reordered. In the sort comparator a null key is not multiplied by sign, so it stays last
// in both directions: with x null and y not, (x === null) - (y === null) is 1. Equal keys fall
// back to a - b, the batch's order. Cells 4 to 6 in the tip are length, width and thickness.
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

  // The shape map, when there is one: each point names its row by its place in the batch's
  // order (data-row). Points of rows the filter hides wait in the grey layer underneath.
  const map = document.getElementById("map");
  const points = map && document.getElementById("map-points");
  const dimmed = map && document.getElementById("map-dimmed");
  const pointOf = new Map();
  if (map) {
    for (const point of points.children) pointOf.set(Number(point.dataset.row), point);
    const figure = document.getElementById("shape-map");
    const tip = document.getElementById("map-tip");
    let picked = null;
    const pointAt = (event) => event.target.closest("circle");

    // The point's row in the tip: file, molecule, formula, length x width x thickness and the
    // two ratios, numbers to three decimals.
    const fixed3 = (text) => Number(text).toFixed(3);
    points.addEventListener("mouseover", (event) => {
      const point = pointAt(event);
      if (!point) return;
      const row = rows[Number(point.dataset.row)];
      const cell = (column) => row.cells[column].textContent.trim();
      const known = (text) => text !== "" && text !== "-";
      const sides = [4, 5, 6].map(cell);
      const lines = [
        row.cells[0].title || cell(0),
        cell(1) === "" ? "" : "molecule " + cell(1),
        cell(2),
        sides.every(known) ? sides.map(fixed3).join(" \u00d7 ") + " \u00c5" : "",
        "NPR1 " + fixed3(point.dataset.npr1) + ", NPR2 " + fixed3(point.dataset.npr2),
      ].filter((line) => line !== "");
      tip.replaceChildren(...lines.map((line) => {
        const div = document.createElement("div");
        div.textContent = line;
        return div;
      }));
      const box = point.getBoundingClientRect();
      const frame = figure.getBoundingClientRect();
      const x = box.left + box.width / 2 - frame.left;
      // Beside the point, on the side of the map with more room.
      tip.style.left = x < frame.width / 2 ? x + 10 + "px" : "";
      tip.style.right = x < frame.width / 2 ? "" : frame.width - x + 10 + "px";
      tip.style.top = box.top + box.height / 2 - frame.top + 10 + "px";
      tip.hidden = false;
    });
    points.addEventListener("mouseout", (event) => {
      if (pointAt(event)) tip.hidden = true;
    });

    // A click marks the point and its row, and scrolls the row into the middle of the view.
    points.addEventListener("click", (event) => {
      const point = pointAt(event);
      if (!point) return;
      const row = rows[Number(point.dataset.row)];
      if (picked) {
        picked.row.classList.remove("picked");
        picked.point.classList.remove("picked");
      }
      picked = { row, point };
      row.classList.add("picked");
      point.classList.add("picked");
      tip.hidden = true;
      row.scrollIntoView({ block: "center" });
    });
  }

  // Shows the rows that hold every word of the filter, letter case ignored; the points of the
  // others go grey.
  function applyFilter() {
    const words = filter.value.toLowerCase().split(/\s+/).filter((word) => word !== "");
    let count = 0;
    const toPoints = document.createDocumentFragment();
    const toDimmed = document.createDocumentFragment();
    rows.forEach((row, index) => {
      const match = words.every((word) => texts[index].includes(word));
      row.hidden = !match;
      if (match) count += 1;
      const point = pointOf.get(index);
      if (point && (point.parentNode === points) !== match) {
        (match ? toPoints : toDimmed).appendChild(point);
      }
    });
    if (map) {
      points.appendChild(toPoints);
      dimmed.appendChild(toDimmed);
    }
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

/// A column of the table: its heading, its unit ("" for none), whether it sorts as numbers,
/// the class of its cells.
struct Column {
    const char* heading;
    const char* unit;
    // Turns into the heading's data-type; "number" makes the script compare Number(text) instead
    // of collated text.
    bool number;
    const char* cellClass;  ///< "" for none
};

// The order here must match the cells array in rowOf and the fixed cell indices in the script (0
// file, 1 molecule, 2 formula, 4 to 6 sides). Together with the unsortable picture column this
// gives 15 columns, as many as the CSS grid has tracks.
constexpr std::array<Column, 14> columns = {{{"file", "", false, "file"},
                                             {"molecule", "", false, ""},
                                             {"formula", "", false, ""},
                                             {"atoms", "", true, "number"},
                                             {"length", "\u00C5", true, "number"},
                                             {"width", "\u00C5", true, "number"},
                                             {"thickness", "\u00C5", true, "number"},
                                             {"min_width", "\u00C5", true, "number"},
                                             {"min_pore", "\u00C5", true, "number"},
                                             {"volume", "\u00C5\u00B3", true, "number"},
                                             {"shape", "", false, "shape"},
                                             {"status", "", false, "status"},
                                             {"diagnostic", "", false, "diagnostic"},
                                             {"note", "", false, "note"}}};

/// A file name as a relative link: every byte but letters, digits and "-._~" percent-encoded,
/// so that "#", "?", "%" and blanks stay part of the name.
std::string linkTo(std::string_view fileName) {
    // Example: "a b#.svg" becomes "a%20b%23.svg". Each byte of a multi-byte UTF-8 character is
    // encoded on its own.
    std::string link;
    for (const char c : fileName) {
        // The cast is needed because std::isalnum takes only values representable as unsigned
        // char, and a plain char above 0x7F can be negative.
        const auto byte = static_cast<unsigned char>(c);
        if (std::isalnum(byte) || c == '-' || c == '.' || c == '_' || c == '~') {
            link += c;
        } else {
            // Four bytes: '%', two hex digits and the terminating NUL.
            char encoded[4];
            std::snprintf(encoded, sizeof encoded, "%%%02X", byte);
            link += encoded;
        }
    }
    return link;
}

std::string pictureCell(const ReportPageRow& entry) {
    // Only a successful row says "no picture"; failed rows and networks get an empty cell.
    if (!entry.picture) {
        return "<td class=\"picture\">" + std::string(entry.row.succeeded() ? "no picture" : "") +
               "</td>";
    }
    // One encoded name serves both links, so they point at the files that reportPicturePaths
    // names: pictures/<stem>.svg and pictures/thumbnails/<stem>.svg. URLs always use "/" whatever
    // the platform's separator.
    const std::string name = linkTo(entry.row.stem + ".svg");
    const std::string picture = std::string(pictureFolderName) + "/" + name;
    const std::string thumbnail =
        std::string(pictureFolderName) + "/" + thumbnailFolderName + "/" + name;
    // Each thumbnail fills its box: its length in Å says how large the molecule is.
    const std::string& length = entry.row.dimensions[0];
    // An empty length gives no caption under the thumbnail at all, rather than a bare "length Å".
    const std::string scale =
        length.empty() ? ""
                       : "<span class=\"length\">length " + escapeMarkup(length) + " \u00C5</span>";
    // The full picture opens through the link. loading="lazy" leaves off-screen thumbnails
    // unfetched until they scroll near the view.
    return "<td class=\"picture\"><a href=\"" + picture + "\"><img class=\"thumbnail\" src=\"" +
           thumbnail +
           "\" loading=\"lazy\" decoding=\"async\" width=\"240\" height=\"120\" alt=\"" +
           escapeMarkup(entry.row.stem) + " in its frame\"></a>" + scale + "</td>";
}

// The shape map, in pixels: NPR1 from 0 to 1 across, NPR2 from 1 down to 0.5, one scale.
constexpr double mapLeft = 56;
// NPR2 spans only 0.5 units (0.5 to 1), so at 400 pixels per unit the plot is 400 by 200 pixels.
constexpr double mapTop = 24;
constexpr double mapScale = 400;  // pixels per unit of either ratio
// 56 + 400 + 24 = 480 pixels: room for the NPR2 ticks and label on the left and a margin on the
// right.
constexpr double mapWidth = mapLeft + mapScale + 24;
// 24 + 200 + 48 = 272 pixels: room for the NPR1 ticks and the axis label below the plot.
constexpr double mapHeight = mapTop + mapScale / 2 + 48;
// At 400 pixels per unit, 0.01 is 4 pixels.
constexpr double ratioSlack = 0.01;  // rounding beyond the map's edges that is drawn at them

/// A ratio as written in the summary: a finite number, and nothing else.
std::optional<double> ratioOf(const std::string& text) {
    double value = 0;
    const char* end = text.data() + text.size();
    // from_chars accepts neither leading blanks nor a leading '+', so " 0.5" and "+0.5" are
    // rejected. The "-" written for a missing value fails as well.
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    // stop != end rejects trailing text such as "0.5x". isfinite rejects "inf" and "nan", which
    // from_chars would otherwise parse.
    if (text.empty() || error != std::errc() || stop != end || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

/// A pixel coordinate with two decimals.
std::string pixels(double value) {
    char text[32];
    // Example: 56 gives "56.00". Coordinates on this map are a few hundred at most, well within 32
    // characters.
    std::snprintf(text, sizeof text, "%.2f", value);
    return text;
}

double mapX(double npr1) {
    // NPR1 0 maps to x 56 and 1 maps to x 456.
    return mapLeft + mapScale * npr1;
}
double mapY(double npr2) {
    // Inverted because SVG's y grows downward: NPR2 1 gives y 24 (top) and 0.5 gives y 224
    // (bottom).
    return mapTop + mapScale * (1 - npr2);
}

/// The point of a successful row on the map, with the index of its row; none when a ratio is
/// missing or lies outside the map beyond rounding.
std::optional<std::string> pointOf(const ReportRow& row, std::size_t index) {
    // Rows that did not go through are never plotted, and shapeMap does not count them as missing
    // either.
    if (!row.succeeded()) return std::nullopt;
    const std::optional<double> npr1 = ratioOf(row.npr1), npr2 = ratioOf(row.npr2);
    // Example: an NPR1 of 1.008 lies within the slack and is clamped to 1, which draws it at cx
    // 456.00. An NPR1 of 1.02 gives no point.
    if (!npr1 || !npr2 || *npr1 < -ratioSlack || *npr1 > 1 + ratioSlack ||
        *npr2 < 0.5 - ratioSlack || *npr2 > 1 + ratioSlack) {
        return std::nullopt;
    }
    // data-row is the row's index in the batch, which the script uses to look up rows[index].
    // data-npr1 and data-npr2 keep the text as written; the tip formats it to three decimals.
    return "<circle cx=\"" + pixels(mapX(std::clamp(*npr1, 0.0, 1.0))) + "\" cy=\"" +
           pixels(mapY(std::clamp(*npr2, 0.5, 1.0))) + "\" r=\"3\" data-row=\"" +
           std::to_string(index) + "\" data-npr1=\"" + escapeMarkup(row.npr1) + "\" data-npr2=\"" +
           escapeMarkup(row.npr2) + "\"/>";
}

/// One text of the map's SVG.
std::string mapText(double x, double y, const char* anchor, const std::string& text,
                    const char* cssClass = "") {
    // An empty cssClass leaves out the class attribute. text goes in as given, and every caller
    // passes a fixed label.
    return "<text x=\"" + pixels(x) + "\" y=\"" + pixels(y) + "\" text-anchor=\"" + anchor + "\"" +
           (*cssClass ? std::string(" class=\"") + cssClass + "\"" : "") + ">" + text + "</text>";
}

std::string mapLine(double x1, double y1, double x2, double y2) {
    return "<line x1=\"" + pixels(x1) + "\" y1=\"" + pixels(y1) + "\" x2=\"" + pixels(x2) +
           "\" y2=\"" + pixels(y2) + "\"/>";
}

/// The figure of the shape map: the triangle with its corners named, the axes with their ticks,
/// the points, the tip shown on hovering, and a caption with the counts. "" when no row has a
/// point.
std::string shapeMap(std::span<const ReportPageRow> rows) {
    std::string circles;
    // succeeded counts every row that went through, whether or not it gets a point, so the caption
    // can report the difference.
    std::size_t plotted = 0, succeeded = 0;
    for (std::size_t k = 0; k < rows.size(); ++k) {
        if (rows[k].row.succeeded()) ++succeeded;
        if (const std::optional<std::string> point = pointOf(rows[k].row, k)) {
            circles += *point + "\n";
            ++plotted;
        }
    }
    // With no point to show, the whole figure is left out, including the tip element. The script
    // checks for #map before wiring any map events.
    if (plotted == 0) return "";
    // Pixel y of the NPR2 = 0.5 edge, 224: the base line for the NPR1 ticks and labels.
    const double bottom = mapY(0.5);
    // The triangle's corners are rod (0, 1) at (56, 24), disc (0.5, 0.5) at (256, 224) and sphere
    // (1, 1) at (456, 24).
    std::string svg =
        "<figure id=\"shape-map\">\n<svg id=\"map\" width=\"" + pixels(mapWidth) + "\" height=\"" +
        pixels(mapHeight) + "\" viewBox=\"0 0 " + pixels(mapWidth) + " " + pixels(mapHeight) +
        "\" role=\"img\" aria-label=\"NPR1 against NPR2, one point per "
        "structure\">\n<rect class=\"plot\" x=\"" +
        pixels(mapLeft) + "\" y=\"" + pixels(mapTop) + "\" width=\"" + pixels(mapScale) +
        "\" height=\"" + pixels(mapScale / 2) + "\"/>\n<polygon class=\"triangle\" points=\"" +
        pixels(mapX(0)) + "," + pixels(mapY(1)) + " " + pixels(mapX(0.5)) + "," +
        pixels(mapY(0.5)) + " " + pixels(mapX(1)) + "," + pixels(mapY(1)) + "\"/>\n";
    // The tick values are shared by both axes.
    const std::pair<double, const char*> ticks[] = {
        {0, "0"}, {0.25, "0.25"}, {0.5, "0.5"}, {0.75, "0.75"}, {1, "1"}};
    for (const auto& [value, text] : ticks) {
        const double x = mapX(value);
        svg += mapLine(x, bottom, x, bottom + 5) + mapText(x, bottom + 18, "middle", text);
    }
    // The NPR2 axis starts at 0.5, so only the last three ticks apply, placed at y 224, 124 and
    // 24.
    for (const auto& [value, text] : std::span(ticks).subspan(2)) {  // NPR2 from 0.5
        const double y = mapY(value);
        svg += mapLine(mapLeft - 5, y, mapLeft, y) + mapText(mapLeft - 8, y + 4, "end", text);
    }
    // The y label is rotated about its own anchor (16, mapY(0.75) = 124), so it stays centred on
    // the NPR2 axis. map-dimmed comes before map-points, so the grey points the filter moves there
    // are drawn underneath the live ones.
    svg += "\n" + mapText(mapX(0.5), bottom + 40, "middle", "NPR1 = I1/I3") +
           "<text x=\"16\" y=\"" + pixels(mapY(0.75)) +
           "\" text-anchor=\"middle\" transform=\"rotate(-90 16 " + pixels(mapY(0.75)) +
           ")\">NPR2 = I2/I3</text>\n" + mapText(mapX(0), mapTop - 8, "start", "rod", "corner") +
           mapText(mapX(1), mapTop - 8, "end", "sphere", "corner") +
           mapText(mapX(0.5) + 12, bottom - 6, "start", "disc", "corner") +
           "\n<g id=\"map-dimmed\"></g>\n<g id=\"map-points\">\n" + circles + "</g>\n</svg>\n";
    // Cannot wrap below zero: pointOf returns a point only for a successful row, so plotted never
    // exceeds succeeded.
    const std::size_t missing = succeeded - plotted;
    svg += "<figcaption>Shape of the " + std::to_string(plotted) + " " +
           (plotted == 1 ? "structure" : "structures") +
           " that went through with NPR1 and NPR2, their smaller principal moments of inertia over "
           "the largest (I1/I3, I2/I3): rods at the top left, discs at the bottom, spheres at the "
           "top right." +
           (missing == 0 ? std::string()
                         : " " + std::to_string(missing) + " that went through " +
                               (missing == 1 ? "is" : "are") +
                               " not placed: ratios missing or off the map.") +
           " Hover over a point to see its structure, click it to go to its row; rows the "
           "filter hides are grey.</figcaption>\n<div id=\"map-tip\" hidden></div>\n</figure>\n";
    return svg;
}

std::string rowOf(const ReportPageRow& entry) {
    const ReportRow& row = entry.row;
    // The order must match the columns array; formula comes from the page row, where writeReport
    // has already filled it in or set it to "-".
    const std::array<std::string, columns.size()> cells = {
        row.file,          row.molecule,      entry.formula,  row.atoms,   row.dimensions[0],
        row.dimensions[1], row.dimensions[2], row.minWidth,   row.minPore, row.volume,
        row.shape,         row.status,        row.diagnostic, row.note};
    // The conditions exclude each other, because failed() is false for a network row.
    std::string html = row.failed()              ? "<tr class=\"failed\">"
                       : row.status == "network" ? "<tr class=\"network\">"
                                                 : "<tr>";
    for (std::size_t c = 0; c < cells.size(); ++c) {
        const std::string_view cellClass = columns[c].cellClass;
        html += cellClass.empty() ? "<td" : "<td class=\"" + std::string(cellClass) + "\"";
        // The file column is the only one wrapped in a span, which the CSS cuts after three lines.
        if (c == 0) {
            // A long name wraps, cut after three lines; the whole name is its tooltip.
            html += " title=\"" + escapeMarkup(cells[c]) + "\"><span>" + escapeMarkup(cells[c]) +
                    "</span></td>";
            continue;
        }
        html += ">" + escapeMarkup(cells[c]) + "</td>";
    }
    // The picture cell is the table's 15th column, matching the heading that formatReportPage adds
    // after the 14 others.
    return html + pictureCell(entry) + "</tr>\n";
}

/// "248 structures: 222 went through (3 of them disordered), 24 networks, 2 failed."
std::string countsOf(std::span<const ReportPageRow> rows) {
    std::size_t through = 0, disordered = 0, networks = 0, failed = 0;
    for (const ReportPageRow& entry : rows) {
        // Disordered rows count as went through, since succeeded() accepts "disordered". The
        // parenthesis therefore counts a part of that number, not an extra group.
        through += entry.row.succeeded() ? 1 : 0;
        disordered += entry.row.status == "disordered" ? 1 : 0;
        networks += entry.row.status == "network" ? 1 : 0;
        // failed() leaves out networks, so the four counts add up to the total only as went
        // through + networks + failed.
        failed += entry.row.failed() ? 1 : 0;
    }
    const auto counted = [](std::size_t count, const char* one, const char* many) {
        return std::to_string(count) + " " + (count == 1 ? one : many);
    };
    std::string text = counted(rows.size(), "structure", "structures") + ": " +
                       std::to_string(through) + " went through";
    if (disordered > 0) text += " (" + std::to_string(disordered) + " of them disordered)";
    if (networks > 0) text += ", " + counted(networks, "network", "networks");
    // The failed count is always written, even when it is 0; networks are left out when there are
    // none.
    return text + ", " + std::to_string(failed) + " failed.";
}

}  // namespace

std::string formatReportPage(std::span<const ReportPageRow> rows) {
    // Before any filtering every row is shown, so the page starts with "N of N shown", which the
    // script rewrites on each input.
    const std::string total = std::to_string(rows.size());
    std::string page =
        "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
        "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
        "<title>molframe batch: " +
        total + " structures</title>\n<style>" + style +
        "</style>\n</head>\n<body>\n<h1>molframe batch</h1>\n<p>" + countsOf(rows) +
        " Length, width and thickness: the van der Waals envelope along the principal axes; "
        "min_width and min_pore: the narrowest slit and cylinder it passes. Click a column "
        "heading to sort by it; click a picture to open it.</p>\n" +
        shapeMap(rows) +
        "<div class=\"controls\"><label>Filter <input id=\"filter\" type=\"search\" "
        "placeholder=\"words in any column\" autocomplete=\"off\"></label>"
        "<span id=\"shown\">" +
        total + " of " + total +
        " shown</span></div>\n"
        "<table id=\"summary\">\n<thead><tr>";
    for (const Column& column : columns) {
        const std::string unit =
            *column.unit ? std::string("<span class=\"unit\">") + column.unit + "</span>" : "";
        // Every one of the 14 data headings gets the sortable class. The script makes only these
        // focusable and answers clicks and Enter or Space on them.
        page += std::string("<th class=\"sortable\" data-type=\"") +
                (column.number ? "number" : "text") + "\" scope=\"col\">" + column.heading + unit +
                "</th>";
    }
    // The picture heading has no sortable class, so the script leaves it alone.
    page += "<th scope=\"col\">picture</th></tr></thead>\n<tbody>\n";
    for (const ReportPageRow& entry : rows) page += rowOf(entry);
    page += "</tbody>\n</table>\n<script>" + std::string(script) + "</script>\n</body>\n</html>\n";
    return page;
}

std::array<fs::path, 2> reportPicturePaths(const fs::path& folder, const std::string& stem) {
    // These are the filesystem paths of the files that pictureCell links to in URL form.
    const fs::path pictures = folder / pictureFolderName;
    return {pictures / (stem + ".svg"), pictures / thumbnailFolderName / (stem + ".svg")};
}

std::vector<std::string> writeReport(std::span<const ReportRow> rows, const fs::path& folder) {
    std::vector<std::string> problems;
    std::vector<ReportPageRow> entries;
    // The thumbnails' folder, made when the first picture is drawn; a folder that cannot be
    // made is one problem, and the rows are shown without pictures.
    std::optional<bool> thumbnailFolder;
    const auto haveThumbnailFolder = [&] {
        if (!thumbnailFolder) {
            const fs::path path = folder / pictureFolderName / thumbnailFolderName;
            std::error_code code;
            // A link in a folder's place would lead the pictures out of the output folder: it
            // is not followed, and not made through.
            for (const fs::path& made : {path.parent_path(), path}) {
                // Once the pictures folder has failed, the thumbnails folder is not attempted.
                if (code) break;
                fs::create_directory(made, code);
                // symlink_status does not follow a link, so a link standing where a folder should
                // be fails the is_directory test and gives not_a_directory. An error from
                // symlink_status itself is kept as the error.
                if (!code && !fs::is_directory(fs::symlink_status(made, code)) && !code) {
                    code = std::make_error_code(std::errc::not_a_directory);
                }
            }
            thumbnailFolder = !code;
            if (code) {
                problems.push_back(path.string() + ": cannot make the folder: " + code.message());
            }
        }
        return *thumbnailFolder;
    };
    for (const ReportRow& row : rows) {
        // Copies the summary row. A formula the batch already gave is kept; otherwise it is "-"
        // until a run provides one.
        ReportPageRow entry{row, row.formula.empty() ? "-" : row.formula, false};
        if (row.succeeded() && row.run) {
            // Rows without a run, and rows that did not go through, keep "-" as their formula.
            if (row.formula.empty()) entry.formula = formulaOf(*row.run);
            // The folder is needed only here, so a batch with nothing to draw makes no picture
            // folders.
            if (haveThumbnailFolder()) {
                const std::array<fs::path, 2> paths = reportPicturePaths(folder, row.stem);
                const std::string svg = renderSvg(drawFramePicture(*row.run));
                const std::string thumbnail = renderSvg(drawThumbnailPicture(*row.run));
                const FileText pictures[] = {{paths[0], svg}, {paths[1], thumbnail}};
                // The full picture and its thumbnail are written together. Any failure leaves the
                // row without a picture cell link and adds the failure as one problem line.
                const auto failure = writeFilesWhole(pictures);
                entry.picture = !failure;
                if (failure) problems.push_back(*failure);
            }
        }
        entries.push_back(std::move(entry));
    }
    // The page is written even when pictures failed. Those rows simply show no picture.
    const std::string html = formatReportPage(entries);
    const FileText page{folder / reportPageName, html};
    // A span of one file. A failure here is the last problem in the list.
    if (const auto failure = writeFilesWhole({&page, 1})) problems.push_back(*failure);
    return problems;
}

}  // namespace molframe
