/*
 * Fills ShapeDescriptors in three independent passes over the atoms: the coordinate spans, the van
 * der Waals envelope (box, narrowest width and pore, volume and area), and the mass-weighted
 * moments. A pass that meets a missing mass or radius returns before writing its fields, so those
 * stay empty while the other passes still fill theirs. The word for the shape is then chosen from
 * the inertia ratios. descriptorValues and descriptorText flatten and format the result in the
 * order of descriptorColumns.
 */
#include "shape/shape_descriptors.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "shape/envelope_width.hpp"
#include "shape/narrowest_passage.hpp"
#include "shape/sphere_union.hpp"
#include "shape/symmetric_eigenvalues.hpp"

namespace molframe {

namespace {

/// The spans along each axis.
void measureSpans(std::span<const ShapeAtom> atoms, ShapeDescriptors& shape) {
    // The caller has returned on no atoms, so minmax_element never yields end and the dereferences
    // below are valid.
    for (std::size_t axis = 0; axis < 3; ++axis) {
        const auto [low, high] = std::minmax_element(
            atoms.begin(), atoms.end(), [axis](const ShapeAtom& a, const ShapeAtom& b) {
                return a.position[axis] < b.position[axis];
            });
        shape.spans[axis] = high->position[axis] - low->position[axis];
        shape.spanEnds[axis] = {low->position[axis], high->position[axis]};
    }
}

/// The van der Waals envelope: the box along the axes, the dimensions in order, the
/// narrowest width and cylinder, the volume and area of the union of the spheres.
void measureEnvelope(std::span<const ShapeAtom> atoms, ShapeDescriptors& shape) {
    std::vector<Sphere> spheres;
    for (const ShapeAtom& atom : atoms) {
        // One unknown radius abandons the whole envelope before any field is written, so box,
        // dimensions, minWidth, minPore, volume and area stay empty together.
        if (!atom.vdwRadius) return;
        spheres.push_back({atom.position, *atom.vdwRadius});
    }
    std::array<double, 3> box{};
    for (std::size_t axis = 0; axis < 3; ++axis) {
        Direction u{};
        u[axis] = 1.0;
        const std::array<double, 2> ends = envelopeEnds(spheres, u);
        shape.boxEnds[axis] = ends;
        box[axis] = ends[1] - ends[0];
        shape.box[axis] = box[axis];
    }
    // dimensionAxes starts as {0, 1, 2}, and the stable sort by descending width keeps ties in
    // axis order; for example, box {5, 7, 5} gives axes {1, 0, 2}.
    std::stable_sort(shape.dimensionAxes.begin(), shape.dimensionAxes.end(),
                     [&box](std::size_t a, std::size_t b) { return box[a] > box[b]; });
    for (std::size_t k = 0; k < 3; ++k) shape.dimensions[k] = box[shape.dimensionAxes[k]];
    shape.minWidth = narrowestWidth(spheres).size;
    shape.minPore = narrowestCylinder(spheres).size;
    const SphereUnion envelope = sphereUnion(spheres);
    shape.volume = envelope.volume;
    shape.surfaceArea = envelope.area;
}

/// Radius of gyration, moments of inertia and the ratios, from the mass-weighted gyration
/// tensor about the centre of mass.
void weighMoments(std::span<const ShapeAtom> atoms, ShapeDescriptors& shape) {
    double total = 0.0;
    std::array<double, 3> centre{};
    for (const ShapeAtom& atom : atoms) {
        // Any unknown mass stops the pass before the centre is finished, leaving every
        // mass-weighted field empty.
        if (!atom.mass) return;
        total += *atom.mass;
        for (std::size_t k = 0; k < 3; ++k) centre[k] += *atom.mass * atom.position[k];
    }
    // The negated test also rejects NaN, and it keeps a zero total out of the division.
    if (!(total > 0.0)) return;
    for (double& coordinate : centre) coordinate /= total;

    SymmetricMatrix3 gyration{};
    for (const ShapeAtom& atom : atoms) {
        std::array<double, 3> r{};
        for (std::size_t k = 0; k < 3; ++k) r[k] = atom.position[k] - centre[k];
        // Only the upper triangle (column >= row) is accumulated; the lower entries stay zero.
        for (std::size_t row = 0; row < 3; ++row) {
            for (std::size_t column = row; column < 3; ++column) {
                gyration[row][column] += *atom.mass * r[row] * r[column];
            }
        }
    }
    // Inertia is trace·1 − G; for example, one unit mass at (1, 0, 0) gives G = diag(1, 0, 0),
    // trace 1 and inertia diag(0, 1, 1).
    const double trace = gyration[0][0] + gyration[1][1] + gyration[2][2];
    SymmetricMatrix3 inertia{};
    for (std::size_t row = 0; row < 3; ++row) {
        for (std::size_t column = row; column < 3; ++column) {
            inertia[row][column] = (row == column ? trace : 0.0) - gyration[row][column];
        }
    }
    // trace / total is the mass-weighted mean of r², so its root is the radius of gyration.
    shape.radiusOfGyration = std::sqrt(trace / total);
    const std::array<double, 3> moments = symmetricEigenvalues(inertia);
    // The smallest moment of a rod is zero but for rounding, which must not make it negative.
    for (std::size_t k = 0; k < 3; ++k) shape.inertia[k] = std::max(0.0, moments[k]);
    // When I3 is zero (all atoms at one point), the ratios stay empty instead of dividing by zero.
    if (*shape.inertia[2] > 0.0) {
        shape.npr1 = *shape.inertia[0] / *shape.inertia[2];
        shape.npr2 = *shape.inertia[1] / *shape.inertia[2];
    }
    // For a rod, g = (0, 0, 1) gives a spread of 2 and a sum of 1, so the asphericity is 1.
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
    // Without atoms, every optional stays empty and shape stays "".
    if (atoms.empty()) return shape;
    measureSpans(atoms, shape);
    measureEnvelope(atoms, shape);
    weighMoments(atoms, shape);
    // The word depends on the atom count first, so one or two atoms get a word even when the
    // masses are unknown.
    shape.shape = shapeWord(atoms.size(), shape.npr1, shape.npr2);
    return shape;
}

std::string shapeWord(std::size_t atoms, std::optional<double> npr1, std::optional<double> npr2) {
    if (atoms == 1) return "atom";
    if (atoms == 2) return "rod";
    if (!npr1 || !npr2) return "";
    // These are barycentric weights of (NPR1, NPR2) in the triangle and they sum to 1; for
    // example, NPR1 0.2 and NPR2 0.9 give rod 0.7, disc 0.2 and sphere 0.1, so "rod".
    const std::array<std::pair<double, const char*>, 3> corners = {{
        {*npr2 - *npr1, "rod"},
        {2.0 * (1.0 - *npr2), "disc"},
        {*npr1 + *npr2 - 1.0, "sphere"},
    }};
    // Two weights reach 0.5 only when the third is 0; then the earlier corner in this list wins.
    for (const auto& [weight, word] : corners) {
        if (weight >= 0.5) return word;
    }
    return "intermediate";
}

std::array<std::optional<double>, descriptorCount> descriptorValues(const ShapeDescriptors& d) {
    // The order must match descriptorColumns entry by entry, since descriptorText picks decimals
    // by the same index.
    return {d.dimensions[0], d.dimensions[1], d.dimensions[2], d.minWidth,         d.minPore,
            d.volume,        d.npr1,          d.npr2,          d.radiusOfGyration, d.spans[0],
            d.spans[1],      d.spans[2],      d.box[0],        d.box[1],           d.box[2],
            d.inertia[0],    d.inertia[1],    d.inertia[2],    d.asphericity,      d.surfaceArea};
}

std::string descriptorText(std::size_t index, std::optional<double> value) {
    // Empty, infinite and NaN values all print as "".
    if (!value || !std::isfinite(*value)) return "";
    const int decimals = descriptorColumns[index].decimals;
    // snprintf truncates to the buffer, so the text holds at most 47 characters.
    char text[48];
    if (decimals > 0) {
        std::snprintf(text, sizeof text, "%.*f", decimals, *value);
    } else {
        // Columns with 0 decimals use %.6g, so 123456789 prints as "1.23457e+08".
        std::snprintf(text, sizeof text, "%.6g", *value);
    }
    return text;
}

}  // namespace molframe
