/*
 * Turns the paths and list files a command names into a list of structure files, and reads a
 * structure file's text. listedStructureFiles gathers the given paths, then the paths of each
 * list, and hands them to structureFilesOf, which expands folders through addFilesOfFolder and its
 * isStructureFileName filter. structureStem and uniqueStructureStems derive distinct names from
 * paths. readStructureFile reads a file whole and passes it to structureTextOf, which uncompresses
 * by content.
 */
#include "structure/structure_files.hpp"

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <iterator>
#include <set>
#include <system_error>

#include "structure/gzip_text.hpp"
#include "system/input_file.hpp"

namespace molframe {

namespace fs = std::filesystem;

namespace {

/// True when the text ends in `end`, a text in lower case, letter case ignored.
bool endsWithIgnoringCase(std::string_view text, std::string_view end) {
    // A shorter text cannot end in `end`; this check also keeps the iterator arithmetic below
    // inside the text.
    if (text.size() < end.size()) return false;
    return std::equal(end.begin(), end.end(), text.end() - static_cast<std::ptrdiff_t>(end.size()),
                      [](char lower, char c) {
                          // Only ASCII capitals are folded, and `end` must already be lower case:
                          // ".CIF" matches ".cif".
                          return c == lower || (c >= 'A' && c <= 'Z' && c - 'A' + 'a' == lower);
                      });
}

/// Appends the structure files below the folder, sorted; false with the problem when it cannot
/// be listed.
bool addFilesOfFolder(const fs::path& folder, std::vector<std::string>& files,
                      std::string& problem) {
    // Files are gathered apart and sorted per folder, so each folder's files stay together in the
    // order of the paths given.
    std::vector<std::string> found;
    std::error_code code;
    // The error_code overloads report problems without exceptions, and the loop stops at the first
    // error.
    fs::recursive_directory_iterator entry(folder, code);
    for (; !code && entry != fs::recursive_directory_iterator(); entry.increment(code)) {
        const std::string name = entry->path().filename().string();
        if (name.starts_with(".")) {
            // For a hidden folder, disable_recursion_pending keeps the iterator from descending
            // into it.
            if (entry->is_directory(code)) entry.disable_recursion_pending();
            continue;
        }
        // A folder whose name ends in ".cif" is not taken as a file.
        if (isStructureFileName(name) && !entry->is_directory(code)) {
            found.push_back(entry->path().string());
        }
    }
    // On an error, nothing of this folder is appended and `files` stays as it was.
    if (code) {
        problem = folder.string() + ": cannot list the folder: " + code.message();
        return false;
    }
    std::sort(found.begin(), found.end());
    files.insert(files.end(), found.begin(), found.end());
    return true;
}

}  // namespace

bool isStructureFileName(std::string_view name) {
    return endsWithIgnoringCase(name, ".cif") || endsWithIgnoringCase(name, ".cif.gz");
}

std::string structureStem(const std::string& path) {
    fs::path name = fs::path(path).filename();
    // ".gz" is removed first so that the next stem also removes ".cif": "x.cif.gz" gives "x.cif",
    // then "x".
    if (endsWithIgnoringCase(name.string(), ".gz")) name = name.stem();
    const std::string stem = name.stem().string();
    return stem.empty() || stem == "." || stem == ".." ? "_" : stem;
}

std::vector<std::string> uniqueStructureStems(std::span<const std::string> paths) {
    std::vector<std::string> stems;
    std::set<std::string> taken;
    for (const std::string& path : paths) {
        const std::string stem = structureStem(path);
        std::string name = stem;
        // `taken` holds the names produced so far, so a produced name can clash too: "x", "x",
        // "x-2" give "x", "x-2", "x-2-2".
        for (int k = 2; taken.count(name) != 0; ++k) name = stem + "-" + std::to_string(k);
        taken.insert(name);
        stems.push_back(name);
    }
    return stems;
}

std::optional<std::vector<std::string>> structureFilesOf(std::span<const std::string> paths,
                                                         std::string& problem) {
    std::vector<std::string> files;
    for (const std::string& path : paths) {
        std::error_code code;
        // With an error code, a missing or unreadable path is no folder, so it is kept as a file
        // for its reader to report.
        if (!fs::is_directory(path, code)) {
            files.push_back(path);
        } else if (!addFilesOfFolder(path, files, problem)) {
            return std::nullopt;
        }
    }
    return files;
}

std::vector<std::string> pathsOfList(std::string_view text) {
    std::vector<std::string> paths;
    while (!text.empty()) {
        // find gives npos when no newline is left, and min turns that into the end of the text.
        const std::size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        // The "\r" of a "\r\n" line end is removed, so such lists give the same paths.
        if (line.ends_with('\r')) line.remove_suffix(1);
        if (!line.empty()) paths.emplace_back(line);
        // end + 1 passes the newline; min keeps the step inside the text when the last line has no
        // newline.
        text.remove_prefix(std::min(end + 1, text.size()));
    }
    return paths;
}

std::optional<std::vector<std::string>> listedStructureFiles(std::span<const std::string> paths,
                                                             std::span<const std::string> lists,
                                                             std::string& problem) {
    std::vector<std::string> given(paths.begin(), paths.end());
    for (const std::string& list : lists) {
        std::optional<std::string> text;
        if (list == "-") {
            // Reads standard input to its end; end of file is expected, so only bad() counts as a
            // failure.
            text = std::string(std::istreambuf_iterator<char>(std::cin), {});
            if (std::cin.bad()) {
                problem = "-: cannot read the list of files from standard input";
                return std::nullopt;
            }
        } else {
            text = readInputFile(list, problem);
            if (!text) return std::nullopt;
        }
        for (std::string& path : pathsOfList(*text)) given.push_back(std::move(path));
    }
    std::optional<std::vector<std::string>> files = structureFilesOf(given, problem);
    // An empty result is an error of its own; when files holds nothing, the problem is already set
    // by structureFilesOf.
    if (files && files->empty()) {
        problem = "no structure files (*.cif, *.cif.gz) in the folders and lists given";
        return std::nullopt;
    }
    return files;
}

std::optional<std::string> structureTextOf(const std::string& path, std::string content,
                                           std::string& message) {
    // Gzip data is recognised by its content, not by the file's name.
    if (!isGzipData(content)) return content;
    std::string problem;
    std::optional<std::string> text = gunzipText(content, problem);
    if (!text) message = path + ": cannot read: " + problem;
    return text;
}

std::optional<std::string> readStructureFile(const std::string& path, std::string& message) {
    std::optional<std::string> content = readInputFile(path, message);
    if (!content) return std::nullopt;
    return structureTextOf(path, std::move(*content), message);
}

}  // namespace molframe
