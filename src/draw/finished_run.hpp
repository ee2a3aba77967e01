// Finished runs: a molecule in its principal frame, taken from the run's tables or read back
// from molframe's report and XYZ file.
#pragma once

#include <array>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "system/error.hpp"
#include "tables/run_data.hpp"

namespace molframe {

/// The two files of a finished run and the name of its molecule.
struct FinishedRunFiles {
    std::filesystem::path report;  ///< "at.dat", or <name>.dat of a batch
    std::filesystem::path xyz;     ///< "mc.xyz", or <name>.xyz of a batch
    std::string name;              ///< the folder's name, or <name>
};

/// The molecule of a finished run, atoms in the order of the report's listing.
struct FinishedRun {
    std::string name;
    std::array<double, 3> extents{};              ///< along VL, VS, VV in Å, as reported
    std::vector<std::string> label;               ///< blanks taken off
    std::vector<std::string> typeSymbol;          ///< blanks taken off
    std::vector<std::array<double, 3>> position;  ///< along VL, VS, VV in Å, from the XYZ file
    std::vector<bool> selected;                   ///< entered the moment tensor
    /// The frame of `position` is left-handed: det(VL, VS, VV) < 0, the legacy axes' mirror
    /// image of the molecule, VV not reversed
    bool leftHanded = false;
    std::size_t atomCount() const { return position.size(); }
};

/// Why a run cannot be read: one line naming the file and the cause.
struct RunReadError : Error {
    using Error::Error;  ///< e.g. "run/at.dat: cannot read: No such file or directory"
};

/// An extent as the report prints it (F10.5, the report's own field), blanks taken off:
/// "14.88230"; ten asterisks for one too large for the field.
std::string extentText(float extent);

/// The molecule of a run from the tables it left: the extents as the report prints them, label,
/// type symbol and molecular coordinates of every atom in the order of the report's listing,
/// and the atoms the selection took into the moment tensor. Never fails.
FinishedRun finishedRunOf(const RunData& data, std::string name);

/// The files of a run: a folder gives its "at.dat" and "mc.xyz", named after the folder; a
/// path ending in ".dat" or ".xyz" gives the <name>.dat and <name>.xyz beside each other.
/// Throws RunReadError for any other path.
FinishedRunFiles runFilesOf(const std::filesystem::path& run);

/// Turns the molecule of a left-handed frame into that of the right-handed one, as molframe
/// --right-handed does: its coordinates along VV reversed. A right-handed one stays.
void makeRightHanded(FinishedRun& run);

/// Reads both files of the run (see parseFinishedRun). Throws RunReadError.
FinishedRun readFinishedRun(const FinishedRunFiles& files);

/// The molecule from the texts of the report and the XYZ file: the extents from the axis
/// lines, the frame's hand from the axes and the line after them that says VV was reversed, label,
/// type symbol and selection from the report (the flags in flag mode, the echoed range in range
/// mode), the coordinates from the XYZ file, whose more digits are kept. Throws RunReadError when
/// either text is not molframe's or they disagree; the paths in `files` name them in the message.
FinishedRun parseFinishedRun(std::string_view report, std::string_view xyz,
                             const FinishedRunFiles& files);

}  // namespace molframe
