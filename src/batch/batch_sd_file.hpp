// The batch's SD file: every molecule the batch wrote results of, with the bonds molframe finds
// and its summary row as data items, for RDKit and other readers of SD files.
#pragma once

#include <optional>
#include <string>

namespace molframe {

/// The file's name in the output folder.
inline constexpr const char* batchSdFileName = "molecules.sdf";

/// Writes <outputDir>/molecules.sdf from the summary.tsv there: for each row whose `results`
/// names files, the SD record (sdRecordOfRun) of the molecule read back from them (its
/// <name>.dat and <name>.xyz, resultPaths), named by its file and molecule, with every column
/// of the row as a data item keyed by its heading; rows without results are left out. Written
/// piece by piece and put in place whole. The problem, one line ("out/molecules.sdf: cannot
/// write: ...", "out/x.xyz: cannot read: ..."), when it could not be written; the summary and
/// the results stay as they are.
std::optional<std::string> writeBatchSdFile(const std::string& outputDir);

}  // namespace molframe
