// Run control: the phases in their fixed order over the run's files and tables.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "record/records.hpp"
#include "tables/run_data.hpp"

namespace molframe {

/// The four files of a run, in the order they are opened.
struct RunRecordFiles {
    RecordFile& structure;  ///< "at.cif"
    RecordFile& report;     ///< "at.dat"
    RecordFile& selection;  ///< "kesp.dat"
    RecordFile& xyz;        ///< "mc.xyz"
};

/// Runs every phase once, strictly one after the other, from the cell block to "mc.xyz".
/// With chosen atoms (numbers from 1) the selection flags exactly those and "kesp.dat" is not
/// read. With `rightHanded`, axes that form a left-handed set get VV reversed before the atoms
/// are projected, and the report says so after the orientation block (which keeps VV as found).
/// A read that meets the end of a file or a bad field ends the run with RunFailure.
void runPhases(RunRecordFiles files, RunData& run,
               std::optional<std::span<const int32_t>> chosenAtoms = std::nullopt,
               bool rightHanded = false);

}  // namespace molframe
