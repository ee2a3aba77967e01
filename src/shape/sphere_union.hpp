// Volume and surface area of a union of spheres (a molecule's van der Waals envelope).
#pragma once

#include <array>
#include <span>

namespace molframe {

/// A sphere: its centre and radius in Å.
struct Sphere {
    std::array<double, 3> centre{};
    double radius = 0.0;
};

/// The volume (Å^3) and the area of the outer surface (Å^2) of a union of spheres.
struct SphereUnion {
    double volume = 0.0;
    double area = 0.0;
};

/// The volume and surface area of the union of the spheres, from the exposed part of each
/// sphere's surface: area = sum of exposed areas, volume = 1/3 of the surface integral of
/// x . n (divergence theorem). Each sphere's exposed latitude arcs, about its own polar axis,
/// are integrated over the polar angle in panels that end where a neighbour's circle of
/// intersection begins or ends, by Gauss-Legendre rules in a variable that smooths the square
/// roots at the panels' ends: relative error below 1e-6 on molecules. Spheres of radius 0 or
/// less take no room; repeated spheres count once. O(n k^2) for k neighbours per sphere.
SphereUnion sphereUnion(std::span<const Sphere> spheres);

}  // namespace molframe
