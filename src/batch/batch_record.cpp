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

/// One "result <stem> <hash of .dat> <hash of .xyz>" line.
std::string resultLine(const std::string& stem, std::string_view report, std::string_view xyz) {
    return std::string(resultWord) + stem + " " + contentHash(report) + " " + contentHash(xyz) +
           "\n";
}

/// True when the two result files of the stem hold texts of these hashes.
bool resultsHold(const std::string& outputDir, std::string_view line) {
    const std::size_t hashes = 2 * 16 + 1;
    if (line.size() < resultWord.size() + hashes + 1) return false;
    const std::string stem(
        line.substr(resultWord.size(), line.size() - resultWord.size() - hashes - 1));
    const auto paths = resultPaths(outputDir, stem);
    for (std::size_t k = 0; k < paths.size(); ++k) {
        std::string problem;
        const std::optional<std::string> text = readInputFile(paths[k], problem);
        if (!text || contentHash(*text) != line.substr(line.size() - hashes + 17 * k, 16)) {
            return false;
        }
    }
    return true;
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
    std::array<char, 17> digits{};
    std::snprintf(digits.data(), digits.size(), "%016llx", static_cast<unsigned long long>(hash));
    return std::string(digits.data(), 16);
}

std::string recordKey(std::string_view version, const std::string& input,
                      std::string_view inputText, bool molecules, bool report,
                      const std::optional<std::string>& selection, bool legacyFrame,
                      bool resultFiles) {
    std::string key(firstLineOfRecord);
    key += "version " + std::string(version) + "\n";
    // The input's name is in its rows and diagnostics: another name is another record.
    key += "input " + std::to_string(input.size()) + ":" + input + "\n";
    key += "input hash " + contentHash(inputText) + "\n";
    key += std::string("molecules ") + (molecules ? "yes" : "no") + "\n";
    key += std::string("report ") + (report ? "yes" : "no") + "\n";
    key += "selection " + (selection ? contentHash(*selection) : std::string("every atom")) + "\n";
    key += std::string("frame ") + (legacyFrame ? "legacy" : "right-handed") + "\n";
    // Rows of a batch that wrote no result files name none: a batch that writes them runs again.
    if (!resultFiles) key += "result files none\n";
    return key;
}

std::string recordText(const std::string& key, std::span<const RowResult> rows) {
    std::string text = key;
    for (const RowResult& result : rows) {
        if (!result.row.results.empty())
            text += resultLine(result.row.results, result.report, result.xyz);
    }
    text += rowsLine;
    // The texts are in the result files: the record keeps only their hashes.
    std::vector<RowResult> kept;
    for (const RowResult& result : rows) kept.push_back({result.row, "", "", result.run});
    return text + encodeRows(kept);
}

std::optional<std::vector<RowResult>> currentRows(const std::filesystem::path& record,
                                                  const std::string& key,
                                                  const std::string& outputDir) {
    std::string problem;
    const std::optional<std::string> text = readInputFile(record, problem);
    if (!text || !text->starts_with(key)) return std::nullopt;
    std::string_view rest = std::string_view(*text).substr(key.size());
    while (rest.starts_with(resultWord)) {
        const std::size_t end = rest.find('\n');
        if (end == std::string_view::npos || !resultsHold(outputDir, rest.substr(0, end))) {
            return std::nullopt;
        }
        rest.remove_prefix(end + 1);
    }
    if (!rest.starts_with(rowsLine)) return std::nullopt;
    std::optional<std::vector<RowResult>> rows = decodeRows(rest.substr(rowsLine.size()));
    if (!rows || rows->empty()) return std::nullopt;
    const bool allRecorded = std::all_of(
        rows->begin(), rows->end(), [](const RowResult& r) { return isRecorded(r.row.status); });
    if (!allRecorded) return std::nullopt;
    return rows;
}

bool isRecorded(RowStatus status) {
    return status == RowStatus::ok || status == RowStatus::importFailed ||
           status == RowStatus::runFailed || status == RowStatus::network ||
           status == RowStatus::disordered;
}

}  // namespace molframe
