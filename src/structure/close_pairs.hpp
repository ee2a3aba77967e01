// Close pairs: atoms of one molecule nearer than any bond, alternative positions left together.
#pragma once

#include <gemmi/unitcell.hpp>

#include <optional>
#include <string>
#include <vector>

#include "structure/import_structure.hpp"
#include "structure/molecules.hpp"

namespace molframe {

/// The closest pair of the atoms (Cartesian positions, covalent radii) closer than
/// overlapFraction of the sum of their radii: each atom is compared with those in the bins
/// around it, the bins as wide as the farthest such distance.
std::optional<ClosePair> closestPair(const std::vector<gemmi::Position>& positions,
                                     const std::vector<double>& radii);

/// "C1 and C1 (-x+1,-y,-z) are 0.42 A apart, closer than 0.6 times the sum of their covalent
/// radii (0.92 A)": the pair named by the labels of their sites, an atom that is not its site
/// unmoved with the operation that puts it there.
std::string closePairText(const ImportedStructure& structure, const Molecule& molecule,
                          const ClosePair& pair);

}  // namespace molframe
