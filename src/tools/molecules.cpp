#include "tools/molecules.hpp"

#include <gemmi/elem.hpp>
#include <gemmi/numb.hpp>
#include <gemmi/unitcell.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <exception>
#include <map>
#include <numeric>
#include <tuple>

#include "tools/chemical_formula.hpp"
#include "tools/crystal_symmetry.hpp"
#include "tools/element_symbols.hpp"

namespace molframe::tools {

namespace {

/// A lattice translation, in whole cell edges along a, b and c.
using Shift = std::array<int, 3>;

Shift plus(const Shift& p, const Shift& q) {
    return {p[0] + q[0], p[1] + q[1], p[2] + q[2]};
}

Shift minus(const Shift& p, const Shift& q) {
    return {p[0] - q[0], p[1] - q[1], p[2] - q[2]};
}

/// The cell gemmi computes with. An angle below 1 degree is 90, as molframe reads it.
gemmi::UnitCell readCell(const ImportedStructure& structure, const std::string& sourceName) {
    std::array<double, 6> values{};
    for (std::size_t k = 0; k < values.size(); ++k) {
        values[k] = gemmi::cif::as_number(structure.cellTexts[k]);
        if (k >= 3 && values[k] < 1.0) values[k] = 90.0;
    }
    bool usable = std::all_of(values.begin(), values.end(),
                              [](double v) { return std::isfinite(v) && v > 0.0; }) &&
                  std::all_of(values.begin() + 3, values.end(), [](double v) { return v < 180.0; });
    gemmi::UnitCell cell;
    if (usable) {
        try {
            cell.set(values[0], values[1], values[2], values[3], values[4], values[5]);
        } catch (const std::exception&) {
            usable = false;
        }
    }
    if (!usable || !std::isfinite(cell.volume) || !(cell.volume > 0.0)) {
        throw ImportError{sourceName + ": the cell has no volume, so no molecule can be grown"};
    }
    return cell;
}

/// A site that molecules grow from.
struct GrowingSite {
    std::size_t site = 0;     ///< index into the structure's sites
    gemmi::Fractional fract;  ///< as the structure file gives it
    double radius = 0.0;      ///< covalent radius of its element
    std::string element;      ///< element symbol; the type symbol when it names no element
};

/// A disorder group of the main part: none, 0 or 1 (-1 for a part on a special position).
bool inMainPart(const std::string& group) {
    if (group.empty()) return true;
    const char* first = group.data() + (group.front() == '+' ? 1 : 0);
    const char* last = group.data() + group.size();
    long value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    return error == std::errc() && end == last && (value == 0 || value == 1 || value == -1);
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

/// The sites of the main disorder part with numeric coordinates, with the notes that say which
/// others are left out.
std::vector<GrowingSite> growingSites(const ImportedStructure& structure,
                                      std::vector<std::string>& notes) {
    std::vector<GrowingSite> growing;
    std::size_t minorParts = 0;
    std::vector<std::string> withoutNumbers;
    std::vector<std::string> withoutElement;
    for (std::size_t k = 0; k < structure.sites.size(); ++k) {
        const ImportedSite& site = structure.sites[k];
        if (!inMainPart(site.disorderGroup)) {
            ++minorParts;
            continue;
        }
        const gemmi::Fractional fract(gemmi::cif::as_number(site.x), gemmi::cif::as_number(site.y),
                                      gemmi::cif::as_number(site.z));
        if (!std::isfinite(fract.x) || !std::isfinite(fract.y) || !std::isfinite(fract.z)) {
            withoutNumbers.push_back(site.label);
            continue;
        }
        std::string element = elementSymbolOf(site.typeSymbol);
        if (element.empty()) {
            withoutElement.push_back(site.label);
            element = site.typeSymbol;
        }
        const double radius = gemmi::Element(element).covalent_r();
        growing.push_back({k, fract, radius, element});
    }
    if (minorParts > 0) {
        notes.push_back(sitesText(minorParts) +
                        " of minor disorder parts left out (disorder group other than 1)");
    }
    if (!withoutNumbers.empty()) {
        notes.push_back(sitesText(withoutNumbers.size()) +
                        " without numeric coordinates left out:" + namesOf(withoutNumbers));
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
    gemmi::Fractional wrapped;  ///< within the cell: 0 <= x, y, z <= 1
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
                const double whole = std::floor(image.at(axis));
                cellImage.cellShift[static_cast<std::size_t>(axis)] = static_cast<int>(whole);
                cellImage.wrapped.at(axis) = image.at(axis) - whole;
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

/// The grid of bins about `width` wide (wider where the bins would be too many).
CellGrid buildGrid(const gemmi::UnitCell& cell, const std::vector<CellImage>& images,
                   double width) {
    CellGrid grid;
    grid.cell = &cell;
    grid.heights = {1.0 / cell.ar, 1.0 / cell.br, 1.0 / cell.cr};
    const std::size_t mostBins = std::max<std::size_t>(1, binsPerImage * images.size());
    for (;; width *= 1.25) {
        for (std::size_t axis = 0; axis < 3; ++axis) {
            grid.bins[axis] =
                std::clamp(static_cast<int>(std::floor(grid.heights[axis] / width)), 1, binLimit);
        }
        const std::size_t bins = static_cast<std::size_t>(grid.bins[0]) *
                                 static_cast<std::size_t>(grid.bins[1]) *
                                 static_cast<std::size_t>(grid.bins[2]);
        if (bins <= mostBins) break;
    }
    std::vector<std::size_t> binOfImage(images.size());
    grid.start.assign(static_cast<std::size_t>(grid.bins[0] * grid.bins[1] * grid.bins[2]) + 1, 0);
    for (std::size_t i = 0; i < images.size(); ++i) {
        const gemmi::Fractional& p = images[i].wrapped;
        binOfImage[i] =
            flatBin(grid, {binOf(grid, 0, p.x), binOf(grid, 1, p.y), binOf(grid, 2, p.z)});
        ++grid.start[binOfImage[i] + 1];
    }
    std::partial_sum(grid.start.begin(), grid.start.end(), grid.start.begin());
    grid.members.resize(images.size());
    std::vector<std::size_t> filled(grid.start.begin(), grid.start.end() - 1);
    for (std::size_t i = 0; i < images.size(); ++i) {
        grid.members[filled[binOfImage[i]]++] = {images[i].wrapped, i};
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
    // Along each axis, the bins within reach and the lattice translation that brings each there.
    std::array<std::vector<std::pair<int, int>>, 3> steps;
    for (std::size_t axis = 0; axis < 3; ++axis) {
        // From the bin of the point reach below to that of the point reach above, as the
        // fractional coordinate changes by at most reach / height.
        const int bins = grid.bins[axis];
        const double fract = point.at(static_cast<int>(axis));
        const double span = reach / grid.heights[axis];
        const int lowest = static_cast<int>(std::floor((fract - span) * bins));
        const int highest = static_cast<int>(std::floor((fract + span) * bins));
        for (int n = lowest; n <= highest; ++n) {
            const int shift = floorDivide(n, bins);
            steps[axis].emplace_back(n - shift * bins, shift);
        }
    }
    const double reachSquared = reach * reach;
    for (const auto& [binA, shiftA] : steps[0]) {
        for (const auto& [binB, shiftB] : steps[1]) {
            for (const auto& [binC, shiftC] : steps[2]) {
                const Shift shift{shiftA, shiftB, shiftC};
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
                        visit(member.image, shift, distanceSquared);
                    }
                }
            }
        }
    }
}

/// A pair of images near each other: image `from` and the translate of image `to` by shift.
struct ImagePair {
    std::size_t from = 0;
    std::size_t to = 0;
    Shift shift{};
};

/// The pairs of images that are one atom (within sameAtomDistance) and those that are bonded,
/// each pair once, with `to` not after `from`.
struct NearImages {
    std::vector<ImagePair> same;
    std::vector<ImagePair> bonded;
};

bool isPositive(const Shift& shift) {
    return shift > Shift{};
}

/// One search around every image, as far as its bonds can reach.
NearImages findNearImages(const CellGrid& grid, const std::vector<CellImage>& images,
                          const std::vector<GrowingSite>& sites, double largestRadius) {
    const double sameSquared = sameAtomDistance * sameAtomDistance;
    NearImages near;
    for (std::size_t i = 0; i < images.size(); ++i) {
        const double radius = sites[images[i].site].radius;
        const auto visit = [&](std::size_t j, const Shift& shift, double distanceSquared) {
            if (j == i && !isPositive(shift)) return;
            if (distanceSquared <= sameSquared) {
                near.same.push_back({i, j, shift});
                return;
            }
            const double limit = radius + sites[images[j].site].radius + bondTolerance;
            if (distanceSquared <= limit * limit) near.bonded.push_back({i, j, shift});
        };
        forEachImageNear(grid, images[i].wrapped, radius + largestRadius + bondTolerance, i, visit);
    }
    return near;
}

/// Which images stand for atoms: of images within sameAtomDistance of each other (a site on a
/// special position) only the first; a site with an image at the place of an image of an
/// earlier site (two sites given at one place) loses all its images, and is named in a note.
std::vector<bool> distinctImages(const std::vector<CellImage>& images,
                                 const std::vector<ImagePair>& same,
                                 const std::vector<GrowingSite>& sites,
                                 const ImportedStructure& structure,
                                 std::vector<std::string>& notes) {
    std::vector<std::size_t> sameAs(images.size());
    for (std::size_t i = 0; i < images.size(); ++i) sameAs[i] = i;
    std::vector<bool> atPlaceOfAnother(sites.size(), false);
    for (const ImagePair& pair : same) {  // in the order of `from`, so earlier ones are settled
        if (pair.to < sameAs[pair.from] && sameAs[pair.to] == pair.to) {
            sameAs[pair.from] = pair.to;
        }
    }
    for (std::size_t i = 0; i < images.size(); ++i) {
        if (images[sameAs[i]].site != images[i].site) atPlaceOfAnother[images[i].site] = true;
    }
    std::vector<bool> distinct(images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        distinct[i] = sameAs[i] == i && !atPlaceOfAnother[images[i].site];
    }
    std::vector<std::string> leftOut;
    for (std::size_t s = 0; s < sites.size(); ++s) {
        if (atPlaceOfAnother[s]) leftOut.push_back(structure.sites[sites[s].site].label);
    }
    if (!leftOut.empty()) {
        notes.push_back(sitesText(leftOut.size()) +
                        " at the place of an earlier site left out:" + namesOf(leftOut));
    }
    return distinct;
}

/// A bond from an image to the translate of another image by shift.
struct Bond {
    std::size_t to = 0;
    Shift shift{};
};

/// The bonds of every distinct image, both ways.
std::vector<std::vector<Bond>> bondsOf(const std::vector<ImagePair>& bonded,
                                       const std::vector<bool>& distinct) {
    std::vector<std::vector<Bond>> bonds(distinct.size());
    for (const ImagePair& pair : bonded) {
        if (!distinct[pair.from] || !distinct[pair.to]) continue;
        bonds[pair.from].push_back({pair.to, pair.shift});
        bonds[pair.to].push_back({pair.from, minus(Shift{}, pair.shift)});
    }
    return bonds;
}

/// Images connected by bonds, each with the lattice translation that puts it beside the
/// others; a network when some image is reached at two translations.
struct Component {
    std::vector<std::size_t> images;  ///< the first is where the search began
    bool network = false;
};

/// The connected sets of distinct images, breadth first; `offset` receives each image's
/// translation (its place is wrapped + offset).
std::vector<Component> connectedImages(const std::vector<CellImage>& images,
                                       const std::vector<bool>& distinct,
                                       const std::vector<std::vector<Bond>>& bonds,
                                       std::vector<std::size_t>& componentOf,
                                       std::vector<Shift>& offset) {
    constexpr std::size_t none = static_cast<std::size_t>(-1);
    componentOf.assign(images.size(), none);
    offset.assign(images.size(), Shift{});
    std::vector<Component> components;
    for (std::size_t seed = 0; seed < images.size(); ++seed) {
        if (!distinct[seed] || componentOf[seed] != none) continue;
        Component component;
        componentOf[seed] = components.size();
        offset[seed] = images[seed].cellShift;
        component.images.push_back(seed);
        for (std::size_t next = 0; next < component.images.size(); ++next) {
            const std::size_t a = component.images[next];
            for (const Bond& bond : bonds[a]) {
                const Shift wanted = plus(offset[a], bond.shift);
                if (componentOf[bond.to] == none) {
                    componentOf[bond.to] = components.size();
                    offset[bond.to] = wanted;
                    component.images.push_back(bond.to);
                } else if (offset[bond.to] != wanted) {
                    component.network = true;
                }
            }
        }
        components.push_back(std::move(component));
    }
    return components;
}

/// Union-find over sites: sites joined by a bond between any of their images are one orbit.
std::size_t rootOf(std::vector<std::size_t>& parent, std::size_t s) {
    while (parent[s] != s) {
        parent[s] = parent[parent[s]];
        s = parent[s];
    }
    return s;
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

/// The molecule of a component: its images put beside the seed image where it is its site,
/// then the whole moved by the inverse of the operation that most of its atoms share, so that
/// as many atoms as can be are their sites unmoved. Atoms in the order of Molecule::atoms.
Molecule placeMolecule(const Component& component, std::size_t seed,
                       const std::vector<CellImage>& images, const std::vector<Shift>& offset,
                       const std::vector<GrowingSite>& sites, const std::vector<gemmi::Op>& ops) {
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
        std::tuple<bool, std::size_t, Shift, std::size_t> order;
    };
    std::vector<Placed> placed;
    std::vector<std::string> elements;
    for (std::size_t k = 0; k < operations.size(); ++k) {
        const GrowingSite& site = sites[images[component.images[k]].site];
        const gemmi::Fractional fract = applyOperation(operations[k], site.fract);
        const MoleculeAtom atom{site.site, operations[k], {fract.x, fract.y, fract.z}};
        const auto [index, translation] = operationOrder(operations[k], ops);
        placed.push_back({atom, {!isUnmoved(atom), index, translation, site.site}});
        elements.push_back(site.element);
    }
    std::sort(placed.begin(), placed.end(),
              [](const Placed& p, const Placed& q) { return p.order < q.order; });
    Molecule molecule;
    for (const Placed& p : placed) molecule.atoms.push_back(p.atom);
    molecule.formula = hillFormula(elements);
    return molecule;
}

}  // namespace

bool isUnmoved(const MoleculeAtom& atom) {
    return atom.operation == gemmi::Op::identity();
}

CrystalMolecules findMolecules(const ImportedStructure& structure, const std::string& sourceName) {
    CrystalMolecules found;
    const gemmi::UnitCell cell = readCell(structure, sourceName);
    const std::vector<gemmi::Op> ops =
        spaceGroupOperations(structure.symmetry, cell.alpha, cell.gamma, sourceName, found.notes);
    const std::vector<GrowingSite> sites = growingSites(structure, found.notes);
    if (sites.empty()) return found;

    const std::vector<CellImage> images = cellImages(sites, ops);
    double largestRadius = 0.0;
    for (const GrowingSite& site : sites) largestRadius = std::max(largestRadius, site.radius);
    const CellGrid grid = buildGrid(cell, images, 2.0 * largestRadius + bondTolerance);
    const NearImages near = findNearImages(grid, images, sites, largestRadius);
    const std::vector<bool> distinct =
        distinctImages(images, near.same, sites, structure, found.notes);
    const std::vector<std::vector<Bond>> bonds = bondsOf(near.bonded, distinct);
    std::vector<std::size_t> componentOf;
    std::vector<Shift> offset;
    const std::vector<Component> components =
        connectedImages(images, distinct, bonds, componentOf, offset);

    for (const Component& component : components) {
        if (!component.network) continue;
        const std::string& label =
            structure.sites[sites[images[component.images.front()].site].site].label;
        found.network = "extended network: the atoms bonded to " + label +
                        " reach its lattice translate, so the structure has no discrete molecule";
        return found;
    }

    // Every image of a site lies in an image of one molecule: sites joined in a component are
    // one molecule, and each molecule is placed once, from its first site.
    std::vector<std::size_t> parent(sites.size());
    std::iota(parent.begin(), parent.end(), 0);
    for (const Component& component : components) {
        const std::size_t first = images[component.images.front()].site;
        for (const std::size_t i : component.images) {
            parent[rootOf(parent, images[i].site)] = rootOf(parent, first);
        }
    }
    std::vector<bool> placed(sites.size(), false);
    for (std::size_t s = 0; s < sites.size(); ++s) {
        const std::size_t seed = s * ops.size();  // the identity is the first operation
        const std::size_t root = rootOf(parent, s);
        if (!distinct[seed] || placed[root]) continue;
        placed[root] = true;
        found.molecules.push_back(
            placeMolecule(components[componentOf[seed]], seed, images, offset, sites, ops));
    }
    std::stable_sort(
        found.molecules.begin(), found.molecules.end(),
        [](const Molecule& p, const Molecule& q) { return p.atoms.size() > q.atoms.size(); });
    return found;
}

}  // namespace molframe::tools
