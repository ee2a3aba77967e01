// Selection control file "kesp.dat": the flags or the range of the moment tensor's atoms, and
// their echo in the report.
#pragma once

#include <cstdint>
#include <span>

#include "record/records.hpp"
#include "tables/run_data.hpp"

namespace molframe {

/// Flag records "(80I1)" that readSelection reads for flagCount flags (the atoms in front of the
/// last type group): one per 80 flags, and one even for none.
constexpr int32_t flagRecordCount(int32_t flagCount) {
    return flagCount > 80 ? (flagCount + 79) / 80 : 1;
}

/// Reads flagCount flags "(80I1)" into selectFlag (one record when flagCount is 0), sums them
/// into flagSum and zeroes the flags of atoms flagCount + 1 to atomCount. With flagSum 0 (range
/// mode) reads the list-directed range record into rangeFirst and rangeLast, missing bounds 0,
/// and turns "n 0" into 1 to n. Echoes "(/,10I5)" groupCount, groupSize..., atomCount and the
/// range, or in flag mode the counts and then the flags "(80I1)".
/// An end of file or a bad value in either read ends the run.
void readSelection(RunData& run, RecordFile& control, RecordFile& report);

/// Flags exactly the chosen atoms (numbers from 1; those outside 1 to atomCount ignored), the
/// last type group's too, in place of reading "kesp.dat": flagSum is their count and
/// everyAtomFlagged is set. Echoes like flag mode, with a flag for every atom.
void chooseAtoms(RunData& run, std::span<const int32_t> chosen, RecordFile& report);

}  // namespace molframe
