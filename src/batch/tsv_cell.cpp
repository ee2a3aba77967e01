#include "batch/tsv_cell.hpp"

#include "system/printable_text.hpp"

namespace molframe {

namespace {

/// True for a first character a spreadsheet would read as the start of a formula, and for the
/// quote that marks a text made inert.
bool needsQuote(char first) {
    return first == '=' || first == '+' || first == '-' || first == '@' || first == '\'';
}

/// The value of a hexadecimal digit, or -1.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

std::string tsvCell(std::string_view text, bool numeric) {
    std::string escaped;
    escaped.reserve(text.size() + 1);
    if (!numeric && !text.empty() && needsQuote(text.front())) escaped += '\'';
    for (const char c : text) {
        switch (c) {
            case '\\':
                escaped += "\\\\";
                break;
            case '\t':
                escaped += "\\t";
                break;
            case '\n':
                escaped += "\\n";
                break;
            case '\r':
                escaped += "\\r";
                break;
            default:
                escaped += c;
        }
    }
    // What is left to escape are bytes printableText writes as \xHH; the escapes made above are
    // printable and stay.
    return printableText(escaped);
}

std::string textOfTsvCell(std::string_view cell, bool numeric) {
    if (!numeric && cell.size() > 1 && cell.front() == '\'' && needsQuote(cell[1])) {
        cell.remove_prefix(1);
    }
    std::string text;
    text.reserve(cell.size());
    for (std::size_t k = 0; k < cell.size(); ++k) {
        if (cell[k] != '\\' || k + 1 == cell.size()) {
            text += cell[k];
            continue;
        }
        const char next = cell[k + 1];
        if (next == '\\' || next == 't' || next == 'n' || next == 'r') {
            text += next == '\\' ? '\\' : next == 't' ? '\t' : next == 'n' ? '\n' : '\r';
            ++k;
        } else if (next == 'x' && k + 3 < cell.size() && hexValue(cell[k + 2]) >= 0 &&
                   hexValue(cell[k + 3]) >= 0) {
            text += static_cast<char>(hexValue(cell[k + 2]) * 16 + hexValue(cell[k + 3]));
            k += 3;
        } else {
            text += cell[k];
        }
    }
    return text;
}

}  // namespace molframe
