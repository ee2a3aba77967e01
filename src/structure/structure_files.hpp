// The structure files a command names: files as given, folders by the CIFs below them, lists
// of files; and a structure file's text, uncompressed when it is gzip data.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace molframe {

/// True for the name of a structure file a folder is searched for: ending in ".cif" or
/// ".cif.gz", letter case ignored.
bool isStructureFileName(std::string_view name);

/// The name of a structure file without its folder and its ".cif", ".cif.gz" or other last
/// extension: "in/cod-1000004.cif.gz" gives "cod-1000004"; "_" for a name that has none or is
/// "." or "..", so that the stem never leads out of a folder.
std::string structureStem(const std::string& path);

/// The stems of the paths (structureStem), each made unique by "-2", "-3", ... added where the
/// same stem came before: "a/x.cif", "b/x.cif.gz", "x-2.cif" give "x", "x-2", "x-2-2".
std::vector<std::string> uniqueStructureStems(std::span<const std::string> paths);

/// The structure files the paths name, in their order: a path that is no folder as it is
/// (whether it exists or not, so that its reader can say what is wrong with it); a folder,
/// every file below it whose name isStructureFileName, in sorted order of their paths, found
/// recursively. Names beginning with "." (hidden files and folders, a batch's own records) are
/// passed over, and so are links to folders. Nothing, with the problem, when a folder cannot
/// be listed.
std::optional<std::vector<std::string>> structureFilesOf(std::span<const std::string> paths,
                                                         std::string& problem);

/// The paths of a list of files, one a line ("\n" or "\r\n"); empty lines are passed over.
std::vector<std::string> pathsOfList(std::string_view text);

/// The structure files of a command line: the paths given, then those of each list of files
/// (pathsOfList of the file's text; "-" reads std::cin to its end), folders replaced by the
/// structure files below them (structureFilesOf). Nothing, with the problem, when a list or
/// folder cannot be read, or when no structure file is left ("no structure files (*.cif,
/// *.cif.gz) in the folders and lists given").
std::optional<std::vector<std::string>> listedStructureFiles(std::span<const std::string> paths,
                                                             std::span<const std::string> lists,
                                                             std::string& problem);

/// The text of a structure file: read whole (readInputFile), and uncompressed when it is gzip
/// data, whatever its name. Nothing, with "<path>: cannot read: <cause>" in `message`.
std::optional<std::string> readStructureFile(const std::string& path, std::string& message);

/// The same for a file's content read already: uncompressed when it is gzip data.
std::optional<std::string> structureTextOf(const std::string& path, std::string content,
                                           std::string& message);

}  // namespace molframe
