// Size and shape of a molecule from its atoms' coordinates in the principal frame: how long,
// wide and thick it is (spans and van der Waals box) and where it lies between rod, disc and
// sphere (principal moments of inertia and their normalised ratios), in double precision.
//
// The mass-weighted quantities follow RDKit's Descriptors3D (PMI1..3, NPR1, NPR2,
// RadiusOfGyration, Asphericity) as RDKit computes them, about the centre of mass. molframe's
// own tensor is another thing: the unweighted sum of x x^T about the unweighted centre, whose
// eigenvalues are the squares of the extents.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace molframe {

/// One atom that enters the descriptors.
struct ShapeAtom {
    std::array<double, 3> position{};  ///< along VL, VS, VV in Å
    std::optional<double> mass;        ///< atomic mass in u; none for an unknown element
    std::optional<double> vdwRadius;   ///< van der Waals radius in Å; none for an unknown element
};

/// The descriptors of a set of atoms; a value that cannot be had is empty.
struct ShapeDescriptors {
    /// length >= width >= thickness: the widths of the van der Waals envelope along VL, VS, VV
    /// (the box), sorted by size (Å); none when an atom's radius is unknown.
    std::array<std::optional<double>, 3> dimensions;
    /// The axis of each dimension: 0 for VL, 1 for VS, 2 for VV (ties keep the axes' order).
    std::array<std::size_t, 3> dimensionAxes = {0, 1, 2};
    /// The smallest width of the envelope over all directions (Å).
    std::optional<double> minWidth;
    /// The smallest diameter, over all directions, of the circle around the envelope's
    /// projection (Å): the narrowest cylinder the molecule passes end on.
    std::optional<double> minPore;
    /// The volume (Å^3) and surface area (Å^2) of the union of the van der Waals spheres.
    std::optional<double> volume;
    std::optional<double> surfaceArea;
    /// max - min of the coordinates along VL, VS, VV (Å); none without atoms.
    std::array<std::optional<double>, 3> spans;
    /// Where the spans begin and end along each axis (min, max; zeros without atoms).
    std::array<std::array<double, 2>, 3> spanEnds{};
    /// Where the box begins and ends along each axis: min(x - r) and max(x + r) over the atoms.
    std::array<std::optional<std::array<double, 2>>, 3> boxEnds;
    /// The widths of the van der Waals envelope along VL, VS, VV, max(x + r) - min(x - r) over
    /// the atoms: the molecule's box in its frame (Å); none when an atom's radius is unknown.
    std::array<std::optional<double>, 3> box;
    /// sqrt(sum m r^2 / sum m) about the centre of mass (Å).
    std::optional<double> radiusOfGyration;
    /// Principal moments of inertia, eigenvalues of sum m (r^2 1 - r r^T) about the centre of
    /// mass, smallest first (u Å^2).
    std::array<std::optional<double>, 3> inertia;
    /// I1 / I3 and I2 / I3: rod (0, 1), disc (0.5, 0.5), sphere (1, 1); none when I3 is 0.
    std::optional<double> npr1;
    std::optional<double> npr2;
    /// ((g3 - g2)^2 + (g3 - g1)^2 + (g2 - g1)^2) / (2 (g1 + g2 + g3)^2) of the eigenvalues g of
    /// the gyration tensor sum m r r^T: 0 for a sphere, 0.25 for a disc, 1 for a rod.
    std::optional<double> asphericity;
    /// The shape in a word (shapeWord); "" when it cannot be had.
    std::string shape;
};

/// The descriptors of the atoms. The mass-weighted ones need every atom's mass and are empty
/// when one is unknown; the envelope's need every radius; all are empty for no atoms.
ShapeDescriptors shapeDescriptors(std::span<const ShapeAtom> atoms);

/// The shape of `atoms` atoms in a word: "atom" for one, "rod" for two; else from where NPR1,
/// NPR2 lie in the triangle rod (0, 1), disc (0.5, 0.5), sphere (1, 1): as a mix of the
/// corners, rod NPR2 - NPR1, disc 2 (1 - NPR2), sphere NPR1 + NPR2 - 1, the corner of weight
/// 1/2 or more ("rod", "disc", "sphere"), or "intermediate" in the middle triangle where none
/// has it. "" without the ratios.
std::string shapeWord(std::size_t atoms, std::optional<double> npr1, std::optional<double> npr2);

/// A descriptor's column: its name in tables and dictionaries, its unit, and the decimals its
/// text has (0: six significant digits).
struct DescriptorColumn {
    std::string_view name;
    std::string_view unit;
    int decimals = 0;
};

/// How many numbers descriptorValues gives.
inline constexpr std::size_t descriptorCount = 20;

/// The descriptors' columns, the chemist's first.
inline constexpr std::array<DescriptorColumn, descriptorCount> descriptorColumns = {{
    {"length", "Å", 4},   {"width", "Å", 4},    {"thickness", "Å", 4},  {"min_width", "Å", 4},
    {"min_pore", "Å", 4}, {"volume", "Å^3", 3}, {"NPR1", "", 0},        {"NPR2", "", 0},
    {"Rg", "Å", 4},       {"span_VL", "Å", 4},  {"span_VS", "Å", 4},    {"span_VV", "Å", 4},
    {"box_VL", "Å", 4},   {"box_VS", "Å", 4},   {"box_VV", "Å", 4},     {"PMI1", "u Å^2", 0},
    {"PMI2", "u Å^2", 0}, {"PMI3", "u Å^2", 0}, {"asphericity", "", 0}, {"surface_area", "Å^2", 3},
}};

/// The descriptors in the order of descriptorColumns.
std::array<std::optional<double>, descriptorCount> descriptorValues(
    const ShapeDescriptors& descriptors);

/// A descriptor as text, with the decimals of its column ("12.3456", "1234.567") or six
/// significant digits ("1234.57", "0.0123457"); "" when it is empty.
std::string descriptorText(std::size_t index, std::optional<double> value);

/// The names of the axes VL, VS, VV, by number from 0.
inline constexpr std::array<std::string_view, 3> axisNames = {"VL", "VS", "VV"};

}  // namespace molframe
