#include "shape/enclosing_circle.hpp"

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace molframe {

namespace {

double distance(const std::array<double, 2>& a, const std::array<double, 2>& b) {
    return std::hypot(a[0] - b[0], a[1] - b[1]);
}

/// How far the disc reaches out of the circle (<= 0 when inside).
double outside(const Circle& circle, const Circle& disc) {
    return distance(circle.centre, disc.centre) + disc.radius - circle.radius;
}

/// The smallest circle around two discs: internally tangent to both on the line of their
/// centres, or the larger disc where it holds the other.
Circle circleOfTwo(const Circle& a, const Circle& b) {
    const double d = distance(a.centre, b.centre);
    if (d + b.radius <= a.radius) return a;
    if (d + a.radius <= b.radius) return b;
    const double radius = (d + a.radius + b.radius) / 2.0;
    const double along = (radius - a.radius) / d;
    return {{a.centre[0] + along * (b.centre[0] - a.centre[0]),
             a.centre[1] + along * (b.centre[1] - a.centre[1])},
            radius};
}

/// The smallest circle internally tangent to three discs, |c - q_k| = R - r_k: the
/// differences of the equations are linear in c and R, c = g + h R, and the first gives
/// (|h|^2 - 1) R^2 + 2 ((g - q1) . h + r1) R + |g - q1|^2 - r1^2 = 0. None when the centres
/// are on a line (then two of the discs decide) or no root reaches every radius.
std::optional<Circle> circleOfThree(const Circle& a, const Circle& b, const Circle& c) {
    // About a's centre: 2 q_k . x - 2 (r_k - r1) R = |q_k|^2 - r_k^2 + r1^2 for k = b, c.
    const double bx = b.centre[0] - a.centre[0], by = b.centre[1] - a.centre[1];
    const double cx = c.centre[0] - a.centre[0], cy = c.centre[1] - a.centre[1];
    const double det = bx * cy - by * cx;
    const double scale = bx * bx + by * by + cx * cx + cy * cy;
    if (std::abs(det) <= 1e-12 * scale) return std::nullopt;
    // b . x = (eb + fb R) / 2 and c . x = (ec + fc R) / 2, solved by Cramer's rule.
    const double eb = bx * bx + by * by - b.radius * b.radius + a.radius * a.radius;
    const double ec = cx * cx + cy * cy - c.radius * c.radius + a.radius * a.radius;
    const double fb = 2.0 * (b.radius - a.radius), fc = 2.0 * (c.radius - a.radius);
    const double gx = (cy * eb - by * ec) / (2.0 * det), gy = (bx * ec - cx * eb) / (2.0 * det);
    const double hx = (cy * fb - by * fc) / (2.0 * det), hy = (bx * fc - cx * fb) / (2.0 * det);
    const double qa = hx * hx + hy * hy - 1.0;
    const double qb = 2.0 * (gx * hx + gy * hy + a.radius);
    const double qc = gx * gx + gy * gy - a.radius * a.radius;
    const double largest = std::max({a.radius, b.radius, c.radius});
    std::array<double, 2> roots{-1.0, -1.0};
    if (std::abs(qa) < 1e-14) {
        if (qb != 0.0) roots[0] = -qc / qb;
    } else {
        const double discriminant = qb * qb - 4.0 * qa * qc;
        if (discriminant < 0.0) return std::nullopt;
        const double root = std::sqrt(discriminant);
        // The stable pair of roots of a quadratic.
        const double q = -0.5 * (qb + (qb >= 0.0 ? root : -root));
        roots = {q / qa, q != 0.0 ? qc / q : -1.0};
    }
    std::optional<Circle> best;
    for (const double radius : roots) {
        if (!(radius >= largest - 1e-12 * (1.0 + largest))) continue;
        if (best && best->radius <= radius) continue;
        best = Circle{{a.centre[0] + gx + hx * radius, a.centre[1] + gy + hy * radius}, radius};
    }
    return best;
}

}  // namespace

namespace {

/// Up to three discs, by their places among the discs.
struct Support {
    std::array<std::size_t, 3> place{};
    std::size_t count = 0;
};

/// The circle internally tangent to the discs of the support (one, two or three of them).
std::optional<Circle> circleOf(std::span<const Circle> discs, const Support& support) {
    const auto& p = support.place;
    if (support.count == 1) return discs[p[0]];
    if (support.count == 2) return circleOfTwo(discs[p[0]], discs[p[1]]);
    return circleOfThree(discs[p[0]], discs[p[1]], discs[p[2]]);
}

/// The smallest circle round the discs from the support's circle, by Elzinga and Hearn's
/// steps; the support is left as that of the circle returned.
Circle growCircle(std::span<const Circle> discs, Support& support, Circle circle) {
    double extent = 0.0;
    for (const Circle& d : discs) {
        extent = std::max({extent, std::abs(d.centre[0]), std::abs(d.centre[1]), d.radius});
    }
    const double slack = 1e-12 * (1.0 + extent);
    // Each step takes a disc outside the circle and makes it larger; the number of steps is
    // small in practice and bounded here against rounding.
    for (std::size_t step = 0; step < 4 * discs.size() + 16; ++step) {
        std::size_t farthest = discs.size();
        double reach = slack;
        for (std::size_t k = 0; k < discs.size(); ++k) {
            const double out = outside(circle, discs[k]);
            if (out > reach) {
                reach = out;
                farthest = k;
            }
        }
        if (farthest == discs.size()) break;
        // The smallest circle of the new disc with a subset of the support that holds both:
        // the disc alone, with one of the support, or with two.
        std::array<Support, 7> choices{};
        std::size_t count = 0;
        choices[count++] = {{farthest, 0, 0}, 1};
        for (std::size_t i = 0; i < support.count; ++i) {
            choices[count++] = {{farthest, support.place[i], 0}, 2};
            for (std::size_t j = i + 1; j < support.count; ++j) {
                choices[count++] = {{farthest, support.place[i], support.place[j]}, 3};
            }
        }
        std::optional<Circle> next;
        Support nextSupport;
        double nextReach = 0.0;
        for (std::size_t c = 0; c < count; ++c) {
            const std::optional<Circle> candidate = circleOf(discs, choices[c]);
            if (!candidate) continue;
            double worst = outside(*candidate, discs[farthest]);
            for (std::size_t i = 0; i < support.count; ++i) {
                worst = std::max(worst, outside(*candidate, discs[support.place[i]]));
            }
            // Among the circles that hold all, the smallest; failing that, the one that fails
            // least.
            const bool holds = worst <= slack;
            const bool nextHolds = next && nextReach <= slack;
            if (!next || (holds && (!nextHolds || candidate->radius < next->radius)) ||
                (!holds && !nextHolds && worst < nextReach)) {
                next = candidate;
                nextSupport = choices[c];
                nextReach = worst;
            }
        }
        if (!next || next->radius <= circle.radius) {
            // Rounding: grow the circle just enough to take the disc in.
            circle.radius += reach;
            continue;
        }
        circle = *next;
        support = nextSupport;
    }
    return circle;
}

/// The smallest circle round the discs of the support, from its subsets; the support becomes
/// that circle's. None when no subset's circle holds them all (rounding).
std::optional<Circle> smallestOfSupport(std::span<const Circle> discs, Support& support) {
    std::optional<Circle> best;
    Support bestSupport;
    const std::size_t n = support.count;
    for (unsigned subset = 1; subset < (1u << n); ++subset) {
        Support choice;
        for (std::size_t i = 0; i < n; ++i) {
            if (subset & (1u << i)) choice.place[choice.count++] = support.place[i];
        }
        const std::optional<Circle> candidate = circleOf(discs, choice);
        if (!candidate) continue;
        bool holds = true;
        for (std::size_t i = 0; i < n; ++i) {
            holds = holds && outside(*candidate, discs[support.place[i]]) <= 1e-9;
        }
        if (holds && (!best || candidate->radius < best->radius)) {
            best = candidate;
            bestSupport = choice;
        }
    }
    if (best) support = bestSupport;
    return best;
}

/// The smallest circle round the discs, starting from the smallest circle of the support given
/// (the support of a nearby problem saves most steps).
Circle enclosingCircleFrom(std::span<const Circle> discs, Support& support) {
    if (discs.empty()) return {};
    std::optional<Circle> start;
    bool valid = support.count > 0;
    for (std::size_t i = 0; i < support.count; ++i) {
        valid = valid && support.place[i] < discs.size();
    }
    if (valid) start = smallestOfSupport(discs, support);
    if (!start) {
        support = {{0, 0, 0}, 1};
        start = discs[0];
    }
    return growCircle(discs, support, *start);
}

}  // namespace

Circle enclosingCircle(std::span<const Circle> discs) {
    Support support;
    return enclosingCircleFrom(discs, support);
}

std::array<Direction, 2> normalPlane(const Direction& u) {
    // The axis least along u, made normal to it.
    std::size_t least = 0;
    for (std::size_t k = 1; k < 3; ++k) {
        if (std::abs(u[k]) < std::abs(u[least])) least = k;
    }
    Direction axis{};
    axis[least] = 1.0;
    Direction e1 = {u[1] * axis[2] - u[2] * axis[1], u[2] * axis[0] - u[0] * axis[2],
                    u[0] * axis[1] - u[1] * axis[0]};
    const double norm = std::hypot(e1[0], e1[1], e1[2]);
    for (double& x : e1) x /= norm;
    const Direction e2 = {u[1] * e1[2] - u[2] * e1[1], u[2] * e1[0] - u[0] * e1[2],
                          u[0] * e1[1] - u[1] * e1[0]};
    return {e1, e2};
}

double enclosingCylinderDiameter(std::span<const Sphere> spheres, const Direction& u) {
    const auto [e1, e2] = normalPlane(u);
    // The projections of one search come one after another in nearby directions: each starts
    // from the last one's support, kept per thread.
    thread_local std::vector<Circle> discs;
    thread_local Support last;
    discs.clear();
    for (const Sphere& s : spheres) {
        discs.push_back({{s.centre[0] * e1[0] + s.centre[1] * e1[1] + s.centre[2] * e1[2],
                          s.centre[0] * e2[0] + s.centre[1] * e2[1] + s.centre[2] * e2[2]},
                         s.radius});
    }
    return 2.0 * enclosingCircleFrom(discs, last).radius;
}

}  // namespace molframe
