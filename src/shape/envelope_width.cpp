/*
 * Finds where a union of spheres starts and stops along a direction by projecting each centre onto
 * it and padding by the radius; the width is just the length of that interval.
 */
#include "shape/envelope_width.hpp"

#include <algorithm>
#include <limits>

namespace molframe {

std::array<double, 2> envelopeEnds(std::span<const Sphere> spheres, const Direction& u) {
    if (spheres.empty()) return {0.0, 0.0};
    // Infinite seeds let the first sphere set both ends.
    double low = std::numeric_limits<double>::infinity();
    double high = -low;
    for (const Sphere& s : spheres) {
        const double along = s.centre[0] * u[0] + s.centre[1] * u[1] + s.centre[2] * u[2];
        low = std::min(low, along - s.radius);
        high = std::max(high, along + s.radius);
    }
    return {low, high};
}

double envelopeWidth(std::span<const Sphere> spheres, const Direction& u) {
    const std::array<double, 2> ends = envelopeEnds(spheres, u);
    return ends[1] - ends[0];
}

}  // namespace molframe
