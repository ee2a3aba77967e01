// Images that are one atom: a site on a special position and its images, and sites the file
// gives at one place (a mixed site), of which one stands for the atom.
#pragma once

#include <gemmi/unitcell.hpp>

#include <cstddef>
#include <string>
#include <vector>

#include "structure/cell_images.hpp"
#include "structure/growing_sites.hpp"
#include "structure/import_structure.hpp"

namespace molframe {

/// The sites in the order in which sites given at one place are decided: highest occupancy
/// first, sites of equal occupancy in the order of the file.
std::vector<std::size_t> siteRanking(const std::vector<GrowingSite>& sites);

/// For each image, the image it is one atom with (within sameAtomDistance): the first image,
/// in the order of the ranking of their sites and then of the operations, that stands for
/// itself; else the image itself. O(N) for N images.
std::vector<std::size_t> sameAtoms(const gemmi::UnitCell& cell,
                                   const std::vector<CellImage>& images,
                                   const std::vector<std::size_t>& ranking,
                                   std::size_t operationCount, const ImportStop& stop);

/// Sites with an image at the place of an image of a site ranked before them (two sites given
/// at one place), by the atoms of their images.
std::vector<bool> sitesAtPlacesOfOthers(const std::vector<CellImage>& images,
                                        const std::vector<std::size_t>& sameAs,
                                        std::size_t siteCount);

/// Names in a note the sites left out for sharing their place with a site ranked before them.
void noteSitesAtPlacesOfOthers(const std::vector<bool>& atPlaceOfAnother,
                               const std::vector<GrowingSite>& sites,
                               const ImportedStructure& structure, std::vector<std::string>& notes);

/// True for each image that stands for an atom: it is no other image's atom, and its site is
/// at no earlier site's place.
std::vector<bool> distinctImages(const std::vector<CellImage>& images,
                                 const std::vector<std::size_t>& sameAs,
                                 const std::vector<bool>& atPlaceOfAnother);

}  // namespace molframe
