// Batch report page: the summary of a batch as one self-contained HTML page, sortable by any
// column and filterable, with the picture of each structure that went through.
#pragma once

#include <array>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "draw/finished_run.hpp"

namespace molframe::tools {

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
    std::optional<FinishedRun> run;      ///< the molecule to draw; none: no picture
    /// Its results are written (ok, or disordered with its results all the same).
    bool succeeded() const { return status == "ok" || status == "disordered"; }
};

/// A row of the page: the batch's columns, the molecule's formula and whether its picture,
/// <stem>.svg beside the page, is there.
struct ReportPageRow {
    ReportRow row;
    std::string formula;  ///< in Hill order; "-" when unknown
    bool picture = false;
};

/// The page's file name in the output folder.
inline constexpr const char* reportPageName = "index.html";

/// The page: a heading with the counts, a filter box, and the table (file, molecule, formula,
/// atoms, the three extents, status, diagnostic, note, picture) in the order of the rows, failed
/// rows marked. Clicking a column heading sorts by it (again: the other way); typing in the box
/// shows only the rows holding every word typed. Thumbnails are the pictures themselves,
/// loaded lazily as they scroll into view, each a link to the full picture. No network
/// access: the style and the script are in the page.
std::string formatReportPage(std::span<const ReportPageRow> rows);

/// Writes the report of a batch into its output folder: <stem>.svg for every successful row
/// with a molecule, drawn from it, and index.html. Returns the problems, one line each
/// ("results/x.svg: cannot write: ...", "results/index.html: cannot write: ..."); a row whose
/// picture failed or that has no molecule is shown without one, and nothing else is held back
/// by it.
std::vector<std::string> writeReport(std::span<const ReportRow> rows,
                                     const std::filesystem::path& folder);

}  // namespace molframe::tools
