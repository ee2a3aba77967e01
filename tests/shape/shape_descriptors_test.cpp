// Size and shape descriptors on shapes whose answers are known: a rod, a regular octahedron, a
// benzene ring, a cube of unequal masses; spans and the van der Waals box; what is left empty.
#include "shape/shape_descriptors.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "shape/molecule_shape.hpp"
#include "shape/symmetric_eigenvalues.hpp"

namespace molframe {
namespace {

using Position = std::array<double, 3>;

/// Rotates a point about the axis (1, 2, 3) by 0.7 rad: no descriptor depends on the frame's
/// orientation, and the shapes are not left lying along the axes.
Position turned(const Position& p) {
    const double norm = std::sqrt(14.0);
    const Position u = {1.0 / norm, 2.0 / norm, 3.0 / norm};
    const double c = std::cos(0.7), s = std::sin(0.7);
    const double dot = u[0] * p[0] + u[1] * p[1] + u[2] * p[2];
    const Position cross = {u[1] * p[2] - u[2] * p[1], u[2] * p[0] - u[0] * p[2],
                            u[0] * p[1] - u[1] * p[0]};
    Position out{};
    for (int k = 0; k < 3; ++k) out[k] = p[k] * c + cross[k] * s + u[k] * dot * (1 - c);
    return out;
}

std::vector<ShapeAtom> atomsOf(const std::vector<Position>& positions, double mass,
                               bool turn = true) {
    std::vector<ShapeAtom> atoms;
    for (const Position& p : positions) atoms.push_back({turn ? turned(p) : p, mass, 1.5});
    return atoms;
}

std::vector<Position> ring(int count, double radius) {
    std::vector<Position> points;
    for (int k = 0; k < count; ++k) {
        const double angle = 2 * std::numbers::pi * k / count;
        points.push_back({radius * std::cos(angle), radius * std::sin(angle), 0.0});
    }
    return points;
}

struct KnownShape {
    const char* name;
    std::vector<ShapeAtom> atoms;
    double npr1, npr2, asphericity;
};

TEST(ShapeDescriptors, RodDiscAndSphereSitAtTheirCorners) {
    std::vector<Position> benzene = ring(6, 1.39);
    for (const Position& hydrogen : ring(6, 2.47)) benzene.push_back(hydrogen);
    std::vector<ShapeAtom> benzeneAtoms = atomsOf(ring(6, 1.39), 12.011);
    for (const ShapeAtom& hydrogen : atomsOf(ring(6, 2.47), 1.008)) {
        benzeneAtoms.push_back(hydrogen);
    }
    const std::vector<KnownShape> shapes = {
        {"carbon dioxide", atomsOf({{-1.16, 0, 0}, {0, 0, 0}, {1.16, 0, 0}}, 14.0), 0.0, 1.0, 1.0},
        {"octahedron",
         atomsOf({{1.9, 0, 0}, {-1.9, 0, 0}, {0, 1.9, 0}, {0, -1.9, 0}, {0, 0, 1.9}, {0, 0, -1.9}},
                 35.45),
         1.0, 1.0, 0.0},
        {"benzene", benzeneAtoms, 0.5, 0.5, 0.25},
        {"cube",
         atomsOf({{1, 1, 1},
                  {1, 1, -1},
                  {1, -1, 1},
                  {1, -1, -1},
                  {-1, 1, 1},
                  {-1, 1, -1},
                  {-1, -1, 1},
                  {-1, -1, -1}},
                 19.0),
         1.0, 1.0, 0.0},
    };
    for (const KnownShape& shape : shapes) {
        SCOPED_TRACE(shape.name);
        const ShapeDescriptors d = shapeDescriptors(shape.atoms);
        ASSERT_TRUE(d.npr1 && d.npr2 && d.asphericity);
        EXPECT_NEAR(*d.npr1, shape.npr1, 1e-12);
        EXPECT_NEAR(*d.npr2, shape.npr2, 1e-12);
        EXPECT_NEAR(*d.asphericity, shape.asphericity, 1e-12);
        EXPECT_LE(*d.inertia[0], *d.inertia[1]);
        EXPECT_LE(*d.inertia[1], *d.inertia[2]);
    }
}

TEST(ShapeDescriptors, MomentsAndRadiusOfGyrationOfARodOfTwoMasses) {
    // Masses 1 and 3, 4 Å apart: the centre of mass is 1 Å from the heavy one, so the moment
    // about it is 1 * 3^2 + 3 * 1^2 = 12 u Å^2 and Rg = sqrt(12 / 4).
    const std::vector<ShapeAtom> atoms = {{{0, 0, 0}, 1.0, 1.2}, {{4, 0, 0}, 3.0, 1.7}};
    const ShapeDescriptors d = shapeDescriptors(atoms);
    EXPECT_NEAR(*d.inertia[0], 0.0, 1e-12);
    EXPECT_NEAR(*d.inertia[1], 12.0, 1e-12);
    EXPECT_NEAR(*d.inertia[2], 12.0, 1e-12);
    EXPECT_NEAR(*d.radiusOfGyration, std::sqrt(3.0), 1e-12);
    EXPECT_DOUBLE_EQ(*d.spans[0], 4.0);
    EXPECT_DOUBLE_EQ(*d.box[0], 4.0 + 1.2 + 1.7);
    EXPECT_DOUBLE_EQ(*d.spans[1], 0.0);
    EXPECT_DOUBLE_EQ(*d.box[1], 1.7 + 1.7);  // the larger atom reaches farther both ways
}

TEST(ShapeDescriptors, BoxIsTheEnvelopeAlongEachAxisAndTheDimensionsItsSidesInOrder) {
    // Along VL the hydrogen at 3.0 is the end atom, but the oxygen at 2.8 reaches farther; along
    // VS the carbon at 0.5 is outreached by the iodine at 0.4, along VV both ends by it.
    const std::vector<ShapeAtom> atoms = {{{-2.0, 0.5, -0.1}, 12.0, 1.70},
                                          {{3.0, -1.5, 0.0}, 1.0, 1.20},
                                          {{2.8, 0.0, 0.4}, 16.0, 1.52},
                                          {{0.0, 0.4, 0.0}, 126.9, 1.98}};
    const ShapeDescriptors d = shapeDescriptors(atoms);
    const double spans[3] = {5.0, 2.0, 0.5};
    const std::array<double, 2> ends[3] = {
        {-2.0 - 1.70, 2.8 + 1.52}, {-1.5 - 1.20, 0.4 + 1.98}, {-1.98, 1.98}};
    for (int k = 0; k < 3; ++k) {
        EXPECT_DOUBLE_EQ(*d.spans[k], spans[k]);
        EXPECT_DOUBLE_EQ(d.spanEnds[k][1] - d.spanEnds[k][0], spans[k]);
        EXPECT_DOUBLE_EQ((*d.boxEnds[k])[0], ends[k][0]) << k;
        EXPECT_DOUBLE_EQ((*d.boxEnds[k])[1], ends[k][1]) << k;
        EXPECT_DOUBLE_EQ(*d.box[k], ends[k][1] - ends[k][0]) << k;
    }
    // VL 8.02, VS 5.08, VV 3.96 Å: already in order.
    EXPECT_EQ(d.dimensionAxes, (std::array<std::size_t, 3>{0, 1, 2}));

    // A flat molecule whose envelope is wider along VV than along VS: the box of the second
    // moments is not in size order, the dimensions are.
    const std::vector<ShapeAtom> flat = {{{-3.0, 0.0, 0.0}, 12.0, 1.0},
                                         {{3.0, 0.0, 0.0}, 12.0, 1.0},
                                         {{0.0, 0.4, 0.0}, 1.0, 1.0},
                                         {{0.0, -0.4, 0.0}, 1.0, 1.0},
                                         {{0.0, 0.0, 0.0}, 127.0, 2.2}};
    const ShapeDescriptors f = shapeDescriptors(flat);
    EXPECT_DOUBLE_EQ(*f.box[1], 4.4);
    EXPECT_DOUBLE_EQ(*f.box[2], 4.4);
    EXPECT_DOUBLE_EQ(*f.dimensions[0], 8.0);
    EXPECT_DOUBLE_EQ(*f.dimensions[1], 4.4);
    EXPECT_EQ(f.dimensionAxes, (std::array<std::size_t, 3>{0, 1, 2}));  // ties keep the order
    std::vector<ShapeAtom> turnedOver = flat;
    for (ShapeAtom& atom : turnedOver) std::swap(atom.position[0], atom.position[2]);
    const ShapeDescriptors t = shapeDescriptors(turnedOver);
    EXPECT_EQ(t.dimensionAxes, (std::array<std::size_t, 3>{2, 0, 1}));
    EXPECT_DOUBLE_EQ(*t.dimensions[0], *t.box[2]);
}

TEST(ShapeDescriptors, ShapeWordFromTheCornerOfAtLeastHalfTheWeight) {
    const struct {
        std::size_t atoms;
        std::optional<double> npr1, npr2;
        const char* word;
    } cases[] = {
        {1, std::nullopt, std::nullopt, "atom"},
        {2, std::nullopt, std::nullopt, "rod"},
        {2, 0.0, 1.0, "rod"},
        {3, 0.0, 1.0, "rod"},
        {12, 0.5, 0.5, "disc"},
        {6, 1.0, 1.0, "sphere"},
        {9, 0.2, 0.85, "rod"},           // rod 0.65, disc 0.3, sphere 0.05
        {9, 0.25, 0.75, "rod"},          // rod 0.5, disc 0.5: the first of equal weights
        {9, 0.3, 0.76, "intermediate"},  // rod 0.46, disc 0.48, sphere 0.06
        {9, 0.4, 0.7, "disc"},           // disc 0.6
        {9, 0.7, 0.85, "sphere"},        // sphere 0.55
        {9, 0.6, 0.85, "intermediate"},  // sphere 0.45, rod 0.25, disc 0.3
        {9, std::nullopt, 0.5, ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(shapeWord(c.atoms, c.npr1, c.npr2), c.word)
            << c.atoms << " " << c.npr1.value_or(-1) << " " << c.npr2.value_or(-1);
    }
}

TEST(ShapeDescriptors, WhatCannotBeHadIsEmpty) {
    EXPECT_FALSE(shapeDescriptors({}).spans[0]);
    EXPECT_FALSE(shapeDescriptors({}).radiusOfGyration);

    // One atom: spans 0 and a box of its diameter, no ratios of moments that are all 0.
    const std::vector<ShapeAtom> one = {{{1, 2, 3}, 35.45, 1.75}};
    const ShapeDescriptors single = shapeDescriptors(one);
    EXPECT_DOUBLE_EQ(*single.box[2], 3.5);
    EXPECT_DOUBLE_EQ(*single.dimensions[0], 3.5);
    const double sphere = 4.0 / 3.0 * std::numbers::pi * 1.75 * 1.75 * 1.75;
    EXPECT_NEAR(*single.volume, sphere, 1e-5 * sphere);
    EXPECT_EQ(single.shape, "atom");
    EXPECT_DOUBLE_EQ(*single.radiusOfGyration, 0.0);
    EXPECT_FALSE(single.npr1);
    EXPECT_FALSE(single.asphericity);

    // An atom of unknown element: spans, no mass-weighted numbers, no envelope.
    const std::vector<ShapeAtom> unknown = {{{0, 0, 0}, 12.0, 1.7},
                                            {{2, 0.5, 0}, std::nullopt, std::nullopt}};
    const ShapeDescriptors partial = shapeDescriptors(unknown);
    EXPECT_DOUBLE_EQ(*partial.spans[0], 2.0);
    EXPECT_FALSE(partial.box[0]);
    EXPECT_FALSE(partial.box[2]);
    EXPECT_FALSE(partial.dimensions[0]);
    EXPECT_FALSE(partial.volume);
    EXPECT_EQ(partial.shape, "rod");  // two atoms
    EXPECT_FALSE(partial.radiusOfGyration);
    EXPECT_FALSE(partial.inertia[2]);
    EXPECT_FALSE(partial.npr1);
}

TEST(ShapeDescriptors, TextsInTheOrderOfTheirNames) {
    ShapeDescriptors d;
    d.spans = {14.4, 7.25, 3.0};
    d.box = {17.8, 10.65, 6.4};
    d.radiusOfGyration = 4.123456;
    d.inertia = {1234.5678, 2345.6789, 3456.789};
    d.npr1 = 0.001234567;
    d.volume = 345.67891;
    const auto values = descriptorValues(d);
    std::vector<std::string> texts;
    for (std::size_t k = 0; k < descriptorCount; ++k) texts.push_back(descriptorText(k, values[k]));
    const std::vector<std::string> expected = {
        "",       "",        "",        "",        "",       "345.679", "0.00123457",
        "",       "4.1235",  "14.4000", "7.2500",  "3.0000", "17.8000", "10.6500",
        "6.4000", "1234.57", "2345.68", "3456.79", "",       ""};
    EXPECT_EQ(texts, expected);
    EXPECT_EQ(descriptorColumns[8].name, "Rg");
    EXPECT_EQ(descriptorColumns[8].unit, "Å");
}

TEST(MoleculeShape, ElementsFromTypeSymbolsAndOnlyTheSelectedAtoms) {
    const std::vector<std::string> types = {"C1", "Cl1-", "H", "Q"};
    const std::vector<Position> positions = {{0, 0, 0}, {1.8, 0, 0}, {-1.0, 0, 0}, {50, 0, 0}};
    const ShapeDescriptors d = moleculeShape(types, positions, {true, true, true, false});
    EXPECT_DOUBLE_EQ(*d.spans[0], 2.8);
    EXPECT_NEAR(*d.box[0], 2.8 + 1.75 + 1.20, 1e-12);  // Bondi: Cl 1.75, H 1.20
    // Centre of mass of C (12.0107), Cl (35.453) and H (1.00794) along the rod.
    const double masses[3] = {12.0107, 35.453, 1.00794};
    const double x[3] = {0.0, 1.8, -1.0};
    const double total = masses[0] + masses[1] + masses[2];
    const double centre = (masses[1] * x[1] + masses[2] * x[2]) / total;
    double moment = 0.0;
    for (int k = 0; k < 3; ++k) moment += masses[k] * (x[k] - centre) * (x[k] - centre);
    EXPECT_NEAR(*d.inertia[2], moment, 1e-9);

    // The unknown element among the selected atoms leaves the mass-weighted numbers empty.
    EXPECT_FALSE(moleculeShape(types, positions, {true, true, true, true}).npr1);
}

TEST(SymmetricEigenvalues, DiagonalAndRotatedMatricesGiveTheirValuesSmallestFirst) {
    EXPECT_EQ(symmetricEigenvalues({{{3, 0, 0}, {0, 1, 0}, {0, 0, 2}}}),
              (std::array<double, 3>{1, 2, 3}));
    // [[2, 1, 0], [1, 2, 0], [0, 0, 5]] has 1, 3 and 5.
    const std::array<double, 3> values = symmetricEigenvalues({{{2, 1, 0}, {1, 2, 0}, {0, 0, 5}}});
    EXPECT_NEAR(values[0], 1.0, 1e-14);
    EXPECT_NEAR(values[1], 3.0, 1e-14);
    EXPECT_NEAR(values[2], 5.0, 1e-14);
}

}  // namespace
}  // namespace molframe
