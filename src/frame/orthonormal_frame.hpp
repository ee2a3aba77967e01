// Orthonormal principal frame: axes that EIGRS returned skewed or short are rebuilt as a
// right-handed orthonormal frame around the best-separated axis.
#pragma once

#include <array>

#include "tables/run_data.hpp"

namespace molframe {

/// Makes VL, VS, VV orthonormal, in single precision, with dot(u, w) = (u1 w1 + u2 w2) + u3 w3:
/// axes with a non-finite component, or already orthonormal to within 1.0E-5 in every dot
/// product, stand as they are. Otherwise the anchor is VL when E1 - E2 >= E2 - E3 (eigenvalues
/// clamped at 0 as for the extents), else VV; an anchor whose squared length is not within
/// 1.0E-2 of 1 gives way to the other one, and that to (1, 0, 0) in the first one's role.
/// VS is made orthogonal to the anchor (from the unit vector e_k of the anchor's smallest
/// component when less than 1.0E-3 of it is left), and the third axis is their cross product.
/// The extents are not changed.
void makeAxesOrthonormal(PrincipalAxes& axes, const std::array<float, 3>& eigenvalues);

}  // namespace molframe
