// The size and shape of a molecule given by its atoms' type symbols and molecular coordinates,
// with the masses and van der Waals radii of gemmi's element table.
#pragma once

#include <array>
#include <span>
#include <string>
#include <vector>

#include "shape/shape_descriptors.hpp"

namespace molframe {

/// The descriptors of the selected atoms (the atoms of the moment tensor): each type symbol
/// names its element as molframe-import reads it ("Cl1-" gives Cl, "D" deuterium); masses are
/// gemmi's standard atomic weights, radii gemmi's van der Waals radii (Bondi's for the main
/// group elements). A type symbol that names no element leaves its mass and radius unknown.
ShapeDescriptors moleculeShape(std::span<const std::string> typeSymbols,
                               std::span<const std::array<double, 3>> positions,
                               const std::vector<bool>& selected);

}  // namespace molframe
