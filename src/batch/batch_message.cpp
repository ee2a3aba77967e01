/*
 * Turns the rows of one structure, with their two result texts and the molecule to draw, into a
 * byte string, and reads such a string back. Every value goes through putField as
 * "<length>:<bytes>\n", and takeField reads the same form, so any bytes can appear in a field.
 * fieldsOf gives the encoder and the decoder one list of field pointers, so both walk the columns
 * in the same order. encodeStructure puts two fixed letters and two fields before encodeRows. Each
 * take function consumes the front of a string_view, and a reader stops with std::nullopt at the
 * first field that does not read.
 */
#include "batch/batch_message.hpp"

#include <algorithm>
#include <array>
#include <charconv>

namespace molframe {

namespace {

// The length prefix lets a field hold colons and line ends: "abc" becomes "3:abc\n".
void putField(std::string& message, std::string_view field) {
    message += std::to_string(field.size());
    message += ':';
    message += field;
    message += '\n';
}

/// Takes one field off the front of the message; false when there is no whole field.
bool takeField(std::string_view& message, std::string& field) {
    // Example "3:abc\nrest": the digits end at 1, length is 3, index 1+1+3 = 5 holds '\n', the
    // field is "abc", and 6 bytes are removed. Text with no leading digits, or a length past the
    // end, returns false and leaves `message` as it was.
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

/// The columns of a row but its status, and its two result texts, in the order of the message.
template <class Row, class Result>
auto fieldsOf(Row& row, Result& result) {
    using Field = decltype(&result.report);
    // One column, the status, is skipped and the two result texts are added, so summaryColumnCount
    // + 1 pointers fill the array exactly.
    std::array<Field, summaryColumnCount + 1> fields{};
    std::size_t f = 0;
    for (std::size_t c = 0; c < summaryColumnCount; ++c) {
        // The status is left out here because it travels as the word of statusWord, which
        // decodeRows checks with statusOfWord.
        if (c != summaryColumn("status")) fields[f++] = &row.cell(c);
    }
    fields[f++] = &result.report;
    fields[f++] = &result.xyz;
    return fields;
}

/// A number in the fewest digits that read back as the same double.
void putNumber(std::string& message, double value) {
    char text[32];
    // Without a precision, to_chars writes the shortest text that reads back to the same double,
    // and 32 chars is enough for any double.
    const auto [end, error] = std::to_chars(text, text + sizeof text, value);
    putField(message, error == std::errc() ? std::string_view(text, end - text) : "nan");
}

bool takeNumber(std::string_view& message, double& value) {
    std::string field;
    if (!takeField(message, field)) return false;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    // The whole field has to be the number, so "1.5x" fails.
    return error == std::errc() && end == field.data() + field.size();
}

bool isCount(std::string_view field, std::size_t& count) {
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), count);
    return error == std::errc() && end == field.data() + field.size();
}

/// The molecule to draw: "-" for none, else its atom count, the three extents, then label,
/// type symbol, three coordinates and "1" or "0" for the selection of each atom. Its name is
/// the caller's to give.
void putRun(std::string& message, const std::optional<FinishedRun>& run) {
    if (!run) {
        putField(message, "-");
        return;
    }
    putField(message, std::to_string(run->atomCount()));
    for (const double extent : run->extents) putNumber(message, extent);
    for (std::size_t i = 0; i < run->atomCount(); ++i) {
        putField(message, run->label[i]);
        putField(message, run->typeSymbol[i]);
        for (const double coordinate : run->position[i]) putNumber(message, coordinate);
        putField(message, run->selected[i] ? "1" : "0");
    }
}

// On a failure, `run` may be left holding the atoms read so far. Callers throw the whole result
// away when false comes back.
bool takeRun(std::string_view& message, std::optional<FinishedRun>& run) {
    std::string field;
    if (!takeField(message, field)) return false;
    if (field == "-") return true;
    std::size_t atoms = 0;
    if (!isCount(field, atoms)) return false;
    // The atom count is not kept. It only bounds the loop, and the four vectors are each filled
    // once per atom, so they end up the same length.
    run.emplace();
    for (double& extent : run->extents) {
        if (!takeNumber(message, extent)) return false;
    }
    for (std::size_t i = 0; i < atoms; ++i) {
        std::string selected;
        std::array<double, 3> position{};
        // Label and type symbol are read straight into new vector entries, and the position and
        // selection are pushed only after the whole atom has read.
        if (!takeField(message, run->label.emplace_back()) ||
            !takeField(message, run->typeSymbol.emplace_back()) ||
            !takeNumber(message, position[0]) || !takeNumber(message, position[1]) ||
            !takeNumber(message, position[2]) || !takeField(message, selected) ||
            (selected != "1" && selected != "0")) {
            return false;
        }
        run->position.push_back(position);
        run->selected.push_back(selected == "1");
    }
    return true;
}

}  // namespace

std::string encodeRows(std::span<const RowResult> rows) {
    std::string message;
    // The leading count tells decodeRows how many rows to expect, so a message that was cut short
    // fails instead of ending early.
    putField(message, std::to_string(rows.size()));
    for (const RowResult& result : rows) {
        // The status goes before the other columns so that decodeRows can check it first.
        putField(message, statusWord(result.row.status));
        for (const std::string* field : fieldsOf(result.row, result)) putField(message, *field);
        putRun(message, result.run);
    }
    return message;
}

std::optional<std::vector<RowResult>> decodeRows(std::string_view message) {
    std::string field;
    std::size_t count = 0;
    if (!takeField(message, field) || !isCount(field, count)) return std::nullopt;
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
        if (!takeRun(message, result.run)) return std::nullopt;
        rows.push_back(std::move(result));
    }
    // Bytes left after the last row count as a garbled message, not as extra data to ignore.
    if (!message.empty()) return std::nullopt;
    return rows;
}

namespace {

/// The letters of the reuses, in the order of Reuse.
constexpr std::string_view reuseLetters = "unrbiox";

}  // namespace

std::string encodeStructure(Reuse reuse, const std::string& problem,
                            std::span<const RowResult> rows, bool withRows) {
    std::vector<SummaryRow> summaryRows;
    summaryRows.reserve(rows.size());
    for (const RowResult& result : rows) summaryRows.push_back(result.row);
    const bool failed = std::any_of(rows.begin(), rows.end(),
                                    [](const RowResult& result) { return result.row.failed(); });
    // The two leading letters have a fixed width and take no length prefix. The Reuse value
    // indexes reuseLetters, and a row that is not ok gives 'f'.
    std::string message{reuseLetters[static_cast<std::size_t>(reuse)], failed ? 'f' : 's'};
    putField(message, problem);
    // The summary lines are formatted here, so the rows travel only when `withRows` is set.
    // Otherwise an empty span adds just the count field "1:0\n".
    putField(message, summaryTsvLines(summaryRows));
    return message + encodeRows(withRows ? rows : std::span<const RowResult>());
}

std::optional<StructureMessage> decodeStructure(std::string_view message) {
    // The find below maps the letter back to its Reuse by its position in reuseLetters.
    if (message.size() < 2 || reuseLetters.find(message[0]) == std::string_view::npos ||
        (message[1] != 'f' && message[1] != 's')) {
        return std::nullopt;
    }
    StructureMessage structure{
        static_cast<Reuse>(reuseLetters.find(message[0])), "", message[1] == 'f', "", {}};
    message.remove_prefix(2);
    if (!takeField(message, structure.problem) || !takeField(message, structure.lines)) {
        return std::nullopt;
    }
    std::optional<std::vector<RowResult>> rows = decodeRows(message);
    if (!rows) return std::nullopt;
    structure.rows = std::move(*rows);
    return structure;
}

}  // namespace molframe
