/*
 * Tests whether the principal axes form a left-handed set by the sign of their determinant, and
 * turns such a set right-handed by negating VV; the line that reports the reversal is written
 * separately.
 */
#include "frame/frame_handedness.hpp"

namespace molframe {

bool isLeftHanded(const PrincipalAxes& axes) {
    const auto component = [&](int32_t row, int32_t axis) {
        return double{axes.axis[size_t(tensorPosition(row, axis))]};
    };
    // Cofactor expansion along row 1, with axis k as column k, every product formed in double so
    // that rounding barely moves the sign.
    const double det =
        component(1, 1) * (component(2, 2) * component(3, 3) - component(3, 2) * component(2, 3)) -
        component(1, 2) * (component(2, 1) * component(3, 3) - component(3, 1) * component(2, 3)) +
        component(1, 3) * (component(2, 1) * component(3, 2) - component(3, 1) * component(2, 2));
    return det < 0.0;
}

void reverseVV(PrincipalAxes& axes) {
    for (int32_t row = 1; row <= 3; ++row) {
        float& component = axes.axis[size_t(tensorPosition(row, 3))];
        component = -component;
    }
}

void writeReversedVV(RecordFile& report) {
    report.write("(' Right-handed frame: molecular coordinates along VL, VS and -VV')");
}

}  // namespace molframe
