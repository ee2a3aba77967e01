#include "batch/batch_record.hpp"

#include <algorithm>
#include <array>
#include <cstdio>

#include "batch/batch_message.hpp"
#include "batch/batch_options.hpp"
#include "system/input_file.hpp"

namespace molframe {

namespace {

constexpr std::string_view firstLineOfRecord = "molframe-batch record\n";
constexpr std::string_view rowsLine = "rows\n";
constexpr std::string_view resultWord = "result ";
constexpr std::string_view checksumWord = "checksum ";
constexpr std::size_t hashDigits = 16;

/// One "result <hash of .dat> <hash of .xyz>" line.
std::string resultLine(std::string_view report, std::string_view xyz) {
    return std::string(resultWord) + contentHash(report) + " " + contentHash(xyz) + "\n";
}

/// True when the text is a molecule's number as the batch writes it: 1, 2, ... without
/// leading zeros, of at most 9 digits; or empty (the whole file).
bool isMoleculeNumber(std::string_view text) {
    if (text.empty()) return true;
    if (text.size() > 9 || text[0] == '0') return false;
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

/// Takes the text up to and with the next line end off the front; false without one.
bool takeLine(std::string_view& text, std::string_view& line) {
    const std::size_t end = text.find('\n');
    if (end == std::string_view::npos) return false;
    line = text.substr(0, end + 1);
    text.remove_prefix(end + 1);
    return true;
}

/// Takes `part` off the front when the text starts with it.
bool takePart(std::string_view& text, std::string_view part) {
    if (!text.starts_with(part)) return false;
    text.remove_prefix(part.size());
    return true;
}

RecordCheck failed(std::string problem) {
    return {Reuse::failedCheck, std::move(problem), {}};
}

/// The hash of the result file at the path, or "" when it cannot be read.
std::string hashOfFile(const std::filesystem::path& path) {
    std::string problem;
    const std::optional<std::string> text = readInputFile(path, problem);
    return text ? contentHash(*text) : "";
}

}  // namespace

std::filesystem::path recordPath(const std::string& outputDir, const std::string& stem) {
    return std::filesystem::path(outputDir) / recordFolder / stem;
}

std::string contentHash(std::string_view text) {
    uint64_t hash = 0xcbf29ce484222325ULL;
    for (const char c : text) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 0x100000001b3ULL;
    }
    std::array<char, hashDigits + 1> digits{};
    std::snprintf(digits.data(), digits.size(), "%016llx", static_cast<unsigned long long>(hash));
    return std::string(digits.data(), hashDigits);
}

RecordKey recordKey(std::string_view build, const std::string& input, std::string_view inputText,
                    bool molecules, bool report, const std::optional<std::string>& selection,
                    bool legacyFrame) {
    RecordKey key;
    key.build = "build " + std::string(build) + "\n";
    // The input's name is in its rows and diagnostics: another name is another record.
    key.input = "input " + std::to_string(input.size()) + ":" + input + "\n";
    key.input += "input hash " + contentHash(inputText) + "\n";
    key.options = std::string("molecules ") + (molecules ? "yes" : "no") + "\n";
    key.options += std::string("report ") + (report ? "yes" : "no") + "\n";
    key.options +=
        "selection " + (selection ? contentHash(*selection) : std::string("every atom")) + "\n";
    key.options += std::string("frame ") + (legacyFrame ? "legacy" : "right-handed") + "\n";
    return key;
}

std::string recordText(const RecordKey& key, std::span<const RowResult> rows) {
    std::string text = std::string(firstLineOfRecord) + key.build + key.input + key.options;
    for (const RowResult& result : rows) {
        if (result.row.hasResults()) text += resultLine(result.report, result.xyz);
    }
    text += rowsLine;
    // The texts are in the result files: the record keeps only their hashes.
    std::vector<RowResult> kept;
    for (const RowResult& result : rows) kept.push_back({result.row, "", "", result.run});
    text += encodeRows(kept);
    return text + std::string(checksumWord) + contentHash(text) + "\n";
}

RecordCheck checkRecord(const std::filesystem::path& record, const RecordKey& key,
                        const std::string& input, const std::string& stem,
                        const std::string& outputDir) {
    std::string problem;
    const std::optional<std::string> text = readInputFile(record, problem);
    if (!text) return {Reuse::noRecord, "", {}};
    std::string_view rest = *text;
    if (!takePart(rest, firstLineOfRecord)) return failed("it is no record");
    // A record of another build may be of another form: its build line alone is compared.
    std::string_view build;
    if (!takeLine(rest, build) || build != key.build || key.build == "build unknown\n") {
        return {Reuse::otherBuild, "", {}};
    }
    // The checksum covers every line before it: a record cut, lengthened or edited fails it.
    const std::size_t checksumAt = text->rfind(checksumWord);
    if (checksumAt == std::string::npos ||
        text->size() != checksumAt + checksumWord.size() + hashDigits + 1 ||
        !text->ends_with('\n') ||
        text->compare(checksumAt + checksumWord.size(), hashDigits,
                      contentHash(std::string_view(*text).substr(0, checksumAt))) != 0 ||
        (checksumAt > 0 && (*text)[checksumAt - 1] != '\n')) {
        return failed("its checksum does not hold: it was cut or edited");
    }
    rest = rest.substr(0, rest.size() - (text->size() - checksumAt));
    if (!takePart(rest, key.input)) return {Reuse::otherInput, "", {}};
    if (!takePart(rest, key.options)) return {Reuse::otherOptions, "", {}};
    std::vector<std::string_view> hashes;
    std::string_view line;
    while (rest.starts_with(resultWord) && takeLine(rest, line)) {
        if (line.size() != resultWord.size() + 2 * hashDigits + 2) {
            return failed("a result line that does not read");
        }
        hashes.push_back(line.substr(resultWord.size(), 2 * hashDigits + 1));
    }
    if (!takePart(rest, rowsLine)) return failed("its rows are missing");
    std::optional<std::vector<RowResult>> rows = decodeRows(rest);
    if (!rows || rows->empty()) return failed("its rows do not read");
    std::size_t withResults = 0;
    for (RowResult& result : *rows) {
        SummaryRow& row = result.row;
        if (row.file != input || !isMoleculeNumber(row.molecule) || !isRecorded(row.status)) {
            return failed("a row that is not one of this input");
        }
        const std::string name = resultStem(stem, row.molecule);
        if (row.results != (row.hasResults() ? name : "")) {
            return failed("a result name that is not its row's");
        }
        if (!row.hasResults()) continue;
        if (withResults == hashes.size()) return failed("a row without the hashes of its results");
        const std::string_view pair = hashes[withResults++];
        const auto paths = resultPaths(outputDir, name);
        for (std::size_t k = 0; k < paths.size(); ++k) {
            if (hashOfFile(paths[k]) != pair.substr(k * (hashDigits + 1), hashDigits)) {
                return failed(paths[k].string() + " is missing or not what was written");
            }
        }
    }
    if (withResults != hashes.size()) return failed("hashes of results no row has");
    return {Reuse::reused, "", std::move(*rows)};
}

bool isRecorded(RowStatus status) {
    return status == RowStatus::ok || status == RowStatus::importFailed ||
           status == RowStatus::runFailed || status == RowStatus::network ||
           status == RowStatus::disordered;
}

}  // namespace molframe
