// The atoms hydrogens are bonded to: the nearest atom of another element within bonding
// distance of each hydrogen, and the nearest atom of all to a hydrogen bonded to none.
#pragma once

#include <cstddef>
#include <vector>

#include "structure/cell_images.hpp"
#include "structure/growing_sites.hpp"

namespace molframe {

/// True for hydrogen and deuterium.
bool isHydrogen(const GrowingSite& site);

/// An image near another: which one, at which lattice translation, how far (Angstrom).
struct NearImage {
    std::size_t image = noIndex;  ///< noIndex when there is none
    Shift shift{};                ///< the near atom is that image's wrapped place + shift
    double distance = 0.0;
};

/// For each image standing for an atom (`present`) that is a hydrogen: the nearest present
/// image of an atom other than hydrogen within bonding distance of it (its parent); none for
/// every other image and for a hydrogen bonded to no such atom. Ties: the lower image number.
std::vector<NearImage> hydrogenParents(const CellGrid& grid, const std::vector<CellImage>& images,
                                       const std::vector<GrowingSite>& sites,
                                       const std::vector<bool>& present, double largestRadius);

/// The nearest present image to the image, farther than sameAtomDistance, within `reach`
/// Angstrom (its own translates included; ties: the lower image number); none when no atom is
/// that near.
NearImage nearestAtom(const CellGrid& grid, const std::vector<CellImage>& images,
                      const std::vector<bool>& present, std::size_t image, double reach);

}  // namespace molframe
