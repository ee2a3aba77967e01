/*
 * Turns the command line of molframe-draw into a picture of a finished run. runDraw parses the
 * options with parseDrawOptions, reads the run's files, makes its frame right-handed unless
 * --legacy-frame is given, draws the picture and renders it as SVG text (and PNG when asked). It
 * then prints the SVG to standard output for "-" or writes every file. Any Error or
 * std::runtime_error raised on the way becomes one escaped line on err and drawFailureStatus.
 */
#include "draw/draw_command.hpp"

#include <filesystem>
#include <ostream>
#include <stdexcept>
#include <vector>

#include "draw/finished_run.hpp"
#include "draw/frame_picture.hpp"
#include "draw/picture_png.hpp"
#include "draw/picture_svg.hpp"
#include "system/output_file.hpp"
#include "system/printable_text.hpp"

namespace molframe {

namespace {

// Printed to out for --help, and to err after the one-line problem when the arguments do not
// parse.
constexpr const char* usage =
    "usage: molframe-draw RUN [-o FILE.svg] [--png] [--legacy-frame]\n"
    "Draws the molecule of a finished molframe run in its principal frame, seen down VV and\n"
    "down VS, with its box (spans plus van der Waals radii). RUN is a folder holding \"at.dat\"\n"
    "and \"mc.xyz\", or a <name>.dat (or <name>.xyz), such as the results/<name>.dat of a\n"
    "molframe-batch output folder. The frame is right-handed: where the run's axes are a\n"
    "left-handed set, VV is reversed, so that the picture is never the mirror image of the\n"
    "molecule.\n"
    "  -o FILE.svg  the picture (default: <name>.svg in the working folder; - for standard\n"
    "               output)\n"
    "  --png        also FILE.png beside it\n"
    "  --legacy-frame  the run's frame as it is, a mirror image where it is left-handed\n"
    "  --help, --version  this text, or the version\n";

/// The one line of a failure, names in it shown escaped (printableText); then the status.
int fail(std::ostream& err, const std::string& message) {
    err << "molframe-draw: " << printableText(message) << "\n";
    return drawFailureStatus;
}

}  // namespace

// Options may come in any order and a later -o replaces an earlier one. problem is set only when
// nullopt is returned.
std::optional<DrawOptions> parseDrawOptions(std::span<const std::string> args,
                                            std::string& problem) {
    DrawOptions options;
    bool haveRun = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (arg == "--help" || arg == "-h") {
            options.help = true;
        } else if (arg == "--version") {
            options.version = true;
        } else if (arg == "--png") {
            options.png = true;
        } else if (arg == "--legacy-frame") {
            options.legacyFrame = true;
        } else if (arg == "-o") {
            // A trailing -o fails here instead of taking the next argument, since there is none.
            if (i + 1 == args.size()) {
                problem = "-o needs a value";
                return std::nullopt;
            }
            options.output = args[++i];
        } else if (arg.size() > 1 && arg[0] == '-') {
            problem = "unknown option " + arg;
            return std::nullopt;
        } else if (haveRun) {
            problem = "more than one run (" + options.run + ", " + arg + ")";
            return std::nullopt;
        } else {
            options.run = arg;
            haveRun = true;
        }
    }
    // --help or --version is enough by itself: neither the run nor the --png check is needed.
    if (options.help || options.version) return options;
    if (!haveRun) {
        problem = "no run folder";
        return std::nullopt;
    }
    // The PNG path is made from the SVG path, and standard output gives no path to make it from.
    if (options.png && options.output == "-") {
        problem = "--png needs an output file, not -";
        return std::nullopt;
    }
    return options;
}

// Example: "out.svg" becomes "out.png", and "pic" or "pic.svgz" only gets ".png" appended
// ("pic.png", "pic.svgz.png").
std::string pngPathOf(const std::string& svgPath) {
    std::filesystem::path png = svgPath;
    if (png.extension() == ".svg") png.replace_extension();
    return (png += ".png").string();
}

int runDraw(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
    std::string problem;
    const std::optional<DrawOptions> options = parseDrawOptions(args, problem);
    if (!options) {
        fail(err, problem);
        err << usage << "\n";
        return drawFailureStatus;
    }
    if (options->help) {
        out << usage;
        return 0;
    }
    if (options->version) {
        out << "molframe-draw " << MOLFRAME_VERSION << "\n";
        return 0;
    }

    // Every output is rendered before anything is written, so a failure while reading or rendering
    // leaves no file behind.
    std::vector<std::pair<std::string, std::string>> files;  // each path with its whole text
    try {
        const FinishedRunFiles runFiles = runFilesOf(options->run);
        FinishedRun run = readFinishedRun(runFiles);
        if (!options->legacyFrame) makeRightHanded(run);
        const Picture picture = drawFramePicture(run);
        const std::string svgPath =
            options->output.empty() ? runFiles.name + ".svg" : options->output;
        files.push_back({svgPath, renderSvg(picture)});
        if (options->png) files.push_back({pngPathOf(svgPath), renderPng(picture)});
    } catch (const Error& error) {
        return fail(err, error.message());
    } catch (const std::runtime_error& error) {
        return fail(err, error.what());
    }
    // Only the SVG is printed here; --png with "-" was rejected earlier, so files holds this one
    // entry.
    if (options->output == "-") {
        out << files.front().second << std::flush;
        return 0;
    }
    std::vector<FileText> written;
    for (const auto& [path, text] : files) written.push_back({path, text});
    // writeFilesWhole gives a message only when writing fails; that message becomes the failure
    // line.
    if (const auto failure = writeFilesWhole(written)) return fail(err, *failure);
    return 0;
}

}  // namespace molframe
