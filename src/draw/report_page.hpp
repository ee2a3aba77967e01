// Batch report page: the summary of a batch as one self-contained HTML page, sortable by any
// column and filterable, with a thumbnail and the picture of each structure that went through
// and a map of their shapes.
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "draw/finished_run.hpp"

namespace molframe {

/// One structure of a batch, as molframe-batch summarises it.
struct ReportRow {
    std::string file;                    ///< the input as given
    std::string stem;                    ///< its results are <stem>.dat and <stem>.xyz
    std::string atoms;                   ///< atom count, "-" when there is none
    std::array<std::string, 3> extents;  ///< VL, VS, VV in Å as reported, "-" when none
    std::string status;                  ///< "ok", or what failed
    std::string diagnostic;              ///< the first line the tools wrote to the console
    std::string molecule;                ///< the molecule's number; "" for the whole file
    std::string formula;                 ///< Hill formula; "" to take it from the molecule
    std::string note;                    ///< the floating-point note at the run's stop, or ""
    std::string npr1;                    ///< the normalised ratio I1/I3 as text, "" when none
    std::string npr2;                    ///< the normalised ratio I2/I3 as text, "" when none
    std::optional<FinishedRun> run;      ///< the molecule to draw; none: no picture
    /// Length, width and thickness in Å as text, "" when unknown
    std::array<std::string, 3> dimensions = {};
    std::string minWidth = "";  ///< the narrowest slit in Å as text, "" when unknown
    std::string minPore = "";   ///< the narrowest cylinder in Å as text, "" when unknown
    std::string volume = "";    ///< the volume in Å^3 as text, "" when unknown
    std::string shape = "";     ///< "rod", "disc", "sphere", "intermediate", "atom"; "" unknown
    /// Its results are written (ok, or disordered with its results all the same).
    bool succeeded() const { return status == "ok" || status == "disordered"; }
    /// It did not go through for a fault: not a network (no molecule to run, which is what the
    /// file holds), and not succeeded.
    bool failed() const { return !succeeded() && status != "network"; }
};

/// A row of the page: the batch's columns, the molecule's formula and whether its pictures,
/// pictures/<stem>.svg and its thumbnail pictures/thumbnails/<stem>.svg, are there.
struct ReportPageRow {
    ReportRow row;
    std::string formula;  ///< in Hill order; "-" when unknown
    bool picture = false;
};

/// The page's file name in the output folder.
inline constexpr const char* reportPageName = "index.html";

/// The folder of the pictures, in the output folder.
inline constexpr const char* pictureFolderName = "pictures";

/// The folder of the thumbnails, in the folder of the pictures.
inline constexpr const char* thumbnailFolderName = "thumbnails";

/// The two pictures of the structure whose results are <stem>.*, in the output folder: the
/// full picture pictures/<stem>.svg and its thumbnail pictures/thumbnails/<stem>.svg.
std::array<std::filesystem::path, 2> reportPicturePaths(const std::filesystem::path& folder,
                                                        const std::string& stem);

/// The page: a heading with the counts (went through, of them disordered; networks; failed);
/// the shape map, NPR1 against NPR2 in the triangle with rod (0, 1), disc (0.5, 0.5) and sphere
/// (1, 1) at its corners, one point per successful row with both ratios (numbers; beyond the
/// map's edges by 0.01 at most drawn at the edge, farther not placed), the successful rows
/// without a point counted in its caption, the map left out when no row has one; a filter box;
/// and the table (file, molecule, formula, atoms, length, width, thickness, min_width, min_pore
/// in Å, volume in Å^3, shape, status, diagnostic, note, picture) in the order of the rows,
/// failed rows marked, networks greyed. Clicking a column heading sorts by it (again: the other
/// way); typing in the box shows only the rows holding every word typed, and greys the other
/// rows' points. A file name wraps within its cell, the whole name in its tooltip. Hovering a
/// point shows its row's file, molecule, formula, dimensions and ratios to three decimals;
/// clicking it scrolls to the row and marks it. Thumbnails, each with the molecule's length in
/// Å under it, are loaded lazily as they scroll into view, each a link to the full picture. No
/// network access: the style, the script and the map are in the page.
std::string formatReportPage(std::span<const ReportPageRow> rows);

/// Writes the report of a batch into its output folder: for every successful row with a
/// molecule its two pictures (reportPicturePaths), drawn from it, and index.html. Returns the
/// problems, one line each ("results/x.svg: cannot write: ...", "results/index.html: cannot
/// write: ..."); a row whose pictures failed or that has no molecule is shown without them, and
/// nothing else is held back by it.
std::vector<std::string> writeReport(std::span<const ReportRow> rows,
                                     const std::filesystem::path& folder);

}  // namespace molframe
