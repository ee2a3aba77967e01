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

/// What a run is told beyond its files.
struct RunChoices {
    /// Atom-site rows read at most: molframe's own 300, with a warning when the structure file
    /// has more. None: every row, the tables grown to hold them (the companions' engine).
    std::optional<int32_t> siteLimit = siteCapacity;
    /// Atom numbers from 1 that the selection flags exactly, in place of "kesp.dat" (not read).
    std::optional<std::span<const int32_t>> chosenAtoms = std::nullopt;
    /// Reverse VV of a left-handed set of axes (molframe --right-handed); off, the legacy run.
    bool rightHanded = false;
};

/// Runs every phase once, strictly one after the other, from the cell block to "mc.xyz".
/// With `rightHanded` in the choices, axes that form a left-handed set get VV reversed before
/// the atoms are projected, and the report says so after the orientation block (which keeps VV
/// as found). A read that meets the end of a file or a bad field ends the run with RunFailure.
void runPhases(RunRecordFiles files, RunData& run, const RunChoices& choices = {});

}  // namespace molframe
