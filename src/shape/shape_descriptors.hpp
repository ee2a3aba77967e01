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
    /// max - min of the coordinates along VL, VS, VV (Å); none without atoms.
    std::array<std::optional<double>, 3> spans;
    /// Where the spans begin and end along each axis (min, max; zeros without atoms).
    std::array<std::array<double, 2>, 3> spanEnds{};
    /// Where the box begins and ends along each axis: the spans' ends moved out by the radii.
    std::array<std::optional<std::array<double, 2>>, 3> boxEnds;
    /// The spans plus the van der Waals radii of the atom at each end (the first of equal
    /// ones): the molecule's outer dimensions (Å); none when an end atom's radius is unknown.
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
};

/// The descriptors of the atoms. The mass-weighted ones need every atom's mass and are empty
/// when one is unknown; all are empty for no atoms.
ShapeDescriptors shapeDescriptors(std::span<const ShapeAtom> atoms);

/// How many numbers descriptorValues gives.
inline constexpr std::size_t descriptorCount = 13;

/// The names of the descriptors as tables and dictionaries give them.
inline constexpr std::array<std::string_view, descriptorCount> descriptorNames = {
    "span_VL", "span_VS", "span_VV", "box_VL", "box_VS", "box_VV",     "Rg",
    "PMI1",    "PMI2",    "PMI3",    "NPR1",   "NPR2",   "asphericity"};

/// Where NPR1 and NPR2 are among them.
inline constexpr std::size_t npr1Index = 10;
inline constexpr std::size_t npr2Index = 11;
static_assert(descriptorNames[npr1Index] == "NPR1" && descriptorNames[npr2Index] == "NPR2");

/// The descriptors in the order of descriptorNames.
std::array<std::optional<double>, descriptorCount> descriptorValues(
    const ShapeDescriptors& descriptors);

/// A descriptor as text: lengths (spans, box, Rg) with four decimals ("12.3456"), the others
/// with six significant digits ("1234.57", "0.0123457"); "" when it is empty.
std::string descriptorText(std::size_t index, std::optional<double> value);

}  // namespace molframe
