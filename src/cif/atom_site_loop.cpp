#include "cif/atom_site_loop.hpp"

#include <algorithm>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "cif/tolerant_number.hpp"
#include "record/failure.hpp"

namespace molframe {

namespace {

/// Header items examined for the first disorder item.
constexpr int32_t headerItemLimit = 900;
/// Lines examined by the fallback search for the fractional z data name.
constexpr int32_t fallbackLineLimit = 300;
/// Rows the SiteTable gets at least when a row finds it full; it then doubles.
constexpr int32_t firstGrowth = 64;

/// Any item that begins so is a disorder item of the header.
constexpr std::string_view disorderTag = "_atom_site_disor";

/// Working texts of a row; they live for the whole loop, so a row cut short by a slash
/// keeps the previous row's texts for the items it did not get.
struct RowTexts {
    Label label = blankText<4>();
    Label typeSymbol = blankText<4>();
    ValueText x = blankText<16>();
    ValueText y = blankText<16>();
    ValueText z = blankText<16>();
};

/// Reads one first item per record up to the first disorder item and passes over the record
/// after it, the header's second disorder item. False at the end of the file.
bool passHeaderByDisorderItems(RecordFile& structure) {
    ValueText item = blankText<16>();
    for (int32_t read = 0; read < headerItemLimit; ++read) {
        if (structure.readList(Exits::endOfFile, item) == ReadStatus::endOfFile) return false;
        if (asView(item) == disorderTag) break;
    }
    structure.readList(Exits::none, item);
    return true;
}

/// From the top, reads up to 300 records until one holds "_atom_site_fract_z" from column
/// 1 and nothing else before column 33; the rows follow it (or line 300).
void passHeaderByFractZ(RecordFile& structure) {
    structure.rewind();
    ValueText first = blankText<16>();
    ValueText second = blankText<16>();
    for (int32_t line = 0; line < fallbackLineLimit; ++line) {
        structure.read(Exits::none, "(2A16)", first, second);
        if (asView(first) == "_atom_site_fract" && asView(second) == "_z              ") return;
    }
}

/// A label that ends the rows: blank, or the first four characters of "loop_".
bool endsRows(const Label& label) {
    return label == blankText<4>() || asView(label) == "loop";
}

/// Reads a coordinate text into value, or warns and leaves the previous row's value.
void readCoordinate(const ValueText& text, float& value, int32_t record, int32_t row,
                    const Label& label, char axis, ReadingWarnings& warnings) {
    if (const int32_t width = readTolerantNumberWidth(text, coordinateCascade, value)) {
        warnings.partlyReadValue(record, text, width);
        return;
    }
    std::string_view name = asView(label);
    while (!name.empty() && name.back() == ' ') name.remove_suffix(1);
    const std::string what = std::string(1, axis) + " of " + quotedText(name);
    warnings.unreadableValue(record, text, what,
                             row == 0 ? "0 is used" : "the previous row's value is used");
}

}  // namespace

void readAtomSiteLoop(RecordFile& structure, SiteTable& sites, int32_t& siteCount,
                      ReadingWarnings& warnings, int32_t rowLimit) {
    if (!passHeaderByDisorderItems(structure)) passHeaderByFractZ(structure);
    if (std::optional<std::string> warning =
            checkAtomSiteHeader(structure.input(), structure.recordsRead())) {
        warnings.lines.push_back(std::move(*warning));
    }

    RowTexts texts;
    // A coordinate that no format reads keeps the previous row's value; 0 before the first.
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    int32_t stored = 0;
    while (stored < rowLimit) {
        const ReadStatus status = structure.readList(Exits::endOfFileAndError, texts.label,
                                                     texts.typeSymbol, texts.x, texts.y, texts.z);
        if (status != ReadStatus::ok || endsRows(texts.label)) break;
        const int32_t record = structure.recordsRead();
        readCoordinate(texts.x, x, record, stored, texts.label, 'x', warnings);
        readCoordinate(texts.y, y, record, stored, texts.label, 'y', warnings);
        readCoordinate(texts.z, z, record, stored, texts.label, 'z', warnings);
        const auto row = static_cast<std::size_t>(stored);
        if (row == sites.label.size()) {
            growTable(sites, int32_t(std::min(std::max(2 * int64_t{stored}, int64_t{firstGrowth}),
                                              int64_t{rowLimit})));
        }
        sites.label[row] = texts.label;
        sites.typeSymbol[row] = texts.typeSymbol;
        sites.fractX[row] = x;
        sites.fractY[row] = y;
        sites.fractZ[row] = z;
        ++stored;
    }
    siteCount = stored;
    warnings.closeUnreadableValues();
}

int32_t countRowsBeyond(RecordFile& structure) {
    RowTexts texts;
    int32_t rows = 0;
    while (rows < std::numeric_limits<int32_t>::max()) {
        const ReadStatus status = structure.readList(Exits::endOfFileAndError, texts.label,
                                                     texts.typeSymbol, texts.x, texts.y, texts.z);
        if (status != ReadStatus::ok || endsRows(texts.label)) break;
        ++rows;
    }
    return rows;
}

std::string rowsBeyondWarning(int32_t rowsRead, int32_t rowsLeft) {
    return "at.cif: the atom-site loop has " + std::to_string(int64_t{rowsRead} + rowsLeft) +
           " rows and molframe reads the first " + std::to_string(rowsRead) + ": " +
           std::to_string(rowsLeft) + (rowsLeft == 1 ? " row" : " rows") +
           " left out (molframe-batch and the Python module read every row)";
}

}  // namespace molframe
