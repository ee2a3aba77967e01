#include "structure/unmarked_alternatives.hpp"

#include <algorithm>
#include <cmath>
#include <map>
#include <numeric>
#include <tuple>

#include "structure/hydrogen_parents.hpp"
#include "structure/molecules.hpp"

namespace molframe {

namespace {

/// A site of partial occupancy outside the disorder groups: its images may be alternatives of
/// each other that the file does not mark.
bool isUnmarkedPartial(const GrowingSite& site) {
    return site.group.empty() && site.placeOccupancy < wholePlace;
}

/// How many of k alternatives whose occupancies add up to `total` are kept: round(total /
/// whole), at least 1, where `whole` is the occupancy of one atom there (that of the parent).
std::size_t keptCount(double total, double whole) {
    const double count = std::round(total / whole);
    return count < 1.0 ? 1 : static_cast<std::size_t>(count);
}

/// Keeps the first `kept` of the images (in the order given) and leaves out the others; the
/// kept ones share the weights of all.
void keepFirst(const std::vector<std::size_t>& ordered, std::size_t kept,
               UnmarkedAlternatives& alternatives) {
    double total = 0.0;
    double placeTotal = 0.0;
    for (const std::size_t i : ordered) {
        total += alternatives.weight[i];
        placeTotal += alternatives.placeWeight[i];
    }
    for (std::size_t k = 0; k < ordered.size(); ++k) {
        if (k < kept) {
            alternatives.weight[ordered[k]] = total / static_cast<double>(kept);
            alternatives.placeWeight[ordered[k]] = placeTotal / static_cast<double>(kept);
        } else {
            alternatives.leftOut[ordered[k]] = true;
        }
    }
}

/// The place weights of the images added up.
double totalWeight(const std::vector<std::size_t>& members,
                   const UnmarkedAlternatives& alternatives) {
    double total = 0.0;
    for (const std::size_t i : members) total += alternatives.placeWeight[i];
    return total;
}

/// Hydrogens go with their parent atoms: left out with a parent left out, standing for as
/// many as a parent kept stands for.
void hydrogensWithTheirParents(const std::vector<NearImage>& parents,
                               const std::vector<CellImage>& images,
                               const std::vector<GrowingSite>& sites,
                               UnmarkedAlternatives& alternatives) {
    for (std::size_t h = 0; h < images.size(); ++h) {
        const std::size_t parent = parents[h].image;
        if (parent == noIndex) continue;
        if (alternatives.leftOut[parent]) {
            alternatives.leftOut[h] = true;
            continue;
        }
        const double occupancy = sites[images[parent].site].placeOccupancy;
        if (!(occupancy > 0.0)) continue;
        const double factor = alternatives.placeWeight[parent] / occupancy;
        alternatives.weight[h] *= factor;
        alternatives.placeWeight[h] *= factor;
    }
}

/// The hydrogens outside the disorder groups on each parent atom beyond what their weights,
/// divided by the parent's, hold.
void hydrogensOnOneParent(const std::vector<NearImage>& parents,
                          const std::vector<CellImage>& images,
                          const std::vector<GrowingSite>& sites,
                          UnmarkedAlternatives& alternatives) {
    std::map<std::size_t, std::vector<std::size_t>> hydrogensOf;
    for (std::size_t h = 0; h < images.size(); ++h) {
        if (parents[h].image == noIndex || alternatives.leftOut[h]) continue;
        if (!sites[images[h].site].group.empty()) continue;
        hydrogensOf[parents[h].image].push_back(h);
    }
    for (auto& [parent, hydrogens] : hydrogensOf) {
        // An occupancy above 1 is a slip of the file: one atom is there at most.
        const double parentWeight = std::min(alternatives.placeWeight[parent], 1.0);
        if (hydrogens.size() < 2 || !(parentWeight > 0.0)) continue;
        const std::size_t kept = keptCount(totalWeight(hydrogens, alternatives), parentWeight);
        if (kept >= hydrogens.size()) continue;
        const std::size_t parentOperation = images[parent].operation;
        const auto rank = [&](std::size_t h) {
            const CellImage& image = images[h];
            return std::make_tuple(-sites[image.site].occupancy, image.operation != parentOperation,
                                   image.site, image.operation);
        };
        std::stable_sort(hydrogens.begin(), hydrogens.end(),
                         [&](std::size_t p, std::size_t q) { return rank(p) < rank(q); });
        keepFirst(hydrogens, kept, alternatives);
    }
}

std::size_t rootOf(std::vector<std::size_t>& parent, std::size_t s) {
    while (parent[s] != s) {
        parent[s] = parent[parent[s]];
        s = parent[s];
    }
    return s;
}

/// The images of one partial site (hydrogens, or atoms of other elements) within bonding
/// distance of each other, and, of other elements, the images of one partial site bonded to
/// one atom, beyond what their weights hold.
void imagesOfOneSite(const CellGrid& grid, const std::vector<CellImage>& images,
                     const std::vector<GrowingSite>& sites, const std::vector<bool>& present,
                     bool hydrogens, double largestRadius, const ImportStop& stop,
                     UnmarkedAlternatives& alternatives) {
    const auto here = [&](std::size_t i) { return present[i] && !alternatives.leftOut[i]; };
    const auto considered = [&](std::size_t i) {
        const GrowingSite& site = sites[images[i].site];
        return here(i) && isUnmarkedPartial(site) && isHydrogen(site) == hydrogens;
    };
    const double sameSquared = sameAtomDistance * sameAtomDistance;
    // Images of one site linked by bonding distances: one set each.
    std::vector<std::size_t> linked(images.size());
    std::iota(linked.begin(), linked.end(), std::size_t{0});
    // The images of each partial site bonded to each atom.
    std::map<std::size_t, std::map<std::size_t, std::vector<std::size_t>>> bondedTo;
    for (std::size_t i = 0; i < images.size(); ++i) {
        checkStop(stop, i);
        if (!considered(i)) continue;
        const GrowingSite& site = sites[images[i].site];
        const auto visit = [&](std::size_t j, const Shift&, double distanceSquared) {
            if (!here(j) || j == i || distanceSquared <= sameSquared) return;
            const GrowingSite& other = sites[images[j].site];
            if (!withinBonding(site.radius, other.radius, distanceSquared)) return;
            if (images[j].site == images[i].site) {
                // Two images of a place taken more than half of the time are both there.
                if (alternatives.placeWeight[i] + alternatives.placeWeight[j] <= wholeOccupancy) {
                    linked[rootOf(linked, i)] = rootOf(linked, j);
                }
            } else if (!hydrogens) {
                bondedTo[j][images[i].site].push_back(i);
            }
        };
        forEachImageNear(grid, images[i].wrapped, site.radius + largestRadius + bondTolerance,
                         images.size(), visit);
    }
    std::map<std::size_t, std::vector<std::size_t>> linkedSets;
    for (std::size_t i = 0; i < images.size(); ++i) {
        if (considered(i)) linkedSets[rootOf(linked, i)].push_back(i);
    }
    for (const auto& [root, members] : linkedSets) {
        if (members.size() < 2) continue;
        const std::size_t kept = keptCount(totalWeight(members, alternatives), 1.0);
        if (kept < members.size()) keepFirst(members, kept, alternatives);
    }
    for (const auto& [atom, bySite] : bondedTo) {
        const double atomWeight = std::min(alternatives.placeWeight[atom], 1.0);
        if (!here(atom) || !(atomWeight > 0.0)) continue;
        for (const auto& [site, bonded] : bySite) {
            std::vector<std::size_t> ordered;
            for (const std::size_t i : bonded) {
                if (here(i) && std::find(ordered.begin(), ordered.end(), i) == ordered.end()) {
                    ordered.push_back(i);
                }
            }
            if (ordered.size() < 2) continue;
            // Two images each taken more than half as often as the atom are both there.
            double most = 0.0;
            for (const std::size_t i : ordered) {
                most = std::max(most, alternatives.placeWeight[i]);
            }
            if (2.0 * most > wholeOccupancy * atomWeight) continue;
            const std::size_t kept = keptCount(totalWeight(ordered, alternatives), atomWeight);
            if (kept >= ordered.size()) continue;
            const std::size_t atomOperation = images[atom].operation;
            std::stable_sort(ordered.begin(), ordered.end(), [&](std::size_t p, std::size_t q) {
                return std::make_pair(images[p].operation != atomOperation, images[p].operation) <
                       std::make_pair(images[q].operation != atomOperation, images[q].operation);
            });
            keepFirst(ordered, kept, alternatives);
        }
    }
}

}  // namespace

UnmarkedAlternatives chooseUnmarkedAlternatives(const CellGrid& grid,
                                                const std::vector<CellImage>& images,
                                                const std::vector<GrowingSite>& sites,
                                                const std::vector<bool>& present,
                                                double largestRadius, const ImportStop& stop) {
    UnmarkedAlternatives alternatives;
    alternatives.leftOut.assign(images.size(), false);
    alternatives.weight.resize(images.size());
    alternatives.placeWeight.resize(images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        alternatives.weight[i] = sites[images[i].site].occupancy;
        alternatives.placeWeight[i] = sites[images[i].site].placeOccupancy;
    }
    const std::vector<NearImage> parents =
        hydrogenParents(grid, images, sites, present, largestRadius);
    imagesOfOneSite(grid, images, sites, present, false, largestRadius, stop, alternatives);
    hydrogensWithTheirParents(parents, images, sites, alternatives);
    hydrogensOnOneParent(parents, images, sites, alternatives);
    imagesOfOneSite(grid, images, sites, present, true, largestRadius, stop, alternatives);
    return alternatives;
}

void noteUnmarkedAlternatives(const UnmarkedAlternatives& alternatives,
                              const std::vector<CellImage>& images,
                              const std::vector<GrowingSite>& sites,
                              const std::vector<bool>& present, const ImportedStructure& structure,
                              std::vector<std::string>& notes) {
    std::vector<std::size_t> leftOutImages(sites.size(), 0);
    std::vector<std::size_t> presentImages(sites.size(), 0);
    for (std::size_t i = 0; i < images.size(); ++i) {
        if (!present[i]) continue;
        ++presentImages[images[i].site];
        if (alternatives.leftOut[i]) ++leftOutImages[images[i].site];
    }
    std::vector<std::string> whole;
    std::vector<std::string> partly;
    for (std::size_t s = 0; s < sites.size(); ++s) {
        if (leftOutImages[s] == 0) continue;
        const std::string& label = structure.sites[sites[s].site].label;
        (leftOutImages[s] == presentImages[s] ? whole : partly).push_back(label);
    }
    if (!whole.empty()) {
        notes.push_back(sitesText(whole.size()) +
                        " left out as alternatives the file does not mark (more atoms on one "
                        "parent atom than their occupancies hold):" +
                        namesOf(whole));
    }
    if (!partly.empty()) {
        notes.push_back("images of " + sitesText(partly.size()) +
                        " left out as alternatives of their other images (more than their "
                        "occupancies hold at one place or on one atom):" +
                        namesOf(partly));
    }
}

}  // namespace molframe
