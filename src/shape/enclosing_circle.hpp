// The smallest circle around discs in the plane, and around a molecule's envelope seen along a
// direction.
#pragma once

#include <array>
#include <span>

#include "shape/envelope_width.hpp"

namespace molframe {

/// A circle in the plane, or the disc it bounds: centre and radius.
struct Circle {
    std::array<double, 2> centre{};
    double radius = 0.0;
};

/// The smallest circle holding every disc: the centre c minimising max |c - q| + r over the
/// discs (q their centres, r their radii). Elzinga and Hearn's method: the circle of a support
/// set of at most three discs, grown by the disc farthest outside it until none is; each
/// step's circle is the smallest, internally tangent to one, two or three of the support and
/// the new disc (Apollonius' problem), that holds them all. O(n) per step, a few steps. A
/// circle of radius 0 at the origin for no discs.
Circle enclosingCircle(std::span<const Circle> discs);

/// The diameter of the smallest circle around the envelope's projection on the plane normal to
/// the direction u (unit): the narrowest cylinder along u the spheres pass through.
double enclosingCylinderDiameter(std::span<const Sphere> spheres, const Direction& u);

/// Two unit vectors that make a right-handed orthonormal frame with u (unit).
std::array<Direction, 2> normalPlane(const Direction& u);

}  // namespace molframe
