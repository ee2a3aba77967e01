/*
 * Finds, for each hydrogen or deuterium image, the atom it bonds to, and for any image the nearest
 * other atom, both by scanning grid neighbours through forEachImageNear. Both keep the smallest
 * squared distance seen and break ties toward the lower image number, so the result does not
 * depend on the order in which the grid visits images. Images closer than sameAtomDistance count
 * as the same atom and are passed over.
 */
#include "structure/hydrogen_parents.hpp"

#include <cmath>

#include "structure/molecules.hpp"

namespace molframe {

bool isHydrogen(const GrowingSite& site) {
    return site.element == "H" || site.element == "D";
}

std::vector<NearImage> hydrogenParents(const CellGrid& grid, const std::vector<CellImage>& images,
                                       const std::vector<GrowingSite>& sites,
                                       const std::vector<bool>& present, double largestRadius) {
    std::vector<NearImage> parents(images.size());
    // Squared distances are compared throughout, so the square root is taken only for the
    // neighbour that is kept.
    const double sameSquared = sameAtomDistance * sameAtomDistance;
    for (std::size_t i = 0; i < images.size(); ++i) {
        const GrowingSite& site = sites[images[i].site];
        if (!present[i] || !isHydrogen(site)) continue;
        NearImage& parent = parents[i];
        // closest is read only once a parent has been set, so its starting 0 never rejects a first
        // candidate.
        double closest = 0.0;
        const auto visit = [&](std::size_t j, const Shift& shift, double distanceSquared) {
            const GrowingSite& other = sites[images[j].site];
            if (!present[j] || isHydrogen(other) || distanceSquared <= sameSquared) return;
            if (!withinBonding(site.radius, other.radius, distanceSquared)) return;
            if (parent.image != noIndex &&
                (distanceSquared > closest || (distanceSquared == closest && j > parent.image))) {
                return;
            }
            parent = {j, shift, std::sqrt(distanceSquared)};
            closest = distanceSquared;
        };
        // The reach adds the largest covalent radius of any site and bondTolerance to this
        // hydrogen's radius, so the search covers the widest radius sum any partner could have.
        forEachImageNear(grid, images[i].wrapped, site.radius + largestRadius + bondTolerance,
                         images.size(), visit);
    }
    return parents;
}

NearImage nearestAtom(const CellGrid& grid, const std::vector<CellImage>& images,
                      const std::vector<bool>& present, std::size_t image, double reach) {
    NearImage nearest;
    double closest = 0.0;
    const double sameSquared = sameAtomDistance * sameAtomDistance;
    const auto visit = [&](std::size_t j, const Shift& shift, double distanceSquared) {
        if (!present[j] || distanceSquared <= sameSquared) return;
        if (nearest.image != noIndex &&
            (distanceSquared > closest || (distanceSquared == closest && j > nearest.image))) {
            return;
        }
        nearest = {j, shift, std::sqrt(distanceSquared)};
        closest = distanceSquared;
    };
    forEachImageNear(grid, images[image].wrapped, reach, images.size(), visit);
    return nearest;
}

}  // namespace molframe
