// Networks: connected sets of atoms that reach their own lattice translates, named by their
// formula unit and by how many directions they extend along.
#pragma once

#include <string>
#include <vector>

#include "structure/cell_images.hpp"
#include "structure/growing_sites.hpp"
#include "structure/molecule_growth.hpp"
#include "structure/molecules.hpp"

namespace molframe {

/// "chain", "layer" or "framework" for 1, 2 or 3 translations.
std::string networkKind(int translations);

/// The network of a component: the formula of its atoms in the cell divided by the greatest
/// common divisor of its element counts, and what it reaches, named from the seed's label.
Network networkOf(const Component& component, const std::vector<CellImage>& images,
                  const std::vector<GrowingSite>& sites, const std::string& seedLabel);

}  // namespace molframe
