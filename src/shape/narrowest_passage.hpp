// The narrowest slit and the narrowest cylinder a molecule's van der Waals envelope passes:
// the smallest width, and the smallest diameter of the circle around its projection, over all
// directions.
#pragma once

#include <span>

#include "shape/envelope_width.hpp"

namespace molframe {

/// A smallest size over all directions and a direction that has it.
struct Narrowest {
    double size = 0.0;    ///< Å
    Direction direction;  ///< unit; u and -u are the same
};

/// The smallest width of the envelope, min over unit u of envelopeWidth(spheres, u): the
/// narrowest slit the spheres pass. A search over all directions: 600 directions spread evenly
/// over the half sphere (and the frame's axes), then from the best few, each far enough from
/// the others, a pattern search on the sphere (eight steps round the point, turned at each
/// round, halved when none is better) down to steps of 1e-7 rad. Within 1e-4 Å of the minimum
/// on molecules; O(n) per direction, some 6,000 directions.
Narrowest narrowestWidth(std::span<const Sphere> spheres);

/// The smallest diameter, over all directions u, of the circle around the envelope's
/// projection on the plane normal to u (enclosingCylinderDiameter): the narrowest cylindrical
/// pore the spheres pass end on. Searched as narrowestWidth.
Narrowest narrowestCylinder(std::span<const Sphere> spheres);

}  // namespace molframe
