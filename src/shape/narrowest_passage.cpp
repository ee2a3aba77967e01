#include "shape/narrowest_passage.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "shape/enclosing_circle.hpp"

namespace molframe {

namespace {

constexpr std::size_t gridDirections = 600;
constexpr std::size_t starts = 4;
constexpr double smallestStep = 1e-7;
constexpr int stepsRound = 8;

Direction normalised(const Direction& v) {
    const double norm = std::hypot(v[0], v[1], v[2]);
    return {v[0] / norm, v[1] / norm, v[2] / norm};
}

/// Directions spread evenly over the half sphere z > 0 (a Fibonacci lattice) and the axes.
std::vector<Direction> spreadDirections() {
    std::vector<Direction> directions = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    const double golden = std::numbers::pi * (3.0 - std::sqrt(5.0));
    for (std::size_t k = 0; k < gridDirections; ++k) {
        const double z = (double(k) + 0.5) / double(gridDirections);
        const double across = std::sqrt(1.0 - z * z), turn = golden * double(k);
        directions.push_back({across * std::cos(turn), across * std::sin(turn), z});
    }
    return directions;
}

/// The best of `count` steps of length `step` round the direction, turned by `turn` (rad).
template <class Size>
Narrowest bestStepRound(const Size& f, const Narrowest& from, double step, int count, double turn) {
    const auto [e1, e2] = normalPlane(from.direction);
    const Direction& d = from.direction;
    Narrowest best = from;
    for (int k = 0; k < count; ++k) {
        const double angle = turn + 2.0 * std::numbers::pi * k / count;
        const double a = step * std::cos(angle), b = step * std::sin(angle);
        const Direction v = normalised({d[0] + a * e1[0] + b * e2[0], d[1] + a * e1[1] + b * e2[1],
                                        d[2] + a * e1[2] + b * e2[2]});
        const double size = f(v);
        if (size < best.size) best = {size, v};
    }
    return best;
}

/// A pattern search for the smallest f on the sphere from u with first step `step` (rad):
/// eight steps round the point, turned by the golden angle at each round; when none is
/// better, 24 more between them (a narrow valley between the eight), and only then the step
/// halved. A better step lengthens the next by half.
template <class Size>
Narrowest patternSearch(const Size& f, Direction u, double step) {
    Narrowest best{f(u), u};
    const double golden = std::numbers::pi * (3.0 - std::sqrt(5.0));
    double turn = 0.0;
    for (int round = 0; round < 4000 && step > smallestStep; ++round) {
        Narrowest next = bestStepRound(f, best, step, stepsRound, turn);
        if (!(next.size < best.size)) {
            next = bestStepRound(f, best, step, 4 * stepsRound, turn + std::numbers::pi / 32);
        }
        turn += golden;
        if (next.size < best.size) {
            best = next;
            step *= 1.5;
        } else {
            step *= 0.5;
        }
    }
    return best;
}

/// The smallest f over all directions, f(u) = f(-u).
template <class Size>
Narrowest smallestOverDirections(const Size& f) {
    static const std::vector<Direction> directions = spreadDirections();
    std::vector<Narrowest> tried;
    tried.reserve(directions.size());
    for (const Direction& u : directions) tried.push_back({f(u), u});
    std::sort(tried.begin(), tried.end(),
              [](const Narrowest& a, const Narrowest& b) { return a.size < b.size; });
    // The spacing of the directions, and the starts at least three spacings apart.
    const double spacing = std::sqrt(2.0 * std::numbers::pi / gridDirections);
    const double apart = std::cos(3.0 * spacing);
    std::vector<Direction> from;
    for (const Narrowest& t : tried) {
        if (from.size() == starts) break;
        const bool near = std::any_of(from.begin(), from.end(), [&](const Direction& v) {
            return std::abs(v[0] * t.direction[0] + v[1] * t.direction[1] + v[2] * t.direction[2]) >
                   apart;
        });
        if (!near) from.push_back(t.direction);
    }
    Narrowest best = tried.front();
    for (const Direction& u : from) {
        const Narrowest found = patternSearch(f, u, spacing);
        if (found.size < best.size) best = found;
    }
    return best;
}

}  // namespace

Narrowest narrowestWidth(std::span<const Sphere> spheres) {
    if (spheres.empty()) return {};
    return smallestOverDirections(
        [spheres](const Direction& u) { return envelopeWidth(spheres, u); });
}

Narrowest narrowestCylinder(std::span<const Sphere> spheres) {
    if (spheres.empty()) return {};
    return smallestOverDirections(
        [spheres](const Direction& u) { return enclosingCylinderDiameter(spheres, u); });
}

}  // namespace molframe
