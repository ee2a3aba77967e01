// The narrowest slit and cylinder: closed forms on a sphere, pairs of spheres, a regular hexagon
// of spheres and a linear chain, each turned out of the axes; a brute-force search over 20,000
// directions refined around its best on clusters of many shapes; the smallest circle around
// discs.
#include "shape/narrowest_passage.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "shape/enclosing_circle.hpp"

namespace molframe {
namespace {

/// Rotates a point about the axis (1, 2, 3) by 0.7 rad, so that no answer lies along an axis.
std::array<double, 3> turnedAside(const std::array<double, 3>& p) {
    const double norm = std::sqrt(14.0);
    const std::array<double, 3> u = {1.0 / norm, 2.0 / norm, 3.0 / norm};
    const double c = std::cos(0.7), s = std::sin(0.7);
    const double dot = u[0] * p[0] + u[1] * p[1] + u[2] * p[2];
    const std::array<double, 3> cross = {u[1] * p[2] - u[2] * p[1], u[2] * p[0] - u[0] * p[2],
                                         u[0] * p[1] - u[1] * p[0]};
    std::array<double, 3> out{};
    for (int k = 0; k < 3; ++k) out[k] = p[k] * c + cross[k] * s + u[k] * dot * (1 - c);
    return out;
}

std::vector<Sphere> turnedAsideSpheres(const std::vector<Sphere>& spheres) {
    std::vector<Sphere> out;
    for (const Sphere& s : spheres) out.push_back({turnedAside(s.centre), s.radius});
    return out;
}

struct ClosedForm {
    std::string name;
    std::vector<Sphere> spheres;
    double width, pore;
};

std::vector<ClosedForm> closedForms() {
    std::vector<ClosedForm> forms;
    forms.push_back({"sphere", {{{0.4, -0.2, 1.0}, 1.75}}, 3.5, 3.5});
    // Two spheres: a slit across the axis and a cylinder along it, each as wide as the larger.
    forms.push_back({"equal pair", {{{0, 0, 0}, 1.7}, {{1.4, 0, 0}, 1.7}}, 3.4, 3.4});
    forms.push_back({"unequal pair", {{{0, 0, 0}, 1.2}, {{2.1, 0, 0}, 1.98}}, 3.96, 3.96});
    // A hexagon of circumradius a: the slit is the spheres' diameter; seen along a line through
    // two opposite spheres, the others are sqrt(3) a / 2 to either side, and no view is
    // narrower, since the circle holds the hexagon's width across its flats.
    const double a = 1.39, r = 1.7;
    std::vector<Sphere> hexagon;
    for (int k = 0; k < 6; ++k)
        hexagon.push_back(
            {{a * std::cos(k * std::numbers::pi / 3), a * std::sin(k * std::numbers::pi / 3), 0},
             r});
    forms.push_back({"hexagon", hexagon, 2 * r, std::sqrt(3.0) * a + 2 * r});
    // A chain along a line passes a slit and a cylinder of its spheres' diameter.
    std::vector<Sphere> chain;
    for (int k = 0; k < 7; ++k) chain.push_back({{1.54 * k, 0, 0}, 1.7});
    forms.push_back({"chain", chain, 3.4, 3.4});
    return forms;
}

TEST(NarrowestPassage, ClosedFormsOfASphereAPairAHexagonAndAChain) {
    for (const ClosedForm& form : closedForms()) {
        const std::vector<Sphere> spheres = turnedAsideSpheres(form.spheres);
        const Narrowest width = narrowestWidth(spheres);
        const Narrowest pore = narrowestCylinder(spheres);
        EXPECT_NEAR(width.size, form.width, 1e-5) << form.name;
        EXPECT_NEAR(pore.size, form.pore, 1e-5) << form.name;
        // The direction found has the size found.
        EXPECT_NEAR(envelopeWidth(spheres, width.direction), width.size, 1e-12) << form.name;
        EXPECT_NEAR(enclosingCylinderDiameter(spheres, pore.direction), pore.size, 1e-12)
            << form.name;
    }
}

/// The smallest f by brute force: 20,000 directions over the half sphere, then grids of 21 by
/// 21 directions around the best, each a third as wide as the last.
template <class Size>
double bruteForce(const Size& f) {
    const int count = 20000;
    double best = 1e300;
    Direction at{};
    for (int k = 0; k < count; ++k) {
        // Directions at equal areas: z evenly spaced, turned by the golden angle.
        const double z = 1.0 - (k + 0.5) / count;
        const double across = std::sqrt(1 - z * z),
                     turn = k * std::numbers::pi * (3 - std::sqrt(5.0));
        const Direction u = {across * std::cos(turn), across * std::sin(turn), z};
        const double size = f(u);
        if (size < best) best = size, at = u;
    }
    double step = 2.0 * std::sqrt(2 * std::numbers::pi / count);
    for (int level = 0; level < 14; ++level, step /= 3) {
        const auto [e1, e2] = normalPlane(at);
        const Direction centre = at;
        for (int i = -10; i <= 10; ++i) {
            for (int j = -10; j <= 10; ++j) {
                Direction u{};
                for (int k = 0; k < 3; ++k) {
                    u[k] = centre[k] + step * (i * e1[k] + j * e2[k]) / 10;
                }
                const double norm = std::hypot(u[0], u[1], u[2]);
                for (double& x : u) x /= norm;
                const double size = f(u);
                if (size < best) best = size, at = u;
            }
        }
    }
    return best;
}

/// A cluster of balls of radii 1.1 to 2.0 Å, each 1.0 to 1.6 Å from an earlier one, stretched
/// along the axes by `stretch`: rods, discs and lumps.
std::vector<Sphere> cluster(int count, std::array<double, 3> stretch, unsigned seed) {
    std::mt19937_64 random(seed);
    std::uniform_real_distribution<double> radius(1.1, 2.0), unit(-1.0, 1.0);
    std::vector<Sphere> spheres = {{{0, 0, 0}, radius(random)}};
    while (int(spheres.size()) < count) {
        const Sphere& from = spheres[random() % spheres.size()];
        std::array<double, 3> d{};
        for (int k = 0; k < 3; ++k) d[k] = unit(random) * stretch[k];
        const double norm = std::hypot(d[0], d[1], d[2]);
        const double length = 1.3 + 0.3 * unit(random);
        Sphere next{{}, radius(random)};
        for (int k = 0; k < 3; ++k) next.centre[k] = from.centre[k] + d[k] / norm * length;
        spheres.push_back(next);
    }
    return spheres;
}

TEST(NarrowestPassage, NeverAboveABruteForceSearchBy0_01) {
    const struct {
        int count;
        std::array<double, 3> stretch;
    } shapes[] = {{6, {1, 1, 1}},     {20, {1, 0.3, 0.3}}, {30, {1, 1, 0.15}},
                  {45, {1, 1, 1}},    {60, {1, 0.6, 0.2}}, {80, {1, 0.2, 0.1}},
                  {12, {1, 1, 0.05}}, {100, {1, 0.8, 0.5}}};
    unsigned seed = 1;
    for (const auto& shape : shapes) {
        const std::vector<Sphere> spheres = cluster(shape.count, shape.stretch, seed++);
        const double width =
            bruteForce([&](const Direction& u) { return envelopeWidth(spheres, u); });
        const double pore =
            bruteForce([&](const Direction& u) { return enclosingCylinderDiameter(spheres, u); });
        EXPECT_LE(narrowestWidth(spheres).size, width + 0.01) << shape.count;
        EXPECT_LE(narrowestCylinder(spheres).size, pore + 0.01) << shape.count;
    }
}

TEST(EnclosingCircle, OneTwoAndThreeDiscsAsInClosedForm) {
    EXPECT_EQ(enclosingCircle({}).radius, 0.0);
    const Circle one = enclosingCircle(std::vector<Circle>{{{1, 2}, 1.5}});
    EXPECT_EQ(one.radius, 1.5);
    // Two discs: tangent inside to both along the line of their centres.
    const Circle two = enclosingCircle(std::vector<Circle>{{{0, 0}, 1.0}, {{4, 0}, 2.0}});
    EXPECT_NEAR(two.radius, 3.5, 1e-12);
    EXPECT_NEAR(two.centre[0], 2.5, 1e-12);
    // A disc inside another adds nothing.
    const Circle inside = enclosingCircle(std::vector<Circle>{{{0, 0}, 1.0}, {{0.3, 0.2}, 3.0}});
    EXPECT_NEAR(inside.radius, 3.0, 1e-12);
    // Three equal discs at the corners of an equilateral triangle of side s: s / sqrt(3) + r.
    std::vector<Circle> triangle;
    for (int k = 0; k < 3; ++k) {
        triangle.push_back({{2.0 * std::cos(2 * std::numbers::pi * k / 3) + 0.5,
                             2.0 * std::sin(2 * std::numbers::pi * k / 3)},
                            0.7});
    }
    EXPECT_NEAR(enclosingCircle(triangle).radius, 2.7, 1e-12);
    // An obtuse triangle of points: the circle on its longest side.
    const Circle obtuse =
        enclosingCircle(std::vector<Circle>{{{-3, 0}, 0.0}, {{3, 0}, 0.0}, {{0.5, 1}, 0.0}});
    EXPECT_NEAR(obtuse.radius, 3.0, 1e-12);
}

TEST(EnclosingCircle, HoldsEveryDiscAndIsNoLargerThanAGridOfCentres) {
    std::mt19937_64 random(7);
    std::uniform_real_distribution<double> place(-5.0, 5.0), radius(0.0, 2.5);
    for (const int count : {3, 4, 7, 20, 60}) {
        std::vector<Circle> discs;
        for (int k = 0; k < count; ++k)
            discs.push_back({{place(random), place(random)}, radius(random)});
        const Circle circle = enclosingCircle(discs);
        auto reach = [&](double x, double y) {
            double r = 0.0;
            for (const Circle& d : discs) {
                r = std::max(r, std::hypot(d.centre[0] - x, d.centre[1] - y) + d.radius);
            }
            return r;
        };
        EXPECT_NEAR(reach(circle.centre[0], circle.centre[1]), circle.radius, 1e-9) << count;
        // The smallest reach over grids of centres closing in on the best.
        double x = 0, y = 0, best = reach(0, 0), step = 1.0;
        for (int level = 0; level < 12; ++level, step /= 4) {
            const double cx = x, cy = y;
            for (int i = -10; i <= 10; ++i) {
                for (int j = -10; j <= 10; ++j) {
                    const double r = reach(cx + i * step, cy + j * step);
                    if (r < best) best = r, x = cx + i * step, y = cy + j * step;
                }
            }
        }
        EXPECT_LE(circle.radius, best + 1e-9) << count;
    }
}

}  // namespace
}  // namespace molframe
