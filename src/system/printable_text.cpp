#include "system/printable_text.hpp"

#include <cstddef>
#include <cstdint>

namespace molframe {

namespace {

void appendEscaped(std::string& shown, unsigned char byte) {
    constexpr char hex[] = "0123456789ABCDEF";
    shown += "\\x";
    shown += hex[byte >> 4];
    shown += hex[byte & 0x0F];
}

/// Length of the well-formed UTF-8 sequence of two or more bytes at the start of the text that
/// encodes a character from U+00A0 on; 0 when there is none there. Overlong forms, surrogates
/// and code points beyond U+10FFFF are not well-formed.
std::size_t printableSequence(std::string_view text) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    const unsigned char lead = byte(0);
    std::size_t length = 0;
    uint32_t code = 0;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
        code = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        code = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        code = lead & 0x07u;
    } else {
        return 0;
    }
    if (text.size() < length) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(k) & 0xC0) != 0x80) return 0;
        code = (code << 6) | (byte(k) & 0x3Fu);
    }
    constexpr uint32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    if (code < least[length] || code > 0x10FFFF) return 0;
    if (code >= 0xD800 && code <= 0xDFFF) return 0;
    if (code < 0xA0) return 0;  // a C1 control: terminals act on it
    return length;
}

}  // namespace

std::string printableText(std::string_view text) {
    std::string shown;
    shown.reserve(text.size());
    std::size_t i = 0;
    while (i < text.size()) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte >= 0x20 && byte < 0x7F) {
            shown += text[i++];
            continue;
        }
        if (const std::size_t length = printableSequence(text.substr(i))) {
            shown.append(text.substr(i, length));
            i += length;
            continue;
        }
        appendEscaped(shown, byte);
        ++i;
    }
    return shown;
}

}  // namespace molframe
