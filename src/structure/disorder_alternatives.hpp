// Alternatives of disorder groups: each group split into pieces bonded among themselves, pieces
// of different groups that overlap decided by occupancy.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "structure/cell_images.hpp"
#include "structure/growing_sites.hpp"
#include "structure/import_structure.hpp"

namespace molframe {

/// The disorder pieces of the growing sites and the sites left out as alternatives.
struct Alternatives {
    std::vector<std::size_t> pieceOf;  ///< per growing site: its piece; noIndex outside groups
    std::vector<std::vector<std::size_t>> pieceSites;  ///< the growing sites of each piece
    std::vector<bool> leftOut;                         ///< per growing site
};

/// Splits the disorder groups into pieces, finds which pieces of different groups overlap
/// (an atom of one within bonding distance of an atom of the other, under symmetry and lattice
/// translations, among the images that stand for atoms) and keeps them greedily by mean
/// occupancy (ties: smaller |group|, then the first site earlier), each unless it overlaps a
/// piece kept already.
Alternatives chooseAlternatives(const CellGrid& grid, const std::vector<CellImage>& images,
                                const std::vector<GrowingSite>& sites,
                                const std::vector<bool>& distinct, double largestRadius,
                                const ImportStop& stop);

/// Says in a note how many sites were left out as alternatives of disorder pieces kept.
void noteAlternatives(const Alternatives& alternatives, std::vector<std::string>& notes);

}  // namespace molframe
