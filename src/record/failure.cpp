/*
 * Both endRun overloads throw a RunFailure with the file, an optional record number and the cause;
 * quotedText quotes input text for those messages.
 */
#include "record/failure.hpp"

#include <utility>

namespace molframe {

void endRun(std::string file, std::string cause) {
    throw RunFailure(std::move(file), std::move(cause));
}

void endRun(std::string file, int32_t record, std::string cause) {
    throw RunFailure(std::move(file), record, std::move(cause));
}

std::string quotedText(std::string_view text) {
    constexpr char hex[] = "0123456789ABCDEF";
    std::string quoted = "\"";
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F && byte != '\\') {
            quoted += c;
            continue;
        }
        // Each escaped byte becomes four characters, its high and low nibbles indexing hex: a tab
        // (0x09) becomes \x09.
        quoted += "\\x";
        quoted += hex[byte >> 4];
        quoted += hex[byte & 0x0F];
    }
    quoted += '"';
    return quoted;
}

}  // namespace molframe
