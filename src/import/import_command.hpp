// molframe-import's command line: read any CIF, write the structure file molframe reads.
#pragma once

#include <cstddef>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace molframe {

/// Which molecules --molecule asks for.
struct MoleculeChoice {
    bool all = false;        ///< "all": one folder per molecule
    std::size_t number = 1;  ///< otherwise this one, from 1, most atoms first ("largest": 1)
};

/// What one molframe-import call asks for.
struct ImportOptions {
    std::optional<std::string> block;        ///< --block NAME
    bool selectAll = false;                  ///< --kesp all: also "kesp.dat" beside the output
    std::optional<MoleculeChoice> molecule;  ///< --molecule WHICH; without it the asymmetric unit
    bool keepTypeSymbols = false;            ///< --keep-type-symbols
    std::string input;                       ///< INPUT.cif: the first input given
    std::string output = "at.cif";           ///< -o OUTPUT; "-" is standard output
    /// Every input given, files and folders, in their order
    std::vector<std::string> inputs;
    /// --files-from LIST: files listing more inputs, one a line ("-": standard input)
    std::vector<std::string> filesFrom;
    bool outputGiven = false;  ///< -o was given
};

/// Exit status of a call that wrote nothing: bad command line, unusable input, failed write.
inline constexpr int importFailureStatus = 2;

/// Reads "[--block NAME] [--kesp all] [--molecule WHICH] [--keep-type-symbols]
/// [--files-from LIST] INPUT... [-o OUTPUT]"; std::nullopt and the problem in `problem` on a bad
/// command line.
std::optional<ImportOptions> parseImportOptions(std::span<const std::string> args,
                                                std::string& problem);

/// Runs molframe-import: the structure file (or the chosen molecules' files) to the output (or
/// `out` for "-"), notes and errors as "molframe-import: ..." lines on `err`. Returns 0, or 2
/// having written nothing.
///
/// Given a folder, several inputs or a list (--files-from; "-" reads std::cin), every structure
/// file they name (structureFilesOf) is imported in turn, each into a folder of its own named
/// by its stem (uniqueStructureStems) in the folder OUTPUT (default: the working folder):
/// OUTPUT/<stem>/at.cif, with kesp.dat or m1/, m2/, ... beside it as for one file. A structure
/// that cannot be imported is said and leaves no folder; the others go on. Returns 0 when every
/// structure was written, 1 when one was not, 2 for a bad command line, list or folder.
int runImport(std::span<const std::string> args, std::ostream& out, std::ostream& err);

}  // namespace molframe
