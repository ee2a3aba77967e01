// Test support: the extents of a molecule computed here in double precision, independently of
// molframe's single-precision arithmetic and of its eigensolver.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace molframe::test {

using Matrix3 = std::array<std::array<double, 3>, 3>;

/// Eigenvalues of a symmetric 3x3 matrix by cyclic Jacobi rotations, largest first.
std::array<double, 3> symmetricEigenvalues(Matrix3 m);

/// A cell (a, b, c in Å; alpha, beta, gamma in degrees) and fractional coordinates in it.
struct FractionalAtoms {
    std::array<double, 6> cell{};
    std::vector<std::array<double, 3>> fractional;
};

/// The extents as molframe defines them, in double: Cartesian coordinates with a along X and b
/// in the XY plane, the centre of all atoms (the origin when its squared length is at most
/// 0.1), the moment tensor of all atoms about it, the roots of its eigenvalues, largest first.
std::array<double, 3> extentsInDouble(const FractionalAtoms& atoms);

/// The cell and every atom row of an "at.cif" as molframe-import writes it: the values of the
/// six cell lines and the x, y, z of each row up to the next "loop_", each coordinate as
/// molframe reads it (at most 7 characters, in front of an uncertainty in parentheses).
FractionalAtoms atomsOfAtCif(const std::string& text);

}  // namespace molframe::test
