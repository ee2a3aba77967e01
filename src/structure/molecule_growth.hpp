// Growth of one molecule or network: from a seed image, every image bonded to one reached
// joins, at the lattice translation that puts it beside it.
#pragma once

#include <gemmi/symmetry.hpp>

#include <cstddef>
#include <map>
#include <vector>

#include "structure/cell_images.hpp"
#include "structure/disorder_alternatives.hpp"
#include "structure/growing_sites.hpp"
#include "structure/import_structure.hpp"

namespace molframe {

/// Where a piece of a negative disorder group lies in a molecule: the operation (its index)
/// and the lattice translation that take its sites there.
struct Placement {
    std::size_t operation = 0;
    Shift translation{};
    bool operator==(const Placement&) const = default;
};

/// What the growth knows of the images: which stand for atoms, and where each molecule has
/// put those it reached. Only the molecules' own images are searched around, one placement of
/// each molecule.
struct Growth {
    const CellGrid* grid = nullptr;  ///< the images that stand for atoms
    const std::vector<CellImage>* images = nullptr;
    const std::vector<GrowingSite>* sites = nullptr;
    const std::vector<gemmi::Op>* ops = nullptr;
    const Alternatives* alternatives = nullptr;
    double largestRadius = 0.0;
    std::vector<bool> distinct;            ///< the image stands for an atom, not left out
    std::vector<std::size_t> componentOf;  ///< noIndex until a growth reaches the image
    std::vector<Shift> offset;             ///< the image's place in its molecule: wrapped + offset
};

/// Images connected by bonds, each with the lattice translation that puts it beside the
/// others; a network when some image is reached at two translations.
struct Component {
    std::vector<std::size_t> images;  ///< the first is where the growth began
    bool network = false;
    std::vector<Shift> translations;  ///< independent lattice translations it reaches
    /// Where the pieces of negative disorder groups lie in it, by piece.
    std::map<std::size_t, std::vector<Placement>> placements;
};

/// Grows the connected images from the seed, breadth first: around each image reached, every
/// distinct image whose translate is bonded to it joins, at the translation that puts it there;
/// the images reached are marked in growth.componentOf with `number`. A site of a negative
/// disorder group joins in no placement of its piece that overlaps one the component holds.
Component growComponent(Growth& growth, std::size_t seed, std::size_t number,
                        const ImportStop& stop);

}  // namespace molframe
