// One structure of a batch in memory: read, imported with gemmi and run by molframe's engine.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "tools/batch_summary.hpp"

namespace molframe::tools {

/// A row of the summary with the results it stands for.
struct RowResult {
    SummaryRow row;
    std::string report;  ///< the text of "at.dat" when the row is ok, else ""
    std::string xyz;     ///< the text of "mc.xyz" when the row is ok, else ""
};

/// Reads the structure file, imports it and runs molframe on it, with the selection text when
/// one is given, else selecting every atom: the file's rows (one for a whole-file run), each ok
/// with its results, or import-failed or run-failed with the diagnostic. The results are those
/// molframe writes in a folder holding the imported "at.cif" and the selection, byte for byte.
/// A failure of the code itself (an exception) gives a crashed row saying what it was.
std::vector<RowResult> runStructureFile(const std::string& input,
                                        const std::optional<std::string>& selection);

}  // namespace molframe::tools
