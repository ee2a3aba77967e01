/*
 * Sorts the disordered growing sites into pieces and decides which pieces to keep. A union-find
 * joins sites of the same group that lie within bonding distance, and bonded pairs from different
 * groups are recorded as overlaps. Pieces are then numbered in site order, the site overlaps
 * become piece overlaps, and the pieces are ranked by mean occupancy. A greedy pass over that
 * ranking fills leftOut, which noteAlternatives reads afterwards.
 */
#include "structure/disorder_alternatives.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <set>
#include <utility>

#include "structure/molecules.hpp"

namespace molframe {

namespace {

// Finds the union-find root and halves the path on the way by pointing each visited entry at its
// grandparent; for parent {0,0,1,2}, rootOf(3) returns 0 and leaves parent {0,0,1,1}.
std::size_t rootOf(std::vector<std::size_t>& parent, std::size_t s) {
    while (parent[s] != s) {
        parent[s] = parent[parent[s]];
        s = parent[s];
    }
    return s;
}

}  // namespace

/// Splits the disorder groups into pieces, finds which pieces of different groups overlap
/// (under symmetry and lattice translations, among the images that stand for atoms) and keeps
/// them greedily by mean occupancy (ties: smaller |group|, then the first site earlier).
Alternatives chooseAlternatives(const CellGrid& grid, const std::vector<CellImage>& images,
                                const std::vector<GrowingSite>& sites,
                                const std::vector<bool>& distinct, double largestRadius,
                                const ImportStop& stop) {
    // Every site starts as its own root; only unions between sites of one group change this.
    std::vector<std::size_t> parent(sites.size());
    std::iota(parent.begin(), parent.end(), std::size_t{0});
    std::vector<std::pair<std::size_t, std::size_t>> overlapping;
    for (std::size_t i = 0; i < images.size(); ++i) {
        checkStop(stop, i);
        const GrowingSite& site = sites[images[i].site];
        // Images that do not stand for an atom and sites outside any group take no part in pieces
        // or overlaps.
        if (!distinct[i] || site.group.empty()) continue;
        const auto visit = [&](std::size_t j, const Shift&, double distanceSquared) {
            const std::size_t t = images[j].site;
            const GrowingSite& other = sites[t];
            // A site's own images are skipped, so a site is never joined to or overlapped with
            // itself.
            if (!distinct[j] || t == images[i].site || other.group.empty()) return;
            if (!withinBonding(site.radius, other.radius, distanceSquared)) return;
            if (other.group == site.group) {
                parent[rootOf(parent, images[i].site)] = rootOf(parent, t);
            } else {
                // A pair may be recorded more than once, from either image; the set below removes
                // the repeats.
                overlapping.push_back({images[i].site, t});
            }
        };
        // The reach is this site's radius plus the largest radius and the bond tolerance;
        // withinBonding then decides each pair found.
        forEachImageNear(grid, images[i].wrapped, site.radius + largestRadius + bondTolerance,
                         images.size(), visit);
    }

    Alternatives alternatives;
    // Sites outside groups keep noIndex and are never left out.
    alternatives.pieceOf.assign(sites.size(), noIndex);
    alternatives.leftOut.assign(sites.size(), false);
    std::vector<std::size_t> pieceOfRoot(sites.size(), noIndex);
    for (std::size_t s = 0; s < sites.size(); ++s) {
        if (sites[s].group.empty()) continue;
        const std::size_t root = rootOf(parent, s);
        if (pieceOfRoot[root] == noIndex) {
            pieceOfRoot[root] = alternatives.pieceSites.size();
            alternatives.pieceSites.emplace_back();
        }
        alternatives.pieceOf[s] = pieceOfRoot[root];
        alternatives.pieceSites[pieceOfRoot[root]].push_back(s);
    }
    const std::size_t pieces = alternatives.pieceSites.size();
    std::set<std::pair<std::size_t, std::size_t>> overlaps;
    // Both orders are inserted so that a lower_bound on {p, 0} finds every piece overlapping p.
    for (const auto& [s, t] : overlapping) {
        overlaps.insert({alternatives.pieceOf[s], alternatives.pieceOf[t]});
        overlaps.insert({alternatives.pieceOf[t], alternatives.pieceOf[s]});
    }
    std::vector<double> meanOccupancy(pieces, 0.0);
    for (std::size_t p = 0; p < pieces; ++p) {
        for (const std::size_t s : alternatives.pieceSites[p])
            meanOccupancy[p] += sites[s].occupancy;
        // Each piece holds at least its first site, so the division never sees zero.
        meanOccupancy[p] /= static_cast<double>(alternatives.pieceSites[p].size());
    }
    // Pieces are numbered in the order of their first sites: the number breaks the last tie.
    std::vector<std::size_t> order(pieces);
    std::iota(order.begin(), order.end(), std::size_t{0});
    // Occupancies within 1e-9 count as equal and the smaller group size wins; the stable sort
    // keeps piece order for the rest, so 0.5 against 0.5000000001 falls to group size.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t p, std::size_t q) {
        constexpr double sameOccupancy = 1e-9;
        if (std::abs(meanOccupancy[p] - meanOccupancy[q]) > sameOccupancy) {
            return meanOccupancy[p] > meanOccupancy[q];
        }
        return sites[alternatives.pieceSites[p].front()].groupSize <
               sites[alternatives.pieceSites[q].front()].groupSize;
    });
    std::vector<bool> kept(pieces, false);
    for (const std::size_t p : order) {
        bool overlapsKept = false;
        for (auto it = overlaps.lower_bound({p, 0}); it != overlaps.end() && it->first == p; ++it) {
            overlapsKept = overlapsKept || kept[it->second];
        }
        // Only kept pieces block: if A (0.6) overlaps B (0.4) and B overlaps C (0.3), A is kept, B
        // is left out and C is kept.
        kept[p] = !overlapsKept;
        if (overlapsKept) {
            for (const std::size_t s : alternatives.pieceSites[p]) alternatives.leftOut[s] = true;
        }
    }
    return alternatives;
}

/// Says in a note how many sites were left out as alternatives of disorder pieces kept.
void noteAlternatives(const Alternatives& alternatives, std::vector<std::string>& notes) {
    const auto count = static_cast<std::size_t>(
        std::count(alternatives.leftOut.begin(), alternatives.leftOut.end(), true));
    // No note is added when no site was left out.
    if (count == 0) return;
    notes.push_back(sitesText(count) + " left out as alternatives of the disorder parts kept");
}

}  // namespace molframe
