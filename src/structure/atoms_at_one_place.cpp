#include "structure/atoms_at_one_place.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <unordered_map>
#include <utility>

#include "structure/molecules.hpp"

namespace molframe {

namespace {

/// The images that stand for atoms, by their numbers in the order they were found, in bins of the
/// cell about sameAtomDistance wide, kept by their bin numbers. Two such images are more than
/// sameAtomDistance apart, so a bin holds a few at most, however many sites are given at one
/// place: finding the atom of each image is O(N) for N images.
class AtomPlaces {
  public:
    explicit AtomPlaces(const gemmi::UnitCell& cell) : cell_(cell) {
        heights_ = {1.0 / cell.ar, 1.0 / cell.br, 1.0 / cell.cr};
        for (std::size_t axis = 0; axis < 3; ++axis) {
            const double fit = std::floor(heights_[axis] / sameAtomDistance);
            bins_[axis] = static_cast<int64_t>(std::clamp(fit, 1.0, double{mostBins}));
        }
    }

    /// The lowest number of an image standing for an atom that lies within sameAtomDistance
    /// of the point (any translate of it), or `none`.
    std::size_t lowestNear(const gemmi::Fractional& point) const {
        std::size_t lowest = none;
        std::array<int64_t, 3> from{};
        std::array<int64_t, 3> to{};
        for (std::size_t axis = 0; axis < 3; ++axis) {
            const double fract = point.at(static_cast<int>(axis));
            const double span = sameAtomDistance / heights_[axis];
            from[axis] = static_cast<int64_t>(std::floor((fract - span) * bins_[axis]));
            to[axis] = static_cast<int64_t>(std::floor((fract + span) * bins_[axis]));
        }
        const double reachSquared = sameAtomDistance * sameAtomDistance;
        for (int64_t na = from[0]; na <= to[0]; ++na) {
            for (int64_t nb = from[1]; nb <= to[1]; ++nb) {
                for (int64_t nc = from[2]; nc <= to[2]; ++nc) {
                    const std::array<int64_t, 3> shift = {floorDivide(na, bins_[0]),
                                                          floorDivide(nb, bins_[1]),
                                                          floorDivide(nc, bins_[2])};
                    const auto found =
                        members_.find(keyOf({na - shift[0] * bins_[0], nb - shift[1] * bins_[1],
                                             nc - shift[2] * bins_[2]}));
                    if (found == members_.end()) continue;
                    for (const auto& [image, place] : found->second) {
                        if (image >= lowest) continue;
                        const gemmi::Fractional delta(
                            place.x + static_cast<double>(shift[0]) - point.x,
                            place.y + static_cast<double>(shift[1]) - point.y,
                            place.z + static_cast<double>(shift[2]) - point.z);
                        if (cell_.orthogonalize_difference(delta).length_sq() <= reachSquared) {
                            lowest = image;
                        }
                    }
                }
            }
        }
        return lowest;
    }

    /// Keeps the image (its number), at its place within the cell, as one that stands for an
    /// atom.
    void add(std::size_t image, const gemmi::Fractional& place) {
        std::array<int64_t, 3> bin{};
        for (std::size_t axis = 0; axis < 3; ++axis) {
            const double scaled = place.at(static_cast<int>(axis)) * bins_[axis];
            bin[axis] =
                std::clamp(static_cast<int64_t>(std::floor(scaled)), int64_t{0}, bins_[axis] - 1);
        }
        members_[keyOf(bin)].push_back({image, place});
    }

    static constexpr std::size_t none = static_cast<std::size_t>(-1);

  private:
    /// Most bins along one axis: 2^20, so that a bin's three numbers fit in one key.
    static constexpr int64_t mostBins = int64_t{1} << 20;

    static int64_t floorDivide(int64_t n, int64_t d) {
        return n >= 0 ? n / d : -((-n + d - 1) / d);
    }

    uint64_t keyOf(const std::array<int64_t, 3>& bin) const {
        return (static_cast<uint64_t>(bin[0]) * static_cast<uint64_t>(bins_[1]) +
                static_cast<uint64_t>(bin[1])) *
                   static_cast<uint64_t>(bins_[2]) +
               static_cast<uint64_t>(bin[2]);
    }

    const gemmi::UnitCell& cell_;
    std::array<double, 3> heights_{};
    std::array<int64_t, 3> bins_{};
    std::unordered_map<uint64_t, std::vector<std::pair<std::size_t, gemmi::Fractional>>> members_;
};

}  // namespace

/// The sites in the order in which sites given at one place are decided: highest occupancy
/// first, sites of equal occupancy in the order of the file.
std::vector<std::size_t> siteRanking(const std::vector<GrowingSite>& sites) {
    std::vector<std::size_t> ranking(sites.size());
    std::iota(ranking.begin(), ranking.end(), std::size_t{0});
    std::stable_sort(ranking.begin(), ranking.end(), [&](std::size_t p, std::size_t q) {
        return sites[p].occupancy > sites[q].occupancy;
    });
    return ranking;
}

/// For each image, the image it is one atom with (within sameAtomDistance): the first image,
/// in the order of the ranking of their sites and then of the operations, that stands for
/// itself; else the image itself.
std::vector<std::size_t> sameAtoms(const gemmi::UnitCell& cell,
                                   const std::vector<CellImage>& images,
                                   const std::vector<std::size_t>& ranking,
                                   std::size_t operationCount, const ImportStop& stop) {
    std::vector<std::size_t> order;
    order.reserve(images.size());
    for (const std::size_t s : ranking) {
        for (std::size_t k = 0; k < operationCount; ++k) order.push_back(s * operationCount + k);
    }
    std::vector<std::size_t> sameAs(images.size());
    AtomPlaces places(cell);
    for (std::size_t position = 0; position < order.size(); ++position) {
        checkStop(stop, position);
        const std::size_t i = order[position];
        const std::size_t near = places.lowestNear(images[i].wrapped);
        sameAs[i] = near == AtomPlaces::none ? i : order[near];
        if (near == AtomPlaces::none) places.add(position, images[i].wrapped);
    }
    return sameAs;
}

/// Sites with an image at the place of an image of a site ranked before them (two sites given
/// at one place), by the atoms of their images.
std::vector<bool> sitesAtPlacesOfOthers(const std::vector<CellImage>& images,
                                        const std::vector<std::size_t>& sameAs,
                                        std::size_t siteCount) {
    std::vector<bool> atPlaceOfAnother(siteCount, false);
    for (std::size_t i = 0; i < images.size(); ++i) {
        if (images[sameAs[i]].site != images[i].site) atPlaceOfAnother[images[i].site] = true;
    }
    return atPlaceOfAnother;
}

/// Names in a note the sites left out for sharing their place with a site ranked before them.
void noteSitesAtPlacesOfOthers(const std::vector<bool>& atPlaceOfAnother,
                               const std::vector<GrowingSite>& sites,
                               const ImportedStructure& structure,
                               std::vector<std::string>& notes) {
    std::vector<std::string> leftOut;
    for (std::size_t s = 0; s < sites.size(); ++s) {
        if (atPlaceOfAnother[s]) leftOut.push_back(structure.sites[sites[s].site].label);
    }
    if (!leftOut.empty()) {
        notes.push_back(sitesText(leftOut.size()) +
                        " of mixed sites left out (of sites at one place, the one of highest "
                        "occupancy is kept, the first of equal ones):" +
                        namesOf(leftOut));
    }
}

/// True for each image that stands for an atom: it is no other image's atom, and its site is
/// at no earlier site's place.
std::vector<bool> distinctImages(const std::vector<CellImage>& images,
                                 const std::vector<std::size_t>& sameAs,
                                 const std::vector<bool>& atPlaceOfAnother) {
    std::vector<bool> distinct(images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        distinct[i] = !atPlaceOfAnother[images[i].site] && sameAs[i] == i;
    }
    return distinct;
}

}  // namespace molframe
