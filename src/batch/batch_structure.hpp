// One structure of a batch in memory: read, imported with gemmi and run by molframe's engine.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "batch/batch_summary.hpp"
#include "draw/finished_run.hpp"

namespace molframe {

/// A row of the summary with the results it stands for.
struct RowResult {
    SummaryRow row;
    std::string report;              ///< the text of "at.dat" when the row is ok, else ""
    std::string xyz;                 ///< the text of "mc.xyz" when the row is ok, else ""
    std::optional<FinishedRun> run;  ///< the molecule to draw when the row is ok, unnamed
};

/// Reads the structure file, imports it as molframe-import does by default (the asymmetric
/// unit), or with `molecules` every distinct molecule as "molframe-import --molecule all" does,
/// and runs molframe on each with the selection text when one is given, else selecting every
/// atom. The rows: one for the asymmetric unit, or with `molecules` one network row for each
/// extended network (its formula, what it reaches) and then one per molecule numbered from 1
/// (most atoms first); each ok with its results and its molecule, byte for byte those molframe
/// writes in a folder holding the imported "at.cif" and the selection, but for the XYZ text's
/// comment line, which names the structure, molecule, formula and frame (disordered when the
/// molecule holds alternative positions, results all the same), or run-failed with the
/// diagnostic. A file that cannot be imported gives one import-failed row, and a failure of the
/// code itself (an exception) one crashed row. Every atom is run, where molframe reads the
/// first 300. The frame is right-handed (molframe --right-handed) unless `legacyFrame`; an ok
/// row says which hand its frame has and carries the size and shape descriptors of its
/// selected atoms.
std::vector<RowResult> runStructureFile(const std::string& input,
                                        const std::optional<std::string>& selection, bool molecules,
                                        bool legacyFrame = false);

/// The same for the structure file's text, read already; `input` names it in the rows.
std::vector<RowResult> runStructureText(const std::string& input, const std::string& text,
                                        const std::optional<std::string>& selection, bool molecules,
                                        bool legacyFrame = false);

}  // namespace molframe
