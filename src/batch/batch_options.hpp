// molframe-batch's command line: which structures, how many at a time, where the results go.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace molframe {

/// What one molframe-batch call asks for.
struct BatchOptions {
    int32_t jobs = 1;                     ///< -j N: structures run at the same time
    std::optional<std::string> kespFile;  ///< --kesp FILE: one selection file for all
    /// Every distinct molecule of each file, one row each; --asymmetric-unit: the asymmetric
    /// unit as the file gives it instead, one row per file (--molecules is the default's name)
    bool molecules = true;
    /// --legacy-frame: the axes with the eigensolver's signs, results byte for byte molframe's;
    /// else a left-handed set gets VV reversed, as molframe --right-handed does
    bool legacyFrame = false;
    bool report = false;  ///< --report: index.html and a picture of each result
    bool sdFile = false;  ///< --sdf: molecules.sdf, every result with bonds and its row
    /// --summary-only: summary.tsv and the records, no result file of any structure
    bool summaryOnly = false;
    bool resume = false;    ///< --resume: structures whose results are current are not run again
    bool progress = false;  ///< --progress: a progress line even when standard error is no terminal
    bool quiet = false;     ///< -q, --quiet: no console table on standard output
    bool wait = true;       ///< false for --no-wait: give up when another batch holds the folder
    /// --force-jobs: -j N as given even above the number of cores
    bool forceJobs = false;
    /// -j N was above the number of cores and was brought down to it: the N asked for
    std::optional<int32_t> jobsCapped;
    std::string outputDir = "molframe-out";
    /// --timeout SECONDS: how long one structure may take; none for "--timeout 0"
    std::optional<std::chrono::milliseconds> timeout = std::chrono::seconds(60);
    /// The structure files and folders, in the order given; a folder stands for the structure
    /// files below it (structureFilesOf)
    std::vector<std::string> inputs;
    /// --files-from FILE: files listing more inputs, one a line, after those given ("-":
    /// standard input)
    std::vector<std::string> filesFrom;
};

/// Reads "[-j N] [--force-jobs] [--kesp FILE] [--asymmetric-unit] [--legacy-frame]
/// [--report | --summary-only] [--sdf] [--resume] [--no-wait] [--progress] [-q] [--timeout
/// SECONDS] [-o DIR] [--files-from LIST] INPUT..."; -j defaults to `cores` (1 when it is 0, not
/// known), and an N above a known count is brought down to it (jobsCapped says so) unless
/// --force-jobs; SECONDS is a decimal number (0: no limit), kept to the millisecond. No INPUT is
/// needed when a list is given.
/// std::nullopt and the problem in `problem` on a bad command line.
std::optional<BatchOptions> parseBatchOptions(std::span<const std::string> args, int32_t cores,
                                              std::string& problem);

/// The name under which each input's results are collected: the file name without its
/// extension (structureStem: "x.cif.gz" gives "x"; "_" for a name that has none or is "." or
/// ".."), with "-2", "-3", ... added where the same name came before. It never holds a "/", so
/// results stay in their folder.
std::vector<std::string> outputStems(std::span<const std::string> inputs);

/// The name of a row's result files: the input's stem, and for molecule N "<stem>-mN".
std::string resultStem(const std::string& inputStem, const std::string& molecule);

/// The folder of the result files in a batch's output folder.
inline constexpr const char* resultFolder = "results";

/// The result files of a stem: <outputDir>/results/<stem>.dat (the report) and <stem>.xyz.
std::array<std::filesystem::path, 2> resultPaths(const std::string& outputDir,
                                                 const std::string& stem);

/// The folders a batch writes in: the output folder, its records, results, pictures and
/// thumbnails (see reportPicturePaths).
std::vector<std::filesystem::path> batchFolders(const std::string& outputDir);

/// A time as the summary says it: "60 s", "0.25 s".
std::string secondsText(std::chrono::milliseconds time);

}  // namespace molframe
