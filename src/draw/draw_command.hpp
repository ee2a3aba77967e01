// molframe-draw's command line: the picture of a finished run, as SVG and optionally PNG.
#pragma once

#include <iosfwd>
#include <optional>
#include <span>
#include <string>

namespace molframe {

/// What one molframe-draw call asks for.
struct DrawOptions {
    std::string run;     ///< a run folder, or a batch's <name>.dat or <name>.xyz
    std::string output;  ///< -o FILE.svg; "-" is standard output; empty: <name>.svg here
    bool png = false;    ///< --png: also the PNG, the output's name ending in ".png"
    /// --legacy-frame: the molecule as the run's files have it, a mirror image where their
    /// frame is left-handed; else in the right-handed frame (VV reversed where needed)
    bool legacyFrame = false;
    bool help = false;     ///< --help
    bool version = false;  ///< --version
};

/// Exit status of a call that wrote nothing: bad command line, unreadable run, failed write.
inline constexpr int drawFailureStatus = 2;

/// Reads "RUN [-o FILE.svg] [--png] [--legacy-frame]" or "--help"; std::nullopt and the problem in
/// `problem` on a bad command line.
std::optional<DrawOptions> parseDrawOptions(std::span<const std::string> args,
                                            std::string& problem);

/// The PNG's path beside the SVG: its extension ".svg" replaced, or ".png" added.
std::string pngPathOf(const std::string& svgPath);

/// Runs molframe-draw: the usage on `out` for --help; else the picture to its file (or `out`
/// for "-"), errors as one "molframe-draw: ..." line on `err`. Returns 0, or 2 having
/// written nothing.
int runDraw(std::span<const std::string> args, std::ostream& out, std::ostream& err);

}  // namespace molframe
