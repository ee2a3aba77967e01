#include "prep/type_grouping.hpp"

#include <algorithm>
#include <vector>

namespace molframe {

namespace {

/// Numbers the type symbols: a site takes the group of the first earlier site with the same
/// symbol, or the next free number. Each site is compared with the first site of every group
/// so far. Returns the number of groups.
int32_t numberTypeGroups(SiteTable& sites, int32_t siteCount) {
    std::vector<int32_t> firstSite;  // of group g at g - 1
    for (int32_t i = 0; i < siteCount; ++i) {
        int32_t group = 0;
        for (std::size_t g = 0; g < firstSite.size() && group == 0; ++g) {
            if (sites.typeSymbol[firstSite[g]] == sites.typeSymbol[i]) group = int32_t(g) + 1;
        }
        if (group == 0) {
            firstSite.push_back(i);
            group = int32_t(firstSite.size());
        }
        sites.group[i] = group;
    }
    // An empty table has one group, of no sites.
    return firstSite.empty() ? 1 : int32_t(firstSite.size());
}

void copySite(const SiteTable& from, int32_t source, SiteTable& to, int32_t target) {
    to.label[target] = from.label[source];
    to.typeSymbol[target] = from.typeSymbol[source];
    to.fractX[target] = from.fractX[source];
    to.fractY[target] = from.fractY[source];
    to.fractZ[target] = from.fractZ[source];
    to.group[target] = from.group[source];
}

}  // namespace

void groupSitesByType(RunData& run) {
    GroupTally& groups = run.groups;
    groups.groupCount = numberTypeGroups(run.sites, run.siteCount);
    growTable(run.orderedSites, run.siteCount);
    growTable(groups, groups.groupCount);
    // A stable counting sort by group: the sizes, where each group's block begins, then the
    // sites in file order into their blocks.
    std::fill_n(groups.groupSize.begin(), groups.groupCount, 0);
    for (int32_t j = 0; j < run.siteCount; ++j) ++groups.groupSize[run.sites.group[j] - 1];
    std::vector<int32_t> next(std::size_t(groups.groupCount), 0);
    for (int32_t g = 1; g < groups.groupCount; ++g) {
        next[g] = next[g - 1] + groups.groupSize[g - 1];
    }
    for (int32_t j = 0; j < run.siteCount; ++j) {
        copySite(run.sites, j, run.orderedSites, next[run.sites.group[j] - 1]++);
    }
}

}  // namespace molframe
