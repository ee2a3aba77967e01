// Volume and surface area of unions of spheres: one, two and three spheres against their closed
// forms, spheres inside others and repeated, and clusters against a Monte Carlo estimate.
#include "shape/sphere_union.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <vector>

namespace molframe {
namespace {

double ballVolume(double r) {
    return 4.0 / 3.0 * std::numbers::pi * r * r * r;
}

/// The volume two balls of radii r and s at distance d (|r - s| < d < r + s) share.
double lensVolume(double r, double s, double d) {
    return std::numbers::pi * (r + s - d) * (r + s - d) *
           (d * d + 2 * d * s - 3 * s * s + 2 * d * r + 6 * r * s - 3 * r * r) / (12 * d);
}

/// The area of the sphere of radius r inside a ball of radius s at distance d: a cap of height
/// r - x, x = (d^2 + r^2 - s^2) / (2d) the distance of the circle's plane from r's centre.
double capArea(double r, double s, double d) {
    const double x = (d * d + r * r - s * s) / (2 * d);
    return 2 * std::numbers::pi * r * (r - x);
}

struct TwoSpheres {
    double r, s, d;
};

TEST(SphereUnion, TwoOverlappingSpheresAsInClosedForm) {
    const TwoSpheres cases[] = {{1.7, 1.7, 1.5},   {1.7, 1.2, 1.09}, {1.2, 1.7, 2.8},
                                {1.52, 1.55, 0.3}, {2.0, 1.0, 1.05}, {1.0, 1.0, 1.999}};
    for (const TwoSpheres& c : cases) {
        // Along a slanted line, so that no sphere's polar axis meets the other's centre.
        const double ux = 0.48, uy = -0.6, uz = 0.64;
        const std::vector<Sphere> spheres = {
            {{0.3, -1.1, 2.0}, c.r}, {{0.3 + c.d * ux, -1.1 + c.d * uy, 2.0 + c.d * uz}, c.s}};
        const SphereUnion u = sphereUnion(spheres);
        const double volume = ballVolume(c.r) + ballVolume(c.s) - lensVolume(c.r, c.s, c.d);
        const double area = 4 * std::numbers::pi * (c.r * c.r + c.s * c.s) -
                            capArea(c.r, c.s, c.d) - capArea(c.s, c.r, c.d);
        EXPECT_NEAR(u.volume, volume, 1e-6 * volume) << c.r << " " << c.s << " " << c.d;
        EXPECT_NEAR(u.area, area, 1e-6 * area) << c.r << " " << c.s << " " << c.d;
    }
}

TEST(SphereUnion, OneSphereAlongItsPolarAxisAndTheOtherInside) {
    // The second centre straight above the first: its cap is bounded by a circle of latitude.
    const std::vector<Sphere> stacked = {{{0, 0, 0}, 1.5}, {{0, 0, 2.0}, 1.2}};
    const SphereUnion u = sphereUnion(stacked);
    EXPECT_NEAR(u.volume, ballVolume(1.5) + ballVolume(1.2) - lensVolume(1.5, 1.2, 2.0), 2e-5);
    EXPECT_NEAR(u.area,
                4 * std::numbers::pi * (1.5 * 1.5 + 1.2 * 1.2) - capArea(1.5, 1.2, 2.0) -
                    capArea(1.2, 1.5, 2.0),
                4e-5);

    const std::vector<Sphere> inside = {{{0, 0, 0}, 2.0}, {{0.4, 0.3, -0.5}, 1.0}};
    const SphereUnion within = sphereUnion(inside);
    EXPECT_NEAR(within.volume, ballVolume(2.0), 1e-6 * (ballVolume(2.0)));
    EXPECT_NEAR(within.area, 4 * std::numbers::pi * 4.0, 1e-6 * (4 * std::numbers::pi * 4.0));
}

TEST(SphereUnion, ThreeOverlappingSpheresInARowAsInClosedForm) {
    // Three equal balls a step apart: the end ones overlap too, within the middle one, so the
    // union is 3 V - 2 lens(step); each end sphere loses the cap inside the middle one, and
    // the middle one two such caps.
    for (const double step : {0.4, 1.0, 1.6, 2.9}) {
        const double r = 1.7;
        std::vector<Sphere> row;
        for (int k = -1; k <= 1; ++k) row.push_back({{0.6 * k * step, 0.8 * k * step, 0.1}, r});
        const SphereUnion u = sphereUnion(row);
        const double volume = 3 * ballVolume(r) - 2 * lensVolume(r, r, step);
        const double area = 12 * std::numbers::pi * r * r - 4 * capArea(r, r, step);
        EXPECT_NEAR(u.volume, volume, 1e-6 * volume) << step;
        EXPECT_NEAR(u.area, area, 1e-6 * area) << step;
    }
}

TEST(SphereUnion, ApartRepeatedAndEmptySpheres) {
    const std::vector<Sphere> apart = {
        {{0, 0, 0}, 1.0}, {{3, 0, 0}, 1.5}, {{3, 0, 0}, 1.5}, {{9, 9, 9}, 0.0}};
    const SphereUnion u = sphereUnion(apart);
    EXPECT_NEAR(u.volume, ballVolume(1.0) + ballVolume(1.5),
                1e-6 * (ballVolume(1.0) + ballVolume(1.5)));
    EXPECT_NEAR(u.area, 4 * std::numbers::pi * (1.0 + 2.25),
                1e-6 * (4 * std::numbers::pi * (1.0 + 2.25)));
    EXPECT_EQ(sphereUnion({}).volume, 0.0);
}

/// The volume of the union by Monte Carlo: the fraction of random points of the bounding box
/// inside some ball, and its standard error.
std::array<double, 2> monteCarloVolume(const std::vector<Sphere>& spheres, int samples,
                                       unsigned seed) {
    std::array<double, 3> low{1e9, 1e9, 1e9}, high{-1e9, -1e9, -1e9};
    for (const Sphere& s : spheres) {
        for (int k = 0; k < 3; ++k) {
            low[k] = std::min(low[k], s.centre[k] - s.radius);
            high[k] = std::max(high[k], s.centre[k] + s.radius);
        }
    }
    std::mt19937_64 random(seed);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    int inside = 0;
    for (int n = 0; n < samples; ++n) {
        std::array<double, 3> p{};
        for (int k = 0; k < 3; ++k) p[k] = low[k] + (high[k] - low[k]) * unit(random);
        for (const Sphere& s : spheres) {
            const double dx = p[0] - s.centre[0], dy = p[1] - s.centre[1], dz = p[2] - s.centre[2];
            if (dx * dx + dy * dy + dz * dz < s.radius * s.radius) {
                ++inside;
                break;
            }
        }
    }
    const double box = (high[0] - low[0]) * (high[1] - low[1]) * (high[2] - low[2]);
    const double fraction = double(inside) / samples;
    return {box * fraction, box * std::sqrt(fraction * (1 - fraction) / samples)};
}

TEST(SphereUnion, ClustersAgreeWithMonteCarlo) {
    // Clusters of 3, 12 and 40 balls of radii 1.1 to 2.0 Å at bonding distances, where three and
    // more overlap at once.
    std::mt19937_64 random(29);
    std::uniform_real_distribution<double> radius(1.1, 2.0), step(-1.0, 1.0);
    for (const int count : {3, 12, 40}) {
        std::vector<Sphere> spheres = {{{0, 0, 0}, radius(random)}};
        while (int(spheres.size()) < count) {
            // Each new ball 1.0 to 1.6 Å from a random earlier one.
            const Sphere& from = spheres[random() % spheres.size()];
            std::array<double, 3> d{step(random), step(random), step(random)};
            const double norm = std::hypot(d[0], d[1], d[2]);
            const double length = 1.0 + 0.3 * (step(random) + 1.0);
            Sphere next{{}, radius(random)};
            for (int k = 0; k < 3; ++k) next.centre[k] = from.centre[k] + d[k] / norm * length;
            spheres.push_back(next);
        }
        const SphereUnion u = sphereUnion(spheres);
        const auto [estimate, error] = monteCarloVolume(spheres, 400000, unsigned(count));
        EXPECT_NEAR(u.volume, estimate, 4 * error) << count << " balls";
        EXPECT_LT(error, 0.002 * estimate);
    }
}

}  // namespace
}  // namespace molframe
