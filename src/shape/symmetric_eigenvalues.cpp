/*
 * Finds the three eigenvalues of a symmetric 3 by 3 matrix with cyclic Jacobi rotations on a
 * working copy, then returns the diagonal that remains, sorted. Each rotation zeroes one
 * off-diagonal pair and keeps the matrix symmetric. Sweeps repeat until the off-diagonal part no
 * longer changes the diagonal in double precision.
 */
#include "shape/symmetric_eigenvalues.hpp"

#include <algorithm>
#include <cmath>

namespace molframe {

std::array<double, 3> symmetricEigenvalues(const SymmetricMatrix3& matrix) {
    SymmetricMatrix3 a = matrix;
    for (int row = 0; row < 3; ++row) {
        // Copies the upper triangle into the lower, so any lower-triangle values are ignored; the
        // rotations below need both halves equal.
        for (int column = 0; column < row; ++column) a[row][column] = a[column][row];
    }
    // Each sweep rotates away the three off-diagonal elements in turn; a handful of sweeps
    // converge quadratically to the last bit.
    for (int sweep = 0; sweep < 50; ++sweep) {
        const double off = std::abs(a[0][1]) + std::abs(a[0][2]) + std::abs(a[1][2]);
        const double diagonal = std::abs(a[0][0]) + std::abs(a[1][1]) + std::abs(a[2][2]);
        // The 1e-300 floor ends the loop when the diagonal is zero and the off-diagonal elements
        // are tiny, where the last test alone would never hold.
        if (off == 0.0 || off <= 1e-300 || diagonal + off == diagonal) break;
        for (int p = 0; p < 2; ++p) {
            for (int q = p + 1; q < 3; ++q) {
                if (a[p][q] == 0.0) continue;
                // The rotation in the (p, q) plane that makes a[p][q] zero (Rutishauser's form).
                const double theta = (a[q][q] - a[p][p]) / (2.0 * a[p][q]);
                // t is the smaller root of t^2 + 2 theta t - 1 = 0, the tangent of an angle of at
                // most pi/4; for theta = 0 (equal diagonal elements) copysign gives t = 1, a 45
                // degree rotation.
                const double t =
                    std::copysign(1.0, theta) / (std::abs(theta) + std::sqrt(theta * theta + 1.0));
                const double c = 1.0 / std::sqrt(t * t + 1.0);
                const double s = t * c;
                // Rotating the columns and then the rows gives J^T A J; the new a[p][q] is zero
                // only up to rounding, so it is set to zero below.
                for (int k = 0; k < 3; ++k) {
                    const double akp = a[k][p];
                    const double akq = a[k][q];
                    a[k][p] = c * akp - s * akq;
                    a[k][q] = s * akp + c * akq;
                }
                for (int k = 0; k < 3; ++k) {
                    const double apk = a[p][k];
                    const double aqk = a[q][k];
                    a[p][k] = c * apk - s * aqk;
                    a[q][k] = s * apk + c * aqk;
                }
                a[p][q] = 0.0;
                a[q][p] = 0.0;
            }
        }
    }
    std::array<double, 3> values = {a[0][0], a[1][1], a[2][2]};
    std::sort(values.begin(), values.end());
    return values;
}

}  // namespace molframe
