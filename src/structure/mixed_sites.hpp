// Mixed sites: two sites of different elements at one place, whose occupancies add up to at
// most 1, of which the atom there is one or the other.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "structure/cell_images.hpp"
#include "structure/growing_sites.hpp"
#include "structure/import_structure.hpp"

namespace molframe {

/// The mixed sites of a structure, by growing site.
struct MixedSites {
    std::vector<bool> leftOut;  ///< the site of lower occupancy of a mixed site
    /// For each site kept, the sites of other elements left out at its place.
    std::vector<std::vector<std::size_t>> sharedWith;
};

/// Two sites of different elements, at least one outside the disorder groups, are a mixed site
/// when images of theirs lie closer than overlapFraction of the sum of their covalent radii
/// (or were found one atom: `sameAs`, sameAtoms) and their occupancies add up to at most
/// wholeOccupancy. Of each, the site ranked first by siteRanking is kept. Only images standing
/// for atoms (`present`) are compared.
MixedSites findMixedSites(const CellGrid& grid, const std::vector<CellImage>& images,
                          const std::vector<GrowingSite>& sites,
                          const std::vector<std::size_t>& sameAs, const std::vector<bool>& present,
                          double largestRadius, const ImportStop& stop);

/// "mixed site of C and N (C1 0.75, N1 0.25): C kept": the kept site and those of other
/// elements left out at its place, by label and occupancy.
std::string mixedSiteText(const MixedSites& mixed, std::size_t kept,
                          const std::vector<GrowingSite>& sites,
                          const ImportedStructure& structure);

}  // namespace molframe
