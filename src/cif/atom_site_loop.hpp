// Atom-site loop: the end of the loop header and the rows of "at.cif" into the SiteTable.
#pragma once

#include <cstdint>
#include <string>

#include "cif/reading_warnings.hpp"
#include "record/records.hpp"
#include "tables/run_data.hpp"

namespace molframe {

/// Finds the end of the atom-site loop header from where the cell block left the structure
/// file (by its two disorder items, else from the top by the line "_atom_site_fract_z"),
/// then reads up to rowLimit rows (label, type symbol, x, y, z) into the site table until the
/// end of the file or a label that is blank or "loop", growing the table when a row finds it
/// full. siteCount is the number of rows stored. molframe reads 300 (siteCapacity); the
/// engine of the companions reads every row.
/// Ends the run at the end of the file in the item after the header or in the fallback.
/// Warns when the loop header is not the one the rows are read as, and for every coordinate
/// text that no format reads.
void readAtomSiteLoop(RecordFile& structure, SiteTable& sites, int32_t& siteCount,
                      ReadingWarnings& warnings, int32_t rowLimit = siteCapacity);

/// The rows that follow in the structure file, read as readAtomSiteLoop reads its rows (five
/// items each, up to the end of the file, a read error or a label that is blank or "loop")
/// but not stored: after rowLimit rows, those left unread.
int32_t countRowsBeyond(RecordFile& structure);

/// The warning for a structure file whose atom-site loop goes on after the rowsRead rows read:
/// "at.cif: the atom-site loop has 370 rows and molframe reads the first 300: 70 rows left out
/// (molframe-batch and the Python module read every row)".
std::string rowsBeyondWarning(int32_t rowsRead, int32_t rowsLeft);

}  // namespace molframe
