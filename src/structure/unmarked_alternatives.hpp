// Alternatives the file does not mark with disorder groups, decided by the occupancies: more
// hydrogens on one parent atom than their occupancies hold, and symmetry images of one site of
// partial occupancy that cannot all be there.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "structure/cell_images.hpp"
#include "structure/growing_sites.hpp"
#include "structure/import_structure.hpp"

namespace molframe {

/// The images left out as alternatives, and what each image kept stands for.
struct UnmarkedAlternatives {
    std::vector<bool> leftOut;  ///< per image
    /// Per image: its site's occupancy; for an image kept among alternatives, the occupancies of
    /// all of them shared among those kept (six H of 0.5 on one carbon, three kept: 1 each).
    std::vector<double> weight;
    /// The same from the occupancy of its site's place (GrowingSite::placeOccupancy): what the
    /// choices are made by.
    std::vector<double> placeWeight;
};

/// A place of at least this occupancy is always taken: files round their occupancies.
inline constexpr double wholePlace = 0.999;

/// Alternatives among the present images (`present`, per image) of sites without a disorder
/// group, in this order, their place weights (GrowingSite::placeOccupancy, until an image
/// stands for others) deciding: a site sharing its place with sites left out (a mixed site of
/// a mineral) is partial only when their occupancies together are.
/// - Atoms other than hydrogen: the images of one site of partial occupancy that lie within
///   bonding distance of each other, linked where two weights add up to at most
///   wholeOccupancy, weights adding up to w: round(w), at least 1, are kept, in the order of
///   the operations; then the images of one such site bonded to one atom of weight q, none
///   of weight above wholeOccupancy * q / 2, weights adding up to w: round(w / q), at least 1,
///   are kept, the image by the atom's own operation first, then in the order of the
///   operations.
/// - Hydrogens go with their parent atoms (hydrogenParents): left out with them, their weights
///   multiplied as the parent's.
/// - The hydrogens bonded to one parent atom, when there are more of them than n = round(sum
///   of their weights / the parent's weight), at least 1: the n of highest occupancy are kept,
///   ties for the image by the parent's own operation, then in the order of the file (files
///   list one orientation's hydrogens together), then of the operations.
/// - Hydrogens: the images of one partial site within bonding distance of each other, as for
///   the other elements.
UnmarkedAlternatives chooseUnmarkedAlternatives(const CellGrid& grid,
                                                const std::vector<CellImage>& images,
                                                const std::vector<GrowingSite>& sites,
                                                const std::vector<bool>& present,
                                                double largestRadius, const ImportStop& stop);

/// Names in notes the sites left out, and the sites of which some images are left out, as
/// alternatives the file does not mark, among the present images.
void noteUnmarkedAlternatives(const UnmarkedAlternatives& alternatives,
                              const std::vector<CellImage>& images,
                              const std::vector<GrowingSite>& sites,
                              const std::vector<bool>& present, const ImportedStructure& structure,
                              std::vector<std::string>& notes);

}  // namespace molframe
