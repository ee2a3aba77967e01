// Where a grown molecule is put: beside its seed, moved so that most of its atoms are their
// sites unmoved, its atoms in order, with its formulae and closest alternative pair.
#pragma once

#include <gemmi/symmetry.hpp>
#include <gemmi/unitcell.hpp>

#include <cstddef>
#include <vector>

#include "structure/cell_images.hpp"
#include "structure/growing_sites.hpp"
#include "structure/molecule_growth.hpp"
#include "structure/molecules.hpp"

namespace molframe {

/// The molecule of a component: its images put beside the seed image where it is its site,
/// then the whole moved by the inverse of the operation that most of its atoms share, so that
/// as many atoms as can be are their sites unmoved. Atoms in the order of Molecule::atoms.
Molecule placeMolecule(const Component& component, std::size_t seed,
                       const std::vector<CellImage>& images, const std::vector<Shift>& offset,
                       const std::vector<GrowingSite>& sites, const std::vector<gemmi::Op>& ops,
                       const gemmi::UnitCell& cell);

}  // namespace molframe
