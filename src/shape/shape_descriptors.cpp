#include "shape/shape_descriptors.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "shape/symmetric_eigenvalues.hpp"

namespace molframe {

namespace {

/// The spans along each axis and the box around the two end atoms.
void measureSpans(std::span<const ShapeAtom> atoms, ShapeDescriptors& shape) {
    for (std::size_t axis = 0; axis < 3; ++axis) {
        std::size_t low = 0;
        std::size_t high = 0;
        for (std::size_t i = 1; i < atoms.size(); ++i) {
            if (atoms[i].position[axis] < atoms[low].position[axis]) low = i;
            if (atoms[i].position[axis] > atoms[high].position[axis]) high = i;
        }
        const double span = atoms[high].position[axis] - atoms[low].position[axis];
        shape.spans[axis] = span;
        shape.spanEnds[axis] = {atoms[low].position[axis], atoms[high].position[axis]};
        if (atoms[low].vdwRadius && atoms[high].vdwRadius) {
            shape.box[axis] = span + *atoms[low].vdwRadius + *atoms[high].vdwRadius;
            shape.boxEnds[axis] =
                std::array<double, 2>{atoms[low].position[axis] - *atoms[low].vdwRadius,
                                      atoms[high].position[axis] + *atoms[high].vdwRadius};
        }
    }
}

/// Radius of gyration, moments of inertia and the ratios, from the mass-weighted gyration
/// tensor about the centre of mass.
void weighMoments(std::span<const ShapeAtom> atoms, ShapeDescriptors& shape) {
    double total = 0.0;
    std::array<double, 3> centre{};
    for (const ShapeAtom& atom : atoms) {
        if (!atom.mass) return;
        total += *atom.mass;
        for (std::size_t k = 0; k < 3; ++k) centre[k] += *atom.mass * atom.position[k];
    }
    if (!(total > 0.0)) return;
    for (double& coordinate : centre) coordinate /= total;

    SymmetricMatrix3 gyration{};
    for (const ShapeAtom& atom : atoms) {
        std::array<double, 3> r{};
        for (std::size_t k = 0; k < 3; ++k) r[k] = atom.position[k] - centre[k];
        for (std::size_t row = 0; row < 3; ++row) {
            for (std::size_t column = row; column < 3; ++column) {
                gyration[row][column] += *atom.mass * r[row] * r[column];
            }
        }
    }
    const double trace = gyration[0][0] + gyration[1][1] + gyration[2][2];
    SymmetricMatrix3 inertia{};
    for (std::size_t row = 0; row < 3; ++row) {
        for (std::size_t column = row; column < 3; ++column) {
            inertia[row][column] = (row == column ? trace : 0.0) - gyration[row][column];
        }
    }
    shape.radiusOfGyration = std::sqrt(trace / total);
    const std::array<double, 3> moments = symmetricEigenvalues(inertia);
    // The smallest moment of a rod is zero but for rounding, which must not make it negative.
    for (std::size_t k = 0; k < 3; ++k) shape.inertia[k] = std::max(0.0, moments[k]);
    if (*shape.inertia[2] > 0.0) {
        shape.npr1 = *shape.inertia[0] / *shape.inertia[2];
        shape.npr2 = *shape.inertia[1] / *shape.inertia[2];
    }
    const std::array<double, 3> g = symmetricEigenvalues(gyration);
    const double sum = g[0] + g[1] + g[2];
    if (sum > 0.0) {
        const double spread = (g[2] - g[1]) * (g[2] - g[1]) + (g[2] - g[0]) * (g[2] - g[0]) +
                              (g[1] - g[0]) * (g[1] - g[0]);
        shape.asphericity = spread / (2.0 * sum * sum);
    }
}

}  // namespace

ShapeDescriptors shapeDescriptors(std::span<const ShapeAtom> atoms) {
    ShapeDescriptors shape;
    if (atoms.empty()) return shape;
    measureSpans(atoms, shape);
    weighMoments(atoms, shape);
    return shape;
}

std::array<std::optional<double>, descriptorCount> descriptorValues(const ShapeDescriptors& d) {
    return {d.spans[0],         d.spans[1],   d.spans[2],   d.box[0],     d.box[1], d.box[2],
            d.radiusOfGyration, d.inertia[0], d.inertia[1], d.inertia[2], d.npr1,   d.npr2,
            d.asphericity};
}

std::string descriptorText(std::size_t index, std::optional<double> value) {
    if (!value || !std::isfinite(*value)) return "";
    constexpr std::size_t lengths = 7;  // spans, box and Rg come first
    char text[48];
    std::snprintf(text, sizeof text, index < lengths ? "%.4f" : "%.6g", *value);
    return text;
}

}  // namespace molframe
