#include "structure/molecules.hpp"

#include <gemmi/elem.hpp>
#include <gemmi/numb.hpp>
#include <gemmi/unitcell.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <exception>
#include <limits>
#include <map>
#include <numeric>
#include <optional>
#include <set>
#include <tuple>
#include <unordered_map>
#include <utility>

#include "structure/chemical_formula.hpp"
#include "structure/crystal_cell.hpp"
#include "structure/crystal_symmetry.hpp"
#include "structure/element_symbols.hpp"

namespace molframe {

namespace {

/// A lattice translation, in whole cell edges along a, b and c.
using Shift = std::array<int, 3>;

Shift plus(const Shift& p, const Shift& q) {
    return {p[0] + q[0], p[1] + q[1], p[2] + q[2]};
}

Shift minus(const Shift& p, const Shift& q) {
    return {p[0] - q[0], p[1] - q[1], p[2] - q[2]};
}

/// Fractional coordinates of at most this size, in cell edges: the lattice translations of the
/// growth are whole numbers of edges that must stay far from the limits of an int.
constexpr double farthestCoordinate = 1.0e6;

/// A site that molecules grow from.
struct GrowingSite {
    std::size_t site = 0;     ///< index into the structure's sites
    gemmi::Fractional fract;  ///< as the structure file gives it
    double radius = 0.0;      ///< covalent radius of its element
    std::string element;      ///< element symbol; the type symbol when it names no element
    double occupancy = 1.0;   ///< _atom_site_occupancy; 1 when not given
    /// The disorder group: a number's text ("2", "-1") or the text as written; "" for none
    /// and for "0".
    std::string group;
    long groupSize = 0;          ///< |group|; the largest long for a group that is no number
    bool negativeGroup = false;  ///< on a special position: its images are its alternatives
};

/// Reads the disorder group of a site into the growing site.
void readDisorderGroup(const std::string& text, GrowingSite& site) {
    if (text.empty()) return;
    const char* first = text.data() + (text.front() == '+' ? 1 : 0);
    const char* last = text.data() + text.size();
    long value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc() || end != last) {
        site.group = text;
        site.groupSize = std::numeric_limits<long>::max();
        return;
    }
    if (value == 0) return;
    site.group = std::to_string(value);
    site.groupSize = value < 0 ? -value : value;
    site.negativeGroup = value < 0;
}

/// The occupancy of a site; 1 when it gives none or none that is a number.
double occupancyOf(const ImportedSite& site) {
    if (site.occupancy.empty()) return 1.0;
    const double value = gemmi::cif::as_number(site.occupancy);
    return std::isfinite(value) ? value : 1.0;
}

/// "1 site", "2 sites".
std::string sitesText(std::size_t count) {
    return std::to_string(count) + (count == 1 ? " site" : " sites");
}

std::string namesOf(const std::vector<std::string>& labels) {
    std::string names;
    for (const std::string& label : labels) names += " " + label;
    return names;
}

/// The sites with numeric coordinates, with the notes that say which others are left out.
std::vector<GrowingSite> growingSites(const ImportedStructure& structure,
                                      std::vector<std::string>& notes) {
    std::vector<GrowingSite> growing;
    std::vector<std::string> withoutNumbers;
    std::vector<std::string> farAway;
    std::vector<std::string> withoutElement;
    for (std::size_t k = 0; k < structure.sites.size(); ++k) {
        const ImportedSite& site = structure.sites[k];
        const gemmi::Fractional fract(gemmi::cif::as_number(site.x), gemmi::cif::as_number(site.y),
                                      gemmi::cif::as_number(site.z));
        if (!std::isfinite(fract.x) || !std::isfinite(fract.y) || !std::isfinite(fract.z)) {
            withoutNumbers.push_back(site.label);
            continue;
        }
        if (std::max({std::abs(fract.x), std::abs(fract.y), std::abs(fract.z)}) >
            farthestCoordinate) {
            farAway.push_back(site.label);
            continue;
        }
        std::string element =
            site.element.empty() ? elementSymbolOf(site.typeSymbol) : site.element;
        if (element.empty()) {
            withoutElement.push_back(site.label);
            element = site.typeSymbol;
        }
        const double radius = gemmi::Element(element).covalent_r();
        GrowingSite growingSite{k, fract, radius, element, occupancyOf(site), "", 0, false};
        readDisorderGroup(site.disorderGroup, growingSite);
        growing.push_back(growingSite);
    }
    if (!withoutNumbers.empty()) {
        notes.push_back(sitesText(withoutNumbers.size()) +
                        " without numeric coordinates left out:" + namesOf(withoutNumbers));
    }
    if (!farAway.empty()) {
        notes.push_back(
            sitesText(farAway.size()) +
            " more than a million cell edges from the origin left out:" + namesOf(farAway));
    }
    if (!withoutElement.empty()) {
        char radius[16];
        std::snprintf(radius, sizeof radius, "%.2f", gemmi::covalent_radius(gemmi::El::X));
        notes.push_back(sitesText(withoutElement.size()) +
                        " of no known element bonded with a covalent radius of " + radius +
                        " A:" + namesOf(withoutElement));
    }
    return growing;
}

/// The image of fractional coordinates by the operation. The rotation holds whole numbers,
/// applied exactly, so that the identity gives the coordinates back bit for bit.
gemmi::Fractional applyOperation(const gemmi::Op& op, const gemmi::Fractional& f) {
    std::array<double, 3> image{};
    for (std::size_t k = 0; k < 3; ++k) {
        image[k] = static_cast<double>(op.rot[k][0] / gemmi::Op::DEN) * f.x +
                   static_cast<double>(op.rot[k][1] / gemmi::Op::DEN) * f.y +
                   static_cast<double>(op.rot[k][2] / gemmi::Op::DEN) * f.z +
                   static_cast<double>(op.tran[k]) / gemmi::Op::DEN;
    }
    return gemmi::Fractional(image[0], image[1], image[2]);
}

/// One image of a growing site by one operation, brought into the cell.
struct CellImage {
    std::size_t site = 0;       ///< index into the growing sites
    std::size_t operation = 0;  ///< index into the operations
    gemmi::Fractional wrapped;  ///< within the cell: 0 <= x, y, z < 1
    Shift cellShift{};          ///< the image itself is wrapped + cellShift
};

/// Every image of every growing site, site by site, in the order of the operations.
std::vector<CellImage> cellImages(const std::vector<GrowingSite>& sites,
                                  const std::vector<gemmi::Op>& ops) {
    std::vector<CellImage> images;
    images.reserve(sites.size() * ops.size());
    for (std::size_t s = 0; s < sites.size(); ++s) {
        for (std::size_t k = 0; k < ops.size(); ++k) {
            const gemmi::Fractional image = applyOperation(ops[k], sites[s].fract);
            CellImage cellImage{s, k, image, {}};
            for (int axis = 0; axis < 3; ++axis) {
                double whole = std::floor(image.at(axis));
                // A coordinate just below a whole number can round up to it: -1e-17 + 1 is 1.
                if (image.at(axis) - whole >= 1.0) whole += 1.0;
                cellImage.cellShift[static_cast<std::size_t>(axis)] = static_cast<int>(whole);
                cellImage.wrapped.at(axis) = std::max(0.0, image.at(axis) - whole);
            }
            images.push_back(cellImage);
        }
    }
    return images;
}

/// The images sorted into bins over the cell, at least `reach` wide where the cell allows, so
/// that the images near a point are found in the bins around it (each with the lattice
/// translation that brings it there) instead of among all images: O(N) for N images.
struct CellGrid {
    /// An image in its bin: where it is, and which it is.
    struct Member {
        gemmi::Fractional wrapped;
        std::size_t image = 0;
    };
    const gemmi::UnitCell* cell = nullptr;
    std::array<int, 3> bins{};        ///< along a, b, c
    std::array<double, 3> heights{};  ///< distance between opposite faces of the cell
    std::vector<std::size_t> start;   ///< first entry of each bin in members; then the end
    std::vector<Member> members;      ///< bin by bin, each bin in the order of the images
};

/// Most bins along one axis, and most bins per image: finer bins cost more to look into than
/// the distances they save.
constexpr int binLimit = 64;
constexpr std::size_t binsPerImage = 8;

int binOf(const CellGrid& grid, std::size_t axis, double fract) {
    const int bins = grid.bins[axis];
    return std::clamp(static_cast<int>(std::floor(fract * bins)), 0, bins - 1);
}

std::size_t flatBin(const CellGrid& grid, const std::array<int, 3>& bin) {
    return (static_cast<std::size_t>(bin[0]) * static_cast<std::size_t>(grid.bins[1]) +
            static_cast<std::size_t>(bin[1])) *
               static_cast<std::size_t>(grid.bins[2]) +
           static_cast<std::size_t>(bin[2]);
}

/// The grid of bins about `width` wide (wider where the bins would be too many) over the
/// chosen images, given in increasing order.
CellGrid buildGrid(const gemmi::UnitCell& cell, const std::vector<CellImage>& images,
                   const std::vector<std::size_t>& chosen, double width) {
    CellGrid grid;
    grid.cell = &cell;
    grid.heights = {1.0 / cell.ar, 1.0 / cell.br, 1.0 / cell.cr};
    const std::size_t mostBins = std::max<std::size_t>(1, binsPerImage * chosen.size());
    for (;; width *= 1.25) {
        for (std::size_t axis = 0; axis < 3; ++axis) {
            // clamped before the conversion: a cell of huge edges has more bins than an int holds
            const double fit = std::floor(grid.heights[axis] / width);
            grid.bins[axis] = static_cast<int>(std::clamp(fit, 1.0, double{binLimit}));
        }
        const std::size_t bins = static_cast<std::size_t>(grid.bins[0]) *
                                 static_cast<std::size_t>(grid.bins[1]) *
                                 static_cast<std::size_t>(grid.bins[2]);
        if (bins <= mostBins) break;
    }
    std::vector<std::size_t> binOfChosen(chosen.size());
    grid.start.assign(static_cast<std::size_t>(grid.bins[0] * grid.bins[1] * grid.bins[2]) + 1, 0);
    for (std::size_t k = 0; k < chosen.size(); ++k) {
        const gemmi::Fractional& p = images[chosen[k]].wrapped;
        binOfChosen[k] =
            flatBin(grid, {binOf(grid, 0, p.x), binOf(grid, 1, p.y), binOf(grid, 2, p.z)});
        ++grid.start[binOfChosen[k] + 1];
    }
    std::partial_sum(grid.start.begin(), grid.start.end(), grid.start.begin());
    grid.members.resize(chosen.size());
    std::vector<std::size_t> filled(grid.start.begin(), grid.start.end() - 1);
    for (std::size_t k = 0; k < chosen.size(); ++k) {
        grid.members[filled[binOfChosen[k]]++] = {images[chosen[k]].wrapped, chosen[k]};
    }
    return grid;
}

int floorDivide(int n, int d) {
    return n >= 0 ? n / d : -((-n + d - 1) / d);
}

/// Calls visit(j, shift, distanceSquared) for every image j up to image `last` whose translate
/// by shift lies within reach of the point (a point within the cell). A point that is an image
/// finds its own translates too, and itself with shift 0 at distance 0.
template <class Visit>
void forEachImageNear(const CellGrid& grid, const gemmi::Fractional& point, double reach,
                      std::size_t last, Visit&& visit) {
    // Along each axis, from the bin of the point reach below to that of the point reach above:
    // the fractional coordinate changes by at most reach / height. A bin number outside the
    // cell is the bin within it and a lattice translation.
    std::array<int, 3> lowest{};
    std::array<int, 3> highest{};
    for (std::size_t axis = 0; axis < 3; ++axis) {
        const double fract = point.at(static_cast<int>(axis));
        const double span = reach / grid.heights[axis];
        lowest[axis] = static_cast<int>(std::floor((fract - span) * grid.bins[axis]));
        highest[axis] = static_cast<int>(std::floor((fract + span) * grid.bins[axis]));
    }
    const auto binAndShift = [&](std::size_t axis, int n) {
        const int shift = floorDivide(n, grid.bins[axis]);
        return std::pair<int, int>(n - shift * grid.bins[axis], shift);
    };
    const double reachSquared = reach * reach;
    for (int na = lowest[0]; na <= highest[0]; ++na) {
        const auto [binA, shiftA] = binAndShift(0, na);
        for (int nb = lowest[1]; nb <= highest[1]; ++nb) {
            const auto [binB, shiftB] = binAndShift(1, nb);
            for (int nc = lowest[2]; nc <= highest[2]; ++nc) {
                const auto [binC, shiftC] = binAndShift(2, nc);
                const std::size_t flat = flatBin(grid, {binA, binB, binC});
                for (std::size_t m = grid.start[flat]; m < grid.start[flat + 1]; ++m) {
                    const CellGrid::Member& member = grid.members[m];
                    if (member.image > last) break;
                    const gemmi::Fractional delta(member.wrapped.x + shiftA - point.x,
                                                  member.wrapped.y + shiftB - point.y,
                                                  member.wrapped.z + shiftC - point.z);
                    // A fractional step of f along an axis is at least f times the height.
                    if (std::abs(delta.x) * grid.heights[0] > reach ||
                        std::abs(delta.y) * grid.heights[1] > reach ||
                        std::abs(delta.z) * grid.heights[2] > reach) {
                        continue;
                    }
                    const double distanceSquared =
                        grid.cell->orthogonalize_difference(delta).length_sq();
                    if (distanceSquared <= reachSquared) {
                        visit(member.image, Shift{shiftA, shiftB, shiftC}, distanceSquared);
                    }
                }
            }
        }
    }
}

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

constexpr std::size_t unknown = static_cast<std::size_t>(-1);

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

/// True when the squared distance between atoms of these covalent radii is within bonding
/// distance (or nearer).
bool withinBonding(double radius, double otherRadius, double distanceSquared) {
    const double limit = radius + otherRadius + bondTolerance;
    return distanceSquared <= limit * limit;
}

/// The disorder pieces of the growing sites and the sites left out as alternatives.
struct Alternatives {
    std::vector<std::size_t> pieceOf;  ///< per growing site: its piece; `unknown` outside groups
    std::vector<std::vector<std::size_t>> pieceSites;  ///< the growing sites of each piece
    std::vector<bool> leftOut;                         ///< per growing site
};

std::size_t rootOf(std::vector<std::size_t>& parent, std::size_t s) {
    while (parent[s] != s) {
        parent[s] = parent[parent[s]];
        s = parent[s];
    }
    return s;
}

/// Splits the disorder groups into pieces, finds which pieces of different groups overlap
/// (under symmetry and lattice translations, among the images that stand for atoms) and keeps
/// them greedily by mean occupancy (ties: smaller |group|, then the first site earlier).
Alternatives chooseAlternatives(const CellGrid& grid, const std::vector<CellImage>& images,
                                const std::vector<GrowingSite>& sites,
                                const std::vector<bool>& distinct, double largestRadius,
                                const ImportStop& stop) {
    std::vector<std::size_t> parent(sites.size());
    std::iota(parent.begin(), parent.end(), std::size_t{0});
    std::vector<std::pair<std::size_t, std::size_t>> overlapping;
    for (std::size_t i = 0; i < images.size(); ++i) {
        checkStop(stop, i);
        const GrowingSite& site = sites[images[i].site];
        if (!distinct[i] || site.group.empty()) continue;
        const auto visit = [&](std::size_t j, const Shift&, double distanceSquared) {
            const std::size_t t = images[j].site;
            const GrowingSite& other = sites[t];
            if (!distinct[j] || t == images[i].site || other.group.empty()) return;
            if (!withinBonding(site.radius, other.radius, distanceSquared)) return;
            if (other.group == site.group) {
                parent[rootOf(parent, images[i].site)] = rootOf(parent, t);
            } else {
                overlapping.push_back({images[i].site, t});
            }
        };
        forEachImageNear(grid, images[i].wrapped, site.radius + largestRadius + bondTolerance,
                         images.size(), visit);
    }

    Alternatives alternatives;
    alternatives.pieceOf.assign(sites.size(), unknown);
    alternatives.leftOut.assign(sites.size(), false);
    std::vector<std::size_t> pieceOfRoot(sites.size(), unknown);
    for (std::size_t s = 0; s < sites.size(); ++s) {
        if (sites[s].group.empty()) continue;
        const std::size_t root = rootOf(parent, s);
        if (pieceOfRoot[root] == unknown) {
            pieceOfRoot[root] = alternatives.pieceSites.size();
            alternatives.pieceSites.emplace_back();
        }
        alternatives.pieceOf[s] = pieceOfRoot[root];
        alternatives.pieceSites[pieceOfRoot[root]].push_back(s);
    }
    const std::size_t pieces = alternatives.pieceSites.size();
    std::set<std::pair<std::size_t, std::size_t>> overlaps;
    for (const auto& [s, t] : overlapping) {
        overlaps.insert({alternatives.pieceOf[s], alternatives.pieceOf[t]});
        overlaps.insert({alternatives.pieceOf[t], alternatives.pieceOf[s]});
    }
    std::vector<double> meanOccupancy(pieces, 0.0);
    for (std::size_t p = 0; p < pieces; ++p) {
        for (const std::size_t s : alternatives.pieceSites[p])
            meanOccupancy[p] += sites[s].occupancy;
        meanOccupancy[p] /= static_cast<double>(alternatives.pieceSites[p].size());
    }
    // Pieces are numbered in the order of their first sites: the number breaks the last tie.
    std::vector<std::size_t> order(pieces);
    std::iota(order.begin(), order.end(), std::size_t{0});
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
    if (count == 0) return;
    notes.push_back(sitesText(count) + " left out as alternatives of the disorder parts kept");
}

/// Where a piece of a negative disorder group lies in a molecule: the operation (its index)
/// and the lattice translation that take its sites there.
struct Placement {
    std::size_t operation = 0;
    Shift translation{};
    bool operator==(const Placement&) const = default;
};

/// What the growth knows of the images: which stand for atoms, and where each molecule has
/// put those it reached. Only the molecules' own images are searched around, one placement of
/// each molecule.
struct Growth {
    const CellGrid* grid = nullptr;  ///< the images that stand for atoms
    const std::vector<CellImage>* images = nullptr;
    const std::vector<GrowingSite>* sites = nullptr;
    const std::vector<gemmi::Op>* ops = nullptr;
    const Alternatives* alternatives = nullptr;
    double largestRadius = 0.0;
    std::vector<bool> distinct;            ///< the image stands for an atom, not left out
    std::vector<std::size_t> componentOf;  ///< `unknown` until a growth reaches the image
    std::vector<Shift> offset;             ///< the image's place in its molecule: wrapped + offset
};

/// Images connected by bonds, each with the lattice translation that puts it beside the
/// others; a network when some image is reached at two translations.
struct Component {
    std::vector<std::size_t> images;  ///< the first is where the growth began
    bool network = false;
    std::vector<Shift> translations;  ///< independent lattice translations it reaches
    /// Where the pieces of negative disorder groups lie in it, by piece.
    std::map<std::size_t, std::vector<Placement>> placements;
};

/// Adds the translation to the independent ones when it is independent of them.
void addTranslation(std::vector<Shift>& basis, const Shift& t) {
    const auto cross = [](const Shift& p, const Shift& q) {
        return std::array<int64_t, 3>{int64_t{p[1]} * q[2] - int64_t{p[2]} * q[1],
                                      int64_t{p[2]} * q[0] - int64_t{p[0]} * q[2],
                                      int64_t{p[0]} * q[1] - int64_t{p[1]} * q[0]};
    };
    bool independent = false;
    if (basis.size() == 0) {
        independent = t != Shift{};
    } else if (basis.size() == 1) {
        independent = cross(basis[0], t) != std::array<int64_t, 3>{};
    } else if (basis.size() == 2) {
        const std::array<int64_t, 3> normal = cross(basis[0], basis[1]);
        independent = normal[0] * t[0] + normal[1] * t[1] + normal[2] * t[2] != 0;
    }
    if (independent) basis.push_back(t);
}

/// The piece of a negative disorder group the image's site belongs to; `unknown` for others.
std::size_t negativePieceOf(const Growth& growth, std::size_t image) {
    const std::size_t site = (*growth.images)[image].site;
    if (!(*growth.sites)[site].negativeGroup) return unknown;
    return growth.alternatives->pieceOf[site];
}

/// Where the image lies at this offset, as a placement of its site.
Placement placementOf(const Growth& growth, std::size_t image, const Shift& offset) {
    const CellImage& cellImage = (*growth.images)[image];
    return {cellImage.operation, minus(offset, cellImage.cellShift)};
}

/// Where the placement puts the growing site, in fractional coordinates.
gemmi::Fractional placedSite(const Growth& growth, const Placement& at, std::size_t site) {
    const gemmi::Fractional f =
        applyOperation((*growth.ops)[at.operation], (*growth.sites)[site].fract);
    return gemmi::Fractional(f.x + at.translation[0], f.y + at.translation[1],
                             f.z + at.translation[2]);
}

/// The squared distance between two places in the cell's fractional coordinates.
double squaredDistance(const Growth& growth, const gemmi::Fractional& p,
                       const gemmi::Fractional& q) {
    const gemmi::Fractional delta(q.x - p.x, q.y - p.y, q.z - p.z);
    return growth.grid->cell->orthogonalize_difference(delta).length_sq();
}

/// True when the piece in the two placements has two atoms within bonding distance.
bool placementsOverlap(const Growth& growth, std::size_t piece, const Placement& p,
                       const Placement& q) {
    const std::vector<GrowingSite>& sites = *growth.sites;
    const std::vector<std::size_t>& members = growth.alternatives->pieceSites[piece];
    for (const std::size_t s : members) {
        const gemmi::Fractional fs = placedSite(growth, p, s);
        for (const std::size_t t : members) {
            const double squared = squaredDistance(growth, fs, placedSite(growth, q, t));
            if (withinBonding(sites[s].radius, sites[t].radius, squared)) return true;
        }
    }
    return false;
}

/// True when the component may hold the site of the piece in this placement: it holds the
/// piece there already, or in a placement that puts the site at the same place (a site on the
/// symmetry element, one atom in both), or in no placement that overlaps this one (then the
/// placement is added).
bool takePlacement(const Growth& growth, Component& component, std::size_t piece, std::size_t site,
                   const Placement& at) {
    std::vector<Placement>& taken = component.placements[piece];
    for (const Placement& p : taken) {
        if (p == at) return true;
    }
    const gemmi::Fractional here = placedSite(growth, at, site);
    for (const Placement& p : taken) {
        const double squared = squaredDistance(growth, here, placedSite(growth, p, site));
        if (squared <= sameAtomDistance * sameAtomDistance) return true;
    }
    for (const Placement& p : taken) {
        if (placementsOverlap(growth, piece, p, at)) return false;
    }
    taken.push_back(at);
    return true;
}

/// Grows the connected images from the seed, breadth first: around each image reached, every
/// distinct image whose translate is bonded to it joins, at the translation that puts it there.
/// A site of a negative disorder group joins in no placement of its piece that overlaps one the
/// component holds.
Component growComponent(Growth& growth, std::size_t seed, std::size_t number,
                        const ImportStop& stop) {
    const std::vector<CellImage>& images = *growth.images;
    const std::vector<GrowingSite>& sites = *growth.sites;
    Component component;
    growth.componentOf[seed] = number;
    growth.offset[seed] = images[seed].cellShift;
    component.images.push_back(seed);
    if (const std::size_t piece = negativePieceOf(growth, seed); piece != unknown) {
        takePlacement(growth, component, piece, images[seed].site,
                      placementOf(growth, seed, growth.offset[seed]));
    }
    const double sameSquared = sameAtomDistance * sameAtomDistance;
    for (std::size_t next = 0; next < component.images.size(); ++next) {
        checkStop(stop, next, 64);
        const std::size_t a = component.images[next];
        const double radius = sites[images[a].site].radius;
        const auto visit = [&](std::size_t j, const Shift& shift, double distanceSquared) {
            if (distanceSquared <= sameSquared) return;
            if (!withinBonding(radius, sites[images[j].site].radius, distanceSquared)) return;
            if (!growth.distinct[j]) return;
            const Shift wanted = plus(growth.offset[a], shift);
            if (const std::size_t piece = negativePieceOf(growth, j); piece != unknown) {
                const Placement at = placementOf(growth, j, wanted);
                if (!takePlacement(growth, component, piece, images[j].site, at)) return;
            }
            if (growth.componentOf[j] == unknown) {
                growth.componentOf[j] = number;
                growth.offset[j] = wanted;
                component.images.push_back(j);
            } else if (growth.offset[j] != wanted) {
                component.network = true;
                addTranslation(component.translations, minus(wanted, growth.offset[j]));
            }
        };
        forEachImageNear(*growth.grid, images[a].wrapped,
                         radius + growth.largestRadius + bondTolerance, images.size(), visit);
    }
    return component;
}

/// The operation that most of the operations are; the identity when it is among the most.
gemmi::Op mostCommonOperation(const std::vector<gemmi::Op>& operations) {
    std::map<gemmi::Op, std::size_t> counts;
    for (const gemmi::Op& op : operations) ++counts[op];
    gemmi::Op common = gemmi::Op::identity();
    std::size_t most = counts[common];
    for (const auto& [op, count] : counts) {
        if (count > most) {
            common = op;
            most = count;
        }
    }
    return common;
}

/// Where an atom's operation goes in the order of a molecule's atoms: the index of its part
/// within the cell among the space group's operations, then its lattice translation.
std::pair<std::size_t, Shift> operationOrder(const gemmi::Op& op,
                                             const std::vector<gemmi::Op>& ops) {
    gemmi::Op withinCell = op;
    withinCell.wrap();
    Shift translation{};
    for (std::size_t axis = 0; axis < 3; ++axis) {
        translation[axis] = (op.tran[axis] - withinCell.tran[axis]) / gemmi::Op::DEN;
    }
    const auto found = std::find(ops.begin(), ops.end(), withinCell);
    return {static_cast<std::size_t>(found - ops.begin()), translation};
}

/// The closest pair of the atoms (Cartesian positions, covalent radii) closer than
/// overlapFraction of the sum of their radii: each atom is compared with those in the bins
/// around it, the bins as wide as the farthest such distance.
std::optional<ClosePair> closestPair(const std::vector<gemmi::Position>& positions,
                                     const std::vector<double>& radii) {
    if (positions.size() < 2) return std::nullopt;
    const double width =
        std::max(overlapFraction * 2.0 * *std::max_element(radii.begin(), radii.end()), 0.5);
    using Bin = std::array<int64_t, 3>;
    // Bin numbers stay far from the limits of an int64_t: atoms of a cell of huge edges, beyond
    // them, share the outermost bins.
    constexpr double farthestBin = 1.0e15;
    const auto binAlong = [&](double coordinate) {
        const double bin = std::floor(coordinate / width);
        return static_cast<int64_t>(std::isnan(bin) ? 0.0
                                                    : std::clamp(bin, -farthestBin, farthestBin));
    };
    const auto binOfPosition = [&](const gemmi::Position& p) {
        return Bin{binAlong(p.x), binAlong(p.y), binAlong(p.z)};
    };
    std::map<Bin, std::vector<std::size_t>> bins;
    for (std::size_t k = 0; k < positions.size(); ++k) {
        bins[binOfPosition(positions[k])].push_back(k);
    }
    std::optional<ClosePair> closest;
    for (std::size_t k = 0; k < positions.size(); ++k) {
        const Bin bin = binOfPosition(positions[k]);
        for (int64_t da = -1; da <= 1; ++da) {
            for (int64_t db = -1; db <= 1; ++db) {
                for (int64_t dc = -1; dc <= 1; ++dc) {
                    const auto found = bins.find({bin[0] + da, bin[1] + db, bin[2] + dc});
                    if (found == bins.end()) continue;
                    for (const std::size_t m : found->second) {
                        if (m <= k) continue;
                        const double distance = positions[k].dist(positions[m]);
                        const double limit = overlapFraction * (radii[k] + radii[m]);
                        if (distance >= limit) continue;
                        if (!closest || distance < closest->distance) {
                            closest = ClosePair{k, m, distance, limit};
                        }
                    }
                }
            }
        }
    }
    return closest;
}

/// The molecule of a component: its images put beside the seed image where it is its site,
/// then the whole moved by the inverse of the operation that most of its atoms share, so that
/// as many atoms as can be are their sites unmoved. Atoms in the order of Molecule::atoms.
Molecule placeMolecule(const Component& component, std::size_t seed,
                       const std::vector<CellImage>& images, const std::vector<Shift>& offset,
                       const std::vector<GrowingSite>& sites, const std::vector<gemmi::Op>& ops,
                       const gemmi::UnitCell& cell) {
    const Shift toSeedPlace = minus(images[seed].cellShift, offset[seed]);
    std::vector<gemmi::Op> operations;
    for (const std::size_t i : component.images) {
        const Shift translation = plus(minus(offset[i], images[i].cellShift), toSeedPlace);
        gemmi::Op operation = ops[images[i].operation];
        for (std::size_t axis = 0; axis < 3; ++axis) {
            operation.tran[axis] += translation[axis] * gemmi::Op::DEN;
        }
        operations.push_back(operation);
    }
    if (const gemmi::Op common = mostCommonOperation(operations); common != gemmi::Op::identity()) {
        const gemmi::Op back = common.inverse();
        for (gemmi::Op& operation : operations) operation = back.combine(operation);
    }

    struct Placed {
        MoleculeAtom atom;
        std::size_t growingSite = 0;
        std::tuple<bool, std::size_t, Shift, std::size_t> order;
    };
    std::vector<Placed> placed;
    for (std::size_t k = 0; k < operations.size(); ++k) {
        const std::size_t s = images[component.images[k]].site;
        const GrowingSite& site = sites[s];
        const gemmi::Fractional fract = applyOperation(operations[k], site.fract);
        const MoleculeAtom atom{site.site, operations[k], {fract.x, fract.y, fract.z}};
        const auto [index, translation] = operationOrder(operations[k], ops);
        placed.push_back({atom, s, {!isUnmoved(atom), index, translation, site.site}});
    }
    std::sort(placed.begin(), placed.end(),
              [](const Placed& p, const Placed& q) { return p.order < q.order; });
    Molecule molecule;
    std::vector<std::string> elements;
    std::map<std::string, double> weighted;
    std::vector<gemmi::Position> positions;
    std::vector<double> radii;
    for (const Placed& p : placed) {
        const GrowingSite& site = sites[p.growingSite];
        molecule.atoms.push_back(p.atom);
        elements.push_back(site.element);
        weighted[site.element] += site.occupancy;
        positions.push_back(cell.orthogonalize(
            gemmi::Fractional(p.atom.fract[0], p.atom.fract[1], p.atom.fract[2])));
        radii.push_back(site.radius);
    }
    molecule.formula = hillFormula(elements);
    const std::string weightedFormula = hillFormulaOfCounts(weighted);
    if (weightedFormula != molecule.formula) molecule.weightedFormula = weightedFormula;
    molecule.closest = closestPair(positions, radii);
    return molecule;
}

/// The network of a component: the formula of its atoms in the cell divided by the greatest
/// common divisor of its element counts, and what it reaches.
Network networkOf(const Component& component, const std::vector<CellImage>& images,
                  const std::vector<GrowingSite>& sites, const std::string& seedLabel) {
    std::map<std::string, std::size_t> counts;
    for (const std::size_t i : component.images) ++counts[sites[images[i].site].element];
    std::size_t divisor = 0;
    for (const auto& [element, count] : counts) divisor = std::gcd(divisor, count);
    std::map<std::string, double> reduced;
    for (const auto& [element, count] : counts) {
        reduced[element] = static_cast<double>(count / divisor);
    }
    Network network;
    network.formula = hillFormulaOfCounts(reduced);
    network.translations =
        static_cast<int>(std::max<std::size_t>(component.translations.size(), 1));
    const std::string count = std::to_string(network.translations);
    network.description = "extended network " + network.formula + ", a " +
                          networkKind(network.translations) + ": the atoms bonded to " + seedLabel +
                          " reach their own lattice translates along " + count +
                          (network.translations == 1 ? " direction" : " independent directions");
    return network;
}

}  // namespace

bool isUnmoved(const MoleculeAtom& atom) {
    return atom.operation == gemmi::Op::identity();
}

std::string networkKind(int translations) {
    if (translations <= 1) return "chain";
    return translations == 2 ? "layer" : "framework";
}

std::string closePairText(const ImportedStructure& structure, const Molecule& molecule,
                          const ClosePair& pair) {
    const auto name = [&](std::size_t k) {
        const MoleculeAtom& atom = molecule.atoms[k];
        std::string text = structure.sites[atom.site].label;
        if (!isUnmoved(atom)) text += " (" + atom.operation.triplet() + ")";
        return text;
    };
    char numbers[96];
    std::snprintf(numbers, sizeof numbers,
                  "%.2f A apart, closer than %.1f times the sum of their covalent radii (%.2f A)",
                  pair.distance, overlapFraction, pair.limit);
    return name(pair.first) + " and " + name(pair.second) + " are " + numbers;
}

CrystalMolecules findMolecules(const ImportedStructure& structure, const std::string& sourceName,
                               const ImportStop& stop) {
    CrystalMolecules found;
    const gemmi::UnitCell cell = crystalCell(structure, sourceName);
    const std::vector<gemmi::Op> ops =
        spaceGroupOperations(structure.symmetry, cell.alpha, cell.gamma, sourceName, found.notes);
    const std::vector<GrowingSite> sites = growingSites(structure, found.notes);
    if (sites.empty()) return found;

    const std::vector<CellImage> images = cellImages(sites, ops);
    double largestRadius = 0.0;
    for (const GrowingSite& site : sites) largestRadius = std::max(largestRadius, site.radius);
    const double reach = 2.0 * largestRadius + bondTolerance;
    if (std::min({1.0 / cell.ar, 1.0 / cell.br, 1.0 / cell.cr}) * binLimit < reach) {
        throw ImportError(sourceName, "the cell is too thin for bonds between its atoms");
    }
    const std::vector<std::size_t> sameAs =
        sameAtoms(cell, images, siteRanking(sites), ops.size(), stop);
    const std::vector<bool> atPlaceOfAnother = sitesAtPlacesOfOthers(images, sameAs, sites.size());
    noteSitesAtPlacesOfOthers(atPlaceOfAnother, sites, structure, found.notes);
    std::vector<bool> distinct = distinctImages(images, sameAs, atPlaceOfAnother);
    // Bonds are searched among the images that stand for atoms only.
    std::vector<std::size_t> atoms;
    for (std::size_t i = 0; i < images.size(); ++i) {
        if (distinct[i]) atoms.push_back(i);
    }
    const CellGrid grid = buildGrid(cell, images, atoms, reach);
    const Alternatives alternatives =
        chooseAlternatives(grid, images, sites, distinct, largestRadius, stop);
    noteAlternatives(alternatives, found.notes);
    for (std::size_t i = 0; i < images.size(); ++i) {
        if (alternatives.leftOut[images[i].site]) distinct[i] = false;
    }
    Growth growth{&grid,
                  &images,
                  &sites,
                  &ops,
                  &alternatives,
                  largestRadius,
                  std::move(distinct),
                  std::vector<std::size_t>(images.size(), unknown),
                  std::vector<Shift>(images.size())};

    // Each molecule grows from the first site not yet in one, where the file puts it. The sites
    // it reaches are in no other molecule: every image of a site lies in an image of it.
    std::vector<bool> placed(sites.size(), false);
    for (std::size_t s = 0; s < sites.size(); ++s) {
        const std::size_t seed = s * ops.size();  // the identity is the first operation
        if (placed[s] || !growth.distinct[seed]) continue;
        checkStop(stop, s);
        const Component component =
            growComponent(growth, seed, found.molecules.size() + found.networks.size(), stop);
        for (const std::size_t i : component.images) placed[images[i].site] = true;
        if (component.network) {
            found.networks.push_back(
                networkOf(component, images, sites, structure.sites[sites[s].site].label));
            continue;
        }
        found.molecules.push_back(
            placeMolecule(component, seed, images, growth.offset, sites, ops, cell));
    }
    std::sort(found.molecules.begin(), found.molecules.end(),
              [](const Molecule& p, const Molecule& q) {
                  if (p.atoms.size() != q.atoms.size()) return p.atoms.size() > q.atoms.size();
                  return p.atoms.front().site < q.atoms.front().site;
              });
    return found;
}

}  // namespace molframe
