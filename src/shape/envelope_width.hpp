// Widths of a molecule's van der Waals envelope (a union of spheres) across a direction.
#pragma once

#include <array>
#include <span>

#include "shape/sphere_union.hpp"

namespace molframe {

/// A direction in space, of unit length.
using Direction = std::array<double, 3>;

/// Where the envelope begins and ends along the direction u: min(c . u - r), max(c . u + r)
/// over the spheres; zeros for none.
std::array<double, 2> envelopeEnds(std::span<const Sphere> spheres, const Direction& u);

/// The envelope's width across u: the distance of the two planes normal to u that hold it
/// between them, max(c . u + r) - min(c . u - r).
double envelopeWidth(std::span<const Sphere> spheres, const Direction& u);

}  // namespace molframe
