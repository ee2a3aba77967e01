#include "shape/sphere_union.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

namespace molframe {

namespace {

constexpr double pi = std::numbers::pi;

/// Nodes and weights of the Gauss-Legendre rule of `Order` points on [-1, 1], by Newton's
/// method on the Legendre polynomial from the Chebyshev guesses.
template <int Order>
struct GaussLegendre {
    std::array<double, Order> node{};
    std::array<double, Order> weight{};
    GaussLegendre() {
        for (int k = 0; k < Order; ++k) {
            double x = std::cos(pi * (k + 0.75) / (Order + 0.5));
            double derivative = 1.0;
            for (int step = 0; step < 100; ++step) {
                // P_n(x) by the three-term recurrence, P_n'(x) = n (x P_n - P_{n-1}) / (x^2 - 1).
                double p0 = 1.0, p1 = x;
                for (int n = 2; n <= Order; ++n) {
                    const double p2 = ((2 * n - 1) * x * p1 - (n - 1) * p0) / n;
                    p0 = p1;
                    p1 = p2;
                }
                derivative = Order * (x * p1 - p0) / (x * x - 1.0);
                const double next = x - p1 / derivative;
                const bool done = std::abs(next - x) < 1e-15;
                x = next;
                if (done) break;
            }
            node[k] = x;
            weight[k] = 2.0 / ((1.0 - x * x) * derivative * derivative);
        }
    }
};

/// A neighbour's cap on a sphere's surface: the directions n from the centre with
/// n . axis > cos(halfAngle), axis at polar angle `polar` and azimuth `azimuth`.
struct Cap {
    double cosPolar = 1.0, sinPolar = 0.0, azimuth = 0.0, cosHalf = 1.0;
};

/// What of the latitude circle at polar angle theta no cap covers: its angle and the integrals
/// of cos(phi) and sin(phi) over it.
struct ExposedArcs {
    double angle = 0.0, cosine = 0.0, sine = 0.0;
};

ExposedArcs exposedArcs(std::span<const Cap> caps, double cosTheta, double sinTheta,
                        std::vector<std::array<double, 2>>& arcs) {
    arcs.clear();
    for (const Cap& cap : caps) {
        // n . axis = sin(theta) sin(b) cos(phi - azimuth) + cos(theta) cos(b) > cos(halfAngle)
        const double across = sinTheta * cap.sinPolar;
        const double need = cap.cosHalf - cosTheta * cap.cosPolar;
        if (across <= 1e-300 || std::abs(need) >= across) {
            if (need < 0.0) return {};  // the whole circle is covered
            continue;
        }
        const double half = std::acos(need / across);
        double start = cap.azimuth - half;
        start -= 2.0 * pi * std::floor(start / (2.0 * pi));
        const double end = start + 2.0 * half;
        if (end <= 2.0 * pi) {
            arcs.push_back({start, end});
        } else {
            arcs.push_back({start, 2.0 * pi});
            arcs.push_back({0.0, end - 2.0 * pi});
        }
    }
    std::sort(arcs.begin(), arcs.end());
    ExposedArcs exposed{2.0 * pi, 0.0, 0.0};
    auto cover = [&](double from, double to) {
        exposed.angle -= to - from;
        exposed.cosine -= std::sin(to) - std::sin(from);
        exposed.sine -= std::cos(from) - std::cos(to);
    };
    for (std::size_t k = 0; k < arcs.size();) {
        double from = arcs[k][0], to = arcs[k][1];
        for (++k; k < arcs.size() && arcs[k][0] <= to; ++k) to = std::max(to, arcs[k][1]);
        cover(from, to);
    }
    exposed.angle = std::max(0.0, exposed.angle);
    return exposed;
}

/// The exposed area of one sphere and the surface integral of its outer normal over it.
struct ExposedSurface {
    double area = 0.0;
    std::array<double, 3> normal{};
};

ExposedSurface exposedSurface(double radius, std::span<const Cap> caps,
                              std::span<const double> breaks) {
    static const GaussLegendre<6> rule;
    ExposedSurface surface;
    std::vector<std::array<double, 2>> arcs;
    for (std::size_t panel = 0; panel + 1 < breaks.size(); ++panel) {
        const double from = breaks[panel], to = breaks[panel + 1];
        if (to - from < 1e-12) continue;
        // Panels of at most pi/8, on which the rule is exact to the last digits but for the kinks
        // where two caps' arcs begin to overlap.
        const int pieces = int(std::ceil((to - from) / (pi / 8.0)));
        for (int piece = 0; piece < pieces; ++piece) {
            const double a = from + (to - from) * piece / pieces;
            const double b = from + (to - from) * (piece + 1) / pieces;
            for (std::size_t k = 0; k < rule.node.size(); ++k) {
                // theta = a + (b - a)(1 - cos s)/2 for s in [0, pi]: a square root of theta - a or
                // b - theta, where a circle of intersection begins or ends, becomes smooth in s.
                const double s = pi * (rule.node[k] + 1.0) / 2.0;
                const double theta = a + (b - a) * (1.0 - std::cos(s)) / 2.0;
                const double weight = rule.weight[k] * pi / 2.0 * (b - a) / 2.0 * std::sin(s);
                const double cosTheta = std::cos(theta), sinTheta = std::sin(theta);
                const ExposedArcs exposed = exposedArcs(caps, cosTheta, sinTheta, arcs);
                const double r2w = radius * radius * weight;
                // dS = R^2 sin(theta) dtheta dphi; n = (sin cos(phi), sin sin(phi), cos).
                surface.area += r2w * sinTheta * exposed.angle;
                surface.normal[0] += r2w * sinTheta * sinTheta * exposed.cosine;
                surface.normal[1] += r2w * sinTheta * sinTheta * exposed.sine;
                surface.normal[2] += r2w * sinTheta * cosTheta * exposed.angle;
            }
        }
    }
    return surface;
}

/// The spheres that take room, each once.
std::vector<Sphere> distinctSpheres(std::span<const Sphere> spheres) {
    std::vector<Sphere> kept;
    for (const Sphere& sphere : spheres) {
        if (!(sphere.radius > 0.0)) continue;
        const bool seen = std::any_of(kept.begin(), kept.end(), [&](const Sphere& other) {
            return other.centre == sphere.centre && other.radius == sphere.radius;
        });
        if (!seen) kept.push_back(sphere);
    }
    return kept;
}

}  // namespace

SphereUnion sphereUnion(std::span<const Sphere> input) {
    const std::vector<Sphere> spheres = distinctSpheres(input);
    SphereUnion total;
    if (spheres.empty()) return total;
    // Positions about the mean centre keep the terms of x . n small.
    std::array<double, 3> mean{};
    for (const Sphere& sphere : spheres) {
        for (int k = 0; k < 3; ++k) mean[k] += sphere.centre[k] / double(spheres.size());
    }
    std::vector<Cap> caps;
    std::vector<double> breaks;
    for (std::size_t i = 0; i < spheres.size(); ++i) {
        const double r = spheres[i].radius;
        caps.clear();
        breaks = {0.0, pi};
        bool buried = false;
        for (std::size_t j = 0; j < spheres.size() && !buried; ++j) {
            if (j == i) continue;
            std::array<double, 3> d{};
            for (int k = 0; k < 3; ++k) d[k] = spheres[j].centre[k] - spheres[i].centre[k];
            const double distance = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
            const double rj = spheres[j].radius;
            if (distance >= r + rj || distance + rj <= r) continue;  // apart, or j inside i
            if (distance + r <= rj) {
                buried = true;  // i inside j
                continue;
            }
            // The cap of i inside j: n . d/|d| > (r^2 + |d|^2 - rj^2) / (2 r |d|).
            Cap cap;
            cap.cosPolar = std::clamp(d[2] / distance, -1.0, 1.0);
            cap.sinPolar = std::hypot(d[0], d[1]) / distance;
            cap.azimuth = std::atan2(d[1], d[0]);
            cap.cosHalf = std::clamp((r * r + distance * distance - rj * rj) / (2.0 * r * distance),
                                     -1.0, 1.0);
            caps.push_back(cap);
            const double polar = std::acos(cap.cosPolar), half = std::acos(cap.cosHalf);
            breaks.push_back(std::abs(polar - half));
            breaks.push_back(pi - std::abs(pi - polar - half));
        }
        if (buried) continue;
        std::sort(breaks.begin(), breaks.end());
        const ExposedSurface surface = exposedSurface(r, caps, breaks);
        double centreTerm = 0.0;
        for (int k = 0; k < 3; ++k) {
            centreTerm += (spheres[i].centre[k] - mean[k]) * surface.normal[k];
        }
        total.area += surface.area;
        // On sphere i, x . n = (c - mean) . n + r.
        total.volume += (r * surface.area + centreTerm) / 3.0;
    }
    return total;
}

}  // namespace molframe
