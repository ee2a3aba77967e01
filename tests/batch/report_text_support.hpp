// Test support for the batch: the extents and the atom count read back from the texts of a
// finished run, to check the rows made from the run's tables against what the files say.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

namespace molframe::test {

/// The extents of VL, VS and VV: the first ten columns of the report's axis lines
/// (" A  VL = " in columns 11 to 19), blanks taken off; std::nullopt when a line is missing.
std::optional<std::array<std::string, 3>> extentsOfReport(std::string_view report);

/// The atom count of an XYZ file: its first record, blanks taken off; std::nullopt when empty.
std::optional<std::string> atomsOfXyz(std::string_view xyz);

/// The XYZ text with its second record, the comment line, emptied: what molframe writes, for
/// an XYZ file of the companions, whose comment line names the molecule.
std::string withoutXyzComment(std::string_view xyz);

/// The second record of an XYZ text; "" when it has none.
std::string xyzComment(std::string_view xyz);

}  // namespace molframe::test
