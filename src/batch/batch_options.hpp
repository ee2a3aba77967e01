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
    bool molecules = false;               ///< --molecules: every molecule, not the whole file
    /// --legacy-frame: the axes with the eigensolver's signs, results byte for byte molframe's;
    /// else a left-handed set gets VV reversed, as molframe --right-handed does
    bool legacyFrame = false;
    bool report = false;  ///< --report: index.html and a picture of each result
    /// --summary-only: summary.tsv and the records, no result file of any structure
    bool summaryOnly = false;
    bool resume = false;    ///< --resume: structures whose results are current are not run again
    bool progress = false;  ///< --progress: a progress line even when standard error is no terminal
    std::string outputDir = "molframe-out";
    /// --timeout SECONDS: how long one structure may take; none for "--timeout 0"
    std::optional<std::chrono::milliseconds> timeout = std::chrono::seconds(60);
    std::vector<std::string> inputs;  ///< the structure files, in the order given
};

/// Reads "[-j N] [--kesp FILE] [--molecules] [--legacy-frame] [--report | --summary-only]
/// [--resume] [--progress] [--timeout SECONDS] [-o DIR] INPUT.cif..."; -j
/// defaults to `defaultJobs`; SECONDS is a decimal number (0: no limit), kept to the
/// millisecond.
/// std::nullopt and the problem in `problem` on a bad command line.
std::optional<BatchOptions> parseBatchOptions(std::span<const std::string> args,
                                              int32_t defaultJobs, std::string& problem);

/// The name under which each input's results are collected: the file name without its
/// extension, with "-2", "-3", ... added where the same name came before.
std::vector<std::string> outputStems(std::span<const std::string> inputs);

/// The name of a row's result files: the input's stem, and for molecule N "<stem>-mN".
std::string resultStem(const std::string& inputStem, const std::string& molecule);

/// The result files of a stem: <outputDir>/<stem>.dat (the report) and <stem>.xyz.
std::array<std::filesystem::path, 2> resultPaths(const std::string& outputDir,
                                                 const std::string& stem);

/// A time as the summary says it: "60 s", "0.25 s".
std::string secondsText(std::chrono::milliseconds time);

}  // namespace molframe
