/*
 * Finds sites of different elements that stand at one place and share it by occupancy, and keeps
 * one site of each such group. findMixedSites first gathers candidate site pairs, in both orders,
 * from images already judged one atom and from present images that overlap. It then walks the
 * sites in siteRanking order, each site not yet left out claiming every partner ranked after it.
 * mixedSiteText turns a kept site and its sharedWith list into a note.
 */
#include "structure/mixed_sites.hpp"

#include <cstdio>
#include <set>
#include <utility>

#include "structure/atoms_at_one_place.hpp"
#include "structure/molecules.hpp"

namespace molframe {

namespace {

/// True when the two sites may be one atom of one element or the other.
bool mayShareOnePlace(const GrowingSite& site, const GrowingSite& other) {
    // Example: C1 at 0.75 and N1 at 0.25 qualify when either lacks a disorder group, since 1.00 is
    // not above wholeOccupancy; two sites at 0.6 each do not.
    return site.element != other.element && (site.group.empty() || other.group.empty()) &&
           site.occupancy + other.occupancy <= wholeOccupancy;
}

}  // namespace

MixedSites findMixedSites(const CellGrid& grid, const std::vector<CellImage>& images,
                          const std::vector<GrowingSite>& sites,
                          const std::vector<std::size_t>& sameAs, const std::vector<bool>& present,
                          double largestRadius, const ImportStop& stop) {
    // Storing both orders lets the second pass reach every partner of a site with one lower_bound,
    // and the set drops pairs found again from other images.
    std::set<std::pair<std::size_t, std::size_t>> pairs;
    const auto pair = [&](std::size_t s, std::size_t t) {
        if (s != t && mayShareOnePlace(sites[s], sites[t])) {
            pairs.insert({s, t});
            pairs.insert({t, s});
        }
    };
    for (std::size_t i = 0; i < images.size(); ++i) {
        checkStop(stop, i);
        // This pairing comes before the present test, so sites of images merged as one atom are
        // paired even when the image stands for no atom.
        pair(images[i].site, images[sameAs[i]].site);
        if (!present[i]) continue;
        const GrowingSite& site = sites[images[i].site];
        const auto visit = [&](std::size_t j, const Shift&, double distanceSquared) {
            if (!present[j]) return;
            const double limit = overlapFraction * (site.radius + sites[images[j].site].radius);
            if (distanceSquared < limit * limit) pair(images[i].site, images[j].site);
        };
        // largestRadius bounds every neighbour's radius, so the search reaches all candidates;
        // visit then applies each pair's own limit.
        forEachImageNear(grid, images[i].wrapped, overlapFraction * (site.radius + largestRadius),
                         images.size(), visit);
    }
    MixedSites mixed;
    mixed.leftOut.assign(sites.size(), false);
    mixed.sharedWith.resize(sites.size());
    const std::vector<std::size_t> ranking = siteRanking(sites);
    std::vector<std::size_t> rankOf(sites.size());
    for (std::size_t k = 0; k < ranking.size(); ++k) rankOf[ranking[k]] = k;
    for (const std::size_t s : ranking) {
        if (mixed.leftOut[s]) continue;
        for (auto it = pairs.lower_bound({s, 0}); it != pairs.end() && it->first == s; ++it) {
            const std::size_t t = it->second;
            // A partner ranked earlier is already left out here, since otherwise it would have
            // claimed this site first; a left-out partner is never claimed twice.
            if (rankOf[t] < rankOf[s] || mixed.leftOut[t]) continue;
            mixed.leftOut[t] = true;
            mixed.sharedWith[s].push_back(t);
        }
    }
    return mixed;
}

std::string mixedSiteText(const MixedSites& mixed, std::size_t kept,
                          const std::vector<GrowingSite>& sites,
                          const ImportedStructure& structure) {
    std::vector<std::size_t> members = {kept};
    members.insert(members.end(), mixed.sharedWith[kept].begin(), mixed.sharedWith[kept].end());
    std::string elements;
    std::string occupancies;
    for (std::size_t k = 0; k < members.size(); ++k) {
        const GrowingSite& site = sites[members[k]];
        // Three members read "C, N and O"; two read "C and N".
        const char* joint = k == 0 ? "" : (k + 1 == members.size() ? " and " : ", ");
        elements += joint + site.element;
        char occupancy[32];
        std::snprintf(occupancy, sizeof occupancy, " %.2f", site.occupancy);
        occupancies += (k == 0 ? "" : ", ") + structure.sites[site.site].label + occupancy;
    }
    return "mixed site of " + elements + " (" + occupancies + "): " + sites[kept].element + " kept";
}

}  // namespace molframe
