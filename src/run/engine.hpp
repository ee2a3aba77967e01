// The in-process engine: one whole run on texts in memory.
//
// Same semantics as a run in a folder: the records written before a failure stay in the
// outputs, an output never written is reported as such (the file run then leaves the file
// untouched), and the stop note names only the flags this run raised. The engine keeps no
// state between calls, so runs may go on at once in several threads.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "tables/run_data.hpp"

namespace molframe {

/// What a run reads: the texts of "at.cif" and "kesp.dat".
struct EngineInput {
    std::string_view structure;
    /// The text of "kesp.dat"; without it, the first read of the selection ends the run with
    /// "kesp.dat: cannot open: <selectionMissing>".
    std::optional<std::string_view> selection;
    std::string selectionMissing = "No such file or directory";
    /// Atom numbers from 1 that enter the moment tensor, in place of "kesp.dat" (not read):
    /// any set of atoms, also those of the last type group that "kesp.dat" cannot flag.
    std::optional<std::span<const int32_t>> chosenAtoms = std::nullopt;
    /// Atom-site rows read at most: molframe sets its own 300 (siteCapacity) and is warned of
    /// any rows beyond. None: every row, with tables sized from the structure text.
    std::optional<int32_t> siteLimit = std::nullopt;
    /// Reverse VV of a left-handed set of axes, so that the molecular coordinates are never a
    /// mirror image (molframe --right-handed); off, the run is the legacy one.
    bool rightHanded = false;
};

/// One output file of a run.
struct EngineOutput {
    std::string text;      ///< every record written, each followed by LF
    bool written = false;  ///< false: the run wrote no record, the file keeps what it held
};

/// Everything a run leaves.
struct EngineResult {
    int status = 0;                     ///< 0 at the stop, 2 when a read ended the run
    EngineOutput report;                ///< "at.dat"
    EngineOutput xyz;                   ///< "mc.xyz"
    std::string diagnostic;             ///< "at.cif, record 148: end of file"; "" at the stop
    std::vector<std::string> warnings;  ///< "at.cif: ..." lines on misread input
    std::string stopNote;               ///< the floating-point note at the stop, or ""
    std::vector<std::string> flags;     ///< the names the stop note gives
    std::unique_ptr<RunData> data;      ///< the run's tables as the phases left them
};

/// Runs every phase on the two texts. Keeps the calling thread's floating-point flags: they
/// are cleared for the run and given back at its end.
EngineResult runEngine(const EngineInput& input);

}  // namespace molframe
