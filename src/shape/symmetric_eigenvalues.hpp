// Eigenvalues of a real symmetric 3 by 3 matrix in double precision.
#pragma once

#include <array>

namespace molframe {

/// A symmetric 3 by 3 matrix, element (row, column) at [row][column], counting from 0.
using SymmetricMatrix3 = std::array<std::array<double, 3>, 3>;

/// The three eigenvalues of the matrix, smallest first, by cyclic Jacobi rotations until the
/// off-diagonal elements vanish against the diagonal (to the last bit of double precision).
/// Only the upper triangle is read.
std::array<double, 3> symmetricEigenvalues(const SymmetricMatrix3& matrix);

}  // namespace molframe
