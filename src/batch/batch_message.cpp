#include "batch/batch_message.hpp"

#include <array>
#include <charconv>

namespace molframe::tools {

namespace {

void putField(std::string& message, std::string_view field) {
    message += std::to_string(field.size());
    message += ':';
    message += field;
    message += '\n';
}

/// Takes one field off the front of the message; false when there is no whole field.
bool takeField(std::string_view& message, std::string& field) {
    std::size_t length = 0;
    const auto [end, error] =
        std::from_chars(message.data(), message.data() + message.size(), length);
    if (error != std::errc() || end == message.data()) return false;
    const std::size_t digits = static_cast<std::size_t>(end - message.data());
    // The length, the colon, the field, the line end.
    if (message.size() - digits < 2 || *end != ':' || message.size() - digits - 2 < length) {
        return false;
    }
    if (message[digits + 1 + length] != '\n') return false;
    field.assign(message.substr(digits + 1, length));
    message.remove_prefix(digits + 2 + length);
    return true;
}

/// The text columns of a row and its two result texts, in the order of the message.
template <class Row, class Result>
auto fieldsOf(Row& row, Result& result) {
    return std::array{&row.file,       &row.molecule,   &row.formula,    &row.atoms,
                      &row.extents[0], &row.extents[1], &row.extents[2], &row.diagnostic,
                      &row.results,    &result.report,  &result.xyz};
}

}  // namespace

std::string encodeRows(std::span<const RowResult> rows) {
    std::string message;
    putField(message, std::to_string(rows.size()));
    for (const RowResult& result : rows) {
        putField(message, statusWord(result.row.status));
        for (const std::string* field : fieldsOf(result.row, result)) putField(message, *field);
    }
    return message;
}

std::optional<std::vector<RowResult>> decodeRows(std::string_view message) {
    std::string field;
    if (!takeField(message, field)) return std::nullopt;
    std::size_t count = 0;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), count);
    if (error != std::errc() || end != field.data() + field.size()) return std::nullopt;
    std::vector<RowResult> rows;
    for (std::size_t k = 0; k < count; ++k) {
        RowResult result;
        if (!takeField(message, field)) return std::nullopt;
        const std::optional<RowStatus> status = statusOfWord(field);
        if (!status) return std::nullopt;
        result.row.status = *status;
        for (std::string* target : fieldsOf(result.row, result)) {
            if (!takeField(message, *target)) return std::nullopt;
        }
        rows.push_back(std::move(result));
    }
    if (!message.empty()) return std::nullopt;
    return rows;
}

}  // namespace molframe::tools
