// Cell parameter block: the six cell lines of "at.cif" and the cell line of the report.
#pragma once

#include <string>

#include "cif/reading_warnings.hpp"
#include "record/records.hpp"
#include "tables/run_data.hpp"

namespace molframe {

/// Finds the line that begins "_cell_length_a  " among the first 300 lines of the structure
/// file (line 301 when none does), reads it and the five lines after it as a, b, c, alpha,
/// beta, gamma, takes the value of a line that carries another data name from the line of
/// its own name, turns an angle below 1 into 90 and writes the cell line to the report.
/// Leaves the structure file behind the sixth cell line; ends the run at the end of the file.
/// Warns when no line is the tag line, for every value text that no format reads and for
/// every one read in part.
void readCellBlock(RecordFile& structure, RecordFile& report, CellParameters& cell,
                   ReadingWarnings& warnings);

/// The warning for a cell that has no volume as molframe computes it, with its six values:
/// "at.cif: the cell (a, b, c, alpha, beta, gamma: 10 10 10 150 150 150) has no volume, so
/// the atoms have no Cartesian coordinates".
std::string noVolumeWarning(const CellParameters& cell);

}  // namespace molframe
