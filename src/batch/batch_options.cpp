/*
 * Reads the molframe-batch command line into BatchOptions and gives the names under which results,
 * records and pictures are stored. parseBatchOptions fills the defaults, then walks the arguments
 * in order, lets later flags override earlier ones, and takes the next argument as the value of
 * the four options that need one. outputStems gives each input a distinct stem, and resultStem,
 * resultPaths and batchFolders build paths from a stem and the output folder. secondsText formats
 * a time for the summary.
 */
#include "batch/batch_options.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <set>

#include "draw/report_page.hpp"

namespace molframe {

namespace {

/// A job count of at least 1, or std::nullopt.
std::optional<int32_t> parseJobs(const std::string& text) {
    int32_t jobs = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), jobs);
    // The whole text has to be the number, so "4x", "0" and "-2" are all rejected.
    if (error != std::errc() || end != text.data() + text.size() || jobs < 1) return std::nullopt;
    return jobs;
}

/// A time limit in whole milliseconds (at least 1), std::nullopt for 0, or false when the
/// text is no number of seconds from 0 to a year.
bool parseTimeout(const std::string& text, std::optional<std::chrono::milliseconds>& timeout) {
    double seconds = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), seconds);
    constexpr double year = 365.0 * 24 * 3600;
    // Written as !(seconds >= 0) so that a NaN, which fails every comparison, is rejected as well.
    if (error != std::errc() || end != text.data() + text.size() || !(seconds >= 0) ||
        seconds > year) {
        return false;
    }
    // Example: "0.0004" gives llround(0.4) = 0, which max raises to 1 ms, so a positive limit
    // never becomes "no limit". "0" leaves `timeout` empty, and "1.5" gives 1500 ms.
    const auto milliseconds = static_cast<int64_t>(std::llround(seconds * 1000));
    timeout.reset();
    if (seconds > 0) timeout = std::chrono::milliseconds(std::max<int64_t>(1, milliseconds));
    return true;
}

}  // namespace

std::optional<BatchOptions> parseBatchOptions(std::span<const std::string> args, int32_t cores,
                                              std::string& problem) {
    BatchOptions options;
    // A core count of 0 means it is not known, and the default job count then becomes 1.
    options.jobs = std::max(cores, 1);
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool takesValue = arg == "-j" || arg == "--kesp" || arg == "-o" || arg == "--timeout";
        // This check comes before any args[++i] below, so the index never runs past the end.
        if (takesValue && i + 1 == args.size()) {
            problem = arg + " needs a value";
            return std::nullopt;
        }
        if (arg == "-j") {
            const std::optional<int32_t> jobs = parseJobs(args[++i]);
            if (!jobs) {
                problem = "-j needs a whole number of at least 1, not \"" + args[i] + "\"";
                return std::nullopt;
            }
            options.jobs = *jobs;
        } else if (arg == "--timeout") {
            if (!parseTimeout(args[++i], options.timeout)) {
                problem = "--timeout needs a number of seconds, not \"" + args[i] + "\"";
                return std::nullopt;
            }
        } else if (arg == "--molecules") {
            options.molecules = true;
        } else if (arg == "--legacy-frame") {
            options.legacyFrame = true;
        } else if (arg == "--report") {
            options.report = true;
        } else if (arg == "--resume") {
            options.resume = true;
        } else if (arg == "--progress") {
            options.progress = true;
        } else if (arg == "--no-wait") {
            options.wait = false;
        } else if (arg == "--force-jobs") {
            options.forceJobs = true;
        } else if (arg == "--kesp") {
            options.kespFile = args[++i];
        } else if (arg == "-o") {
            options.outputDir = args[++i];
        } else if (arg.size() > 1 && arg[0] == '-') {
            problem = "unknown option " + arg;
            return std::nullopt;
        } else {
            options.inputs.push_back(arg);
        }
    }
    if (options.inputs.empty()) {
        problem = "no input files";
        return std::nullopt;
    }
    // More workers than cores only share them, each holding its memory the while.
    if (cores > 0 && options.jobs > cores && !options.forceJobs) {
        options.jobsCapped = options.jobs;
        options.jobs = cores;
    }
    return options;
}

std::vector<std::string> outputStems(std::span<const std::string> inputs) {
    std::vector<std::string> stems;
    std::set<std::string> taken;
    for (const std::string& input : inputs) {
        // stem() drops only the last extension, so "x.cif" gives "x".
        std::string stem = std::filesystem::path(input).stem().string();
        if (stem.empty() || stem == "." || stem == "..") stem = "_";
        std::string name = stem;
        // Each clash tries the next suffix. Example: three inputs a/x.cif, b/x.cif and c/x.cif
        // give "x", "x-2" and "x-3". A later input whose own stem is "x-2" then becomes "x-2-2".
        for (int k = 2; taken.count(name) != 0; ++k) name = stem + "-" + std::to_string(k);
        taken.insert(name);
        stems.push_back(name);
    }
    return stems;
}

std::string resultStem(const std::string& inputStem, const std::string& molecule) {
    // An empty molecule stands for the whole file, so the file's rows share the input's stem.
    return molecule.empty() ? inputStem : inputStem + "-m" + molecule;
}

std::array<std::filesystem::path, 2> resultPaths(const std::string& outputDir,
                                                 const std::string& stem) {
    const std::filesystem::path dir = std::filesystem::path(outputDir) / resultFolder;
    return {dir / (stem + ".dat"), dir / (stem + ".xyz")};
}

std::vector<std::filesystem::path> batchFolders(const std::string& outputDir) {
    const std::filesystem::path dir = outputDir;
    return {dir, dir / ".records", dir / resultFolder, dir / pictureFolderName,
            dir / pictureFolderName / thumbnailFolderName};
}

std::string secondsText(std::chrono::milliseconds time) {
    const auto count = time.count();
    std::string text = std::to_string(count / 1000);
    if (count % 1000 != 0) {
        // Adding 1000 keeps the leading zeros of the milliseconds. Example: 1250 gives "1250",
        // then "250", then "25" once trailing zeros are cut, so the text is "1.25 s". 5 ms gives
        // "0.005 s" and 60000 gives "60 s".
        std::string fraction = std::to_string(1000 + count % 1000).substr(1);
        fraction.erase(fraction.find_last_not_of('0') + 1);
        text += "." + fraction;
    }
    return text + " s";
}

}  // namespace molframe
