// Handedness of the principal frame: the eigensolver's signs may make VL, VS, VV a left-handed
// set, whose molecular coordinates are the mirror image of the molecule.
#pragma once

#include "record/records.hpp"
#include "tables/run_data.hpp"

namespace molframe {

/// True when det(VL, VS, VV) < 0, the determinant of the axes as columns, formed in double
/// precision from their single-precision components.
bool isLeftHanded(const PrincipalAxes& axes);

/// "left" for a left-handed set of axes, else "right": the word the summaries give.
inline const char* handednessWord(const PrincipalAxes& axes) {
    return isLeftHanded(axes) ? "left" : "right";
}

/// Negates the three components of VV, which turns a left-handed frame right-handed; the
/// extents stay.
void reverseVV(PrincipalAxes& axes);

/// Appends the line " Right-handed frame: molecular coordinates along VL, VS and -VV", which
/// follows the orientation block when VV was reversed.
void writeReversedVV(RecordFile& report);

}  // namespace molframe
