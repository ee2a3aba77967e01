/*
 * Builds the batch's SD file from summary.tsv: the heading line names the columns, and each row
 * with a `results` stem has its run read back from the result files and turned into one SD record
 * carrying every column as a data item. Records build up in `text`, which goes to a PendingFile
 * about every megabyte. The file is committed only after all rows and the last append went
 * through. Any read or write problem stops the work and comes back as one line.
 */
#include "batch/batch_sd_file.hpp"

#include <filesystem>
#include <fstream>
#include <utility>
#include <vector>

#include "batch/batch_options.hpp"
#include "draw/finished_run.hpp"
#include "draw/molecule_files.hpp"
#include "system/output_file.hpp"

namespace molframe {

namespace {

namespace fs = std::filesystem;

/// The fields of one line of the summary, split at its tabs.
std::vector<std::string> tabFields(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (true) {
        const std::size_t tab = line.find('\t', start);
        // When no tab is left, `tab - start` wraps around and substr takes the rest of the line.
        // For "a\tb" this gives "a", then "b".
        fields.push_back(line.substr(start, tab - start));
        if (tab == std::string::npos) return fields;
        start = tab + 1;
    }
}

/// The column of the heading, or the heading's size when it has none.
std::size_t columnOf(const std::vector<std::string>& heading, const std::string& name) {
    // A name missing from the heading gives heading.size().
    std::size_t k = 0;
    while (k < heading.size() && heading[k] != name) ++k;
    return k;
}

/// The SD record of one row of the summary, its molecule read back from its result files.
std::string rowRecord(const std::string& outputDir, const std::vector<std::string>& heading,
                      const std::vector<std::string>& row) {
    auto value = [&](const std::string& name) {
        const std::size_t k = columnOf(heading, name);
        return k < row.size() ? row[k] : std::string();
    };
    const std::string stem = value("results");
    const auto paths = resultPaths(outputDir, stem);
    const FinishedRun run = readFinishedRun({paths[0], paths[1], stem});
    std::vector<std::pair<std::string, std::string>> items;
    // Pairs stop at the shorter of heading and row, so the extra fields of a longer row become no
    // items.
    for (std::size_t k = 0; k < heading.size() && k < row.size(); ++k) {
        items.emplace_back(heading[k], row[k]);
    }
    const MoleculeNaming naming{fs::path(value("file")).filename().string(), value("molecule"),
                                value("formula")};
    return sdRecordOfRun(run, naming, std::move(items));
}

}  // namespace

std::optional<std::string> writeBatchSdFile(const std::string& outputDir) {
    const fs::path summaryPath = fs::path(outputDir) / "summary.tsv";
    std::ifstream summary(summaryPath, std::ios::binary);
    if (!summary) return summaryPath.string() + ": cannot read: no summary to take the rows from";
    PendingFile file(fs::path(outputDir) / batchSdFileName);
    if (file.problem()) return cannotWriteText(file.target(), file.problem());
    std::string line;
    // With an empty summary `line` stays "", the heading is one empty field, and an empty SD file
    // is committed.
    std::getline(summary, line);
    const std::vector<std::string> heading = tabFields(line);
    const std::size_t results = columnOf(heading, "results");
    std::string text;
    while (std::getline(summary, line)) {
        const std::vector<std::string> row = tabFields(line);
        // Without a `results` column, `results` equals the heading's size, so no row with as many
        // fields as the heading becomes a record.
        if (results >= row.size() || row[results].empty()) continue;
        try {
            text += rowRecord(outputDir, heading, row);
        } catch (const RunReadError& error) {
            // The first unreadable result ends the whole file.
            return error.message();
        }
        // A megabyte at a time: a batch of a whole collection is not held in memory.
        if (text.size() >= (1u << 20)) {
            if (const FileProblem problem = file.append(text)) {
                return cannotWriteText(file.target(), problem);
            }
            text.clear();
        }
    }
    FileProblem problem = file.append(text);
    if (!problem) problem = file.commit();
    if (problem) return cannotWriteText(file.target(), problem);
    return std::nullopt;
}

}  // namespace molframe
