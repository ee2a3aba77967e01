#include "structure/molecules.hpp"

#include <gemmi/unitcell.hpp>

#include <algorithm>
#include <cstdio>
#include <set>
#include <utility>

#include "structure/atoms_at_one_place.hpp"
#include "structure/cell_images.hpp"
#include "structure/crystal_cell.hpp"
#include "structure/crystal_networks.hpp"
#include "structure/crystal_symmetry.hpp"
#include "structure/disorder_alternatives.hpp"
#include "structure/growing_sites.hpp"
#include "structure/hydrogen_parents.hpp"
#include "structure/mixed_sites.hpp"
#include "structure/molecule_growth.hpp"
#include "structure/molecule_placement.hpp"
#include "structure/unmarked_alternatives.hpp"

namespace molframe {

namespace {

/// Hydrogens farther than this from every atom are named without their nearest atom.
constexpr double nearestAtomReach = 4.0;

/// "H5 (O3 1.62 A)": a hydrogen bonded to no atom, and the atom nearest to it.
std::string loneHydrogenText(const CellGrid& grid, const std::vector<CellImage>& images,
                             const std::vector<GrowingSite>& sites,
                             const std::vector<bool>& present, std::size_t image,
                             const ImportedStructure& structure) {
    std::string text = structure.sites[sites[images[image].site].site].label;
    const NearImage nearest = nearestAtom(grid, images, present, image, nearestAtomReach);
    if (nearest.image == noIndex) {
        char reach[48];
        std::snprintf(reach, sizeof reach, " (no atom within %.1f A)", nearestAtomReach);
        return text + reach;
    }
    char distance[32];
    std::snprintf(distance, sizeof distance, " %.2f A)", nearest.distance);
    return text + " (" + structure.sites[sites[images[nearest.image].site].site].label + distance;
}

/// Adds to each site kept the occupancies of the sites left out at its place (sites at one
/// place, mixed sites), each once.
void addPlaceOccupancies(const std::vector<CellImage>& images,
                         const std::vector<std::size_t>& sameAs, const MixedSites& mixed,
                         const std::vector<bool>& atPlaceOfAnother,
                         std::vector<GrowingSite>& sites) {
    std::set<std::pair<std::size_t, std::size_t>> sharing;
    for (std::size_t i = 0; i < images.size(); ++i) {
        sharing.insert({images[sameAs[i]].site, images[i].site});
    }
    for (std::size_t s = 0; s < sites.size(); ++s) {
        for (const std::size_t t : mixed.sharedWith[s]) sharing.insert({s, t});
    }
    for (const auto& [kept, other] : sharing) {
        if (kept != other && !atPlaceOfAnother[kept] && atPlaceOfAnother[other]) {
            sites[kept].placeOccupancy += sites[other].occupancy;
        }
    }
}

}  // namespace

bool isUnmoved(const MoleculeAtom& atom) {
    return atom.operation == gemmi::Op::identity();
}

CrystalMolecules findMolecules(const ImportedStructure& structure, const std::string& sourceName,
                               const ImportStop& stop) {
    CrystalMolecules found;
    const gemmi::UnitCell cell = crystalCell(structure, sourceName);
    const std::vector<gemmi::Op> ops =
        spaceGroupOperations(structure.symmetry, cell.alpha, cell.gamma, sourceName, found.notes);
    std::vector<GrowingSite> sites = growingSites(structure, found.notes);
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
    std::vector<bool> atPlaceOfAnother = sitesAtPlacesOfOthers(images, sameAs, sites.size());
    std::vector<bool> distinct = distinctImages(images, sameAs, atPlaceOfAnother);
    // Bonds are searched among the images that stand for atoms only.
    std::vector<std::size_t> atoms;
    for (std::size_t i = 0; i < images.size(); ++i) {
        if (distinct[i]) atoms.push_back(i);
    }
    const CellGrid grid = buildGrid(cell, images, atoms, reach);
    const MixedSites mixed =
        findMixedSites(grid, images, sites, sameAs, distinct, largestRadius, stop);
    for (std::size_t s = 0; s < sites.size(); ++s) {
        if (mixed.leftOut[s]) atPlaceOfAnother[s] = true;
    }
    noteSitesAtPlacesOfOthers(atPlaceOfAnother, sites, structure, found.notes);
    addPlaceOccupancies(images, sameAs, mixed, atPlaceOfAnother, sites);
    distinct = distinctImages(images, sameAs, atPlaceOfAnother);
    const Alternatives alternatives =
        chooseAlternatives(grid, images, sites, distinct, largestRadius, stop);
    noteAlternatives(alternatives, found.notes);
    for (std::size_t i = 0; i < images.size(); ++i) {
        if (alternatives.leftOut[images[i].site]) distinct[i] = false;
    }
    const UnmarkedAlternatives unmarked =
        chooseUnmarkedAlternatives(grid, images, sites, distinct, largestRadius, stop);
    noteUnmarkedAlternatives(unmarked, images, sites, distinct, structure, found.notes);
    for (std::size_t i = 0; i < images.size(); ++i) {
        if (unmarked.leftOut[i]) distinct[i] = false;
    }
    std::vector<bool> hydrogenWithParent(images.size());
    const std::vector<NearImage> parents =
        hydrogenParents(grid, images, sites, distinct, largestRadius);
    for (std::size_t i = 0; i < images.size(); ++i) {
        hydrogenWithParent[i] = parents[i].image != noIndex;
    }
    Growth growth{&grid,
                  &images,
                  &sites,
                  &ops,
                  &alternatives,
                  largestRadius,
                  std::move(distinct),
                  std::vector<std::size_t>(images.size(), noIndex),
                  std::vector<Shift>(images.size()),
                  std::move(hydrogenWithParent)};

    // Each molecule grows from the first site not yet in one, where the file puts it. The sites
    // it reaches are in no other molecule: every image of a site lies in an image of it.
    std::vector<bool> placed(sites.size(), false);
    std::vector<std::string> loneHydrogens;
    for (std::size_t s = 0; s < sites.size(); ++s) {
        const std::size_t seed = s * ops.size();  // the identity is the first operation
        if (placed[s] || !growth.distinct[seed]) continue;
        checkStop(stop, s);
        const Component component =
            growComponent(growth, seed, found.molecules.size() + found.networks.size(), stop);
        for (const std::size_t i : component.images) placed[images[i].site] = true;
        if (component.images.size() == 1 && !component.network && isHydrogen(sites[s])) {
            loneHydrogens.push_back(
                loneHydrogenText(grid, images, sites, growth.distinct, seed, structure));
            continue;
        }
        if (component.network) {
            found.networks.push_back(
                networkOf(component, images, sites, structure.sites[sites[s].site].label));
            continue;
        }
        Molecule molecule =
            placeMolecule(component, seed, images, growth.offset, sites, unmarked, ops, cell);
        std::vector<std::string> mixedSites;
        for (const std::size_t i : component.images) {
            const std::size_t site = images[i].site;
            if (mixed.sharedWith[site].empty()) continue;
            const std::string text = mixedSiteText(mixed, site, sites, structure);
            if (std::find(mixedSites.begin(), mixedSites.end(), text) == mixedSites.end()) {
                mixedSites.push_back(text);
            }
        }
        molecule.disorder.insert(molecule.disorder.begin(), mixedSites.begin(), mixedSites.end());
        found.molecules.push_back(std::move(molecule));
    }
    if (!loneHydrogens.empty()) {
        std::string names;
        for (const std::string& text : loneHydrogens) names += (names.empty() ? " " : ", ") + text;
        found.notes.push_back(std::to_string(loneHydrogens.size()) +
                              (loneHydrogens.size() == 1 ? " hydrogen" : " hydrogens") +
                              " bonded to no atom left out, with the nearest atom:" + names);
    }
    std::sort(found.molecules.begin(), found.molecules.end(),
              [](const Molecule& p, const Molecule& q) {
                  if (p.atoms.size() != q.atoms.size()) return p.atoms.size() > q.atoms.size();
                  return p.atoms.front().site < q.atoms.front().site;
              });
    return found;
}

}  // namespace molframe
