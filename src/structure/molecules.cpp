/*
 * Finds a structure's molecules and networks in a fixed order of steps: the cell and the space
 * group's operations, the growing sites, and the images of the sites under the operations. Images
 * at one place are merged, disorder alternatives are chosen, and the images that remain go into a
 * grid for the bond search. Each site not yet reached then seeds a growth, and its component
 * becomes either a network or a placed molecule. The Growth record shares the grid, images and
 * alternatives with growComponent, and its componentOf and offset persist across growths, so each
 * seed sees what earlier growths reached.
 */
#include "structure/molecules.hpp"

#include <gemmi/unitcell.hpp>

#include <algorithm>
#include <utility>

#include "structure/atoms_at_one_place.hpp"
#include "structure/cell_images.hpp"
#include "structure/crystal_cell.hpp"
#include "structure/crystal_networks.hpp"
#include "structure/crystal_symmetry.hpp"
#include "structure/disorder_alternatives.hpp"
#include "structure/growing_sites.hpp"
#include "structure/molecule_growth.hpp"
#include "structure/molecule_placement.hpp"

namespace molframe {

bool isUnmoved(const MoleculeAtom& atom) {
    return atom.operation == gemmi::Op::identity();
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
    // The longest bond any two sites can have: twice the largest covalent radius plus the
    // tolerance, e.g. 2 × 1.5 Å + 0.4 Å = 3.4 Å.
    const double reach = 2.0 * largestRadius + bondTolerance;
    // 1/ar, 1/br and 1/cr are the spacings between the cell's lattice planes; the thinnest, scaled
    // by binLimit, must cover the bonding reach before the grid is built.
    if (std::min({1.0 / cell.ar, 1.0 / cell.br, 1.0 / cell.cr}) * binLimit < reach) {
        throw ImportError(sourceName, "the cell is too thin for bonds between its atoms");
    }
    // The result feeds both the sites at places of others and the distinct flags below.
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
    // The grid was built before this step, so it still holds the images of left-out sites;
    // clearing their distinct flags keeps growth from joining them.
    for (std::size_t i = 0; i < images.size(); ++i) {
        if (alternatives.leftOut[images[i].site]) distinct[i] = false;
    }
    // Growth holds pointers to this function's locals, so it must not outlive the call;
    // componentOf starts as noIndex everywhere and offsets start at zero.
    Growth growth{&grid,
                  &images,
                  &sites,
                  &ops,
                  &alternatives,
                  largestRadius,
                  std::move(distinct),
                  std::vector<std::size_t>(images.size(), noIndex),
                  std::vector<Shift>(images.size())};

    // Each molecule grows from the first site not yet in one, where the file puts it. The sites
    // it reaches are in no other molecule: every image of a site lies in an image of it.
    std::vector<bool> placed(sites.size(), false);
    for (std::size_t s = 0; s < sites.size(); ++s) {
        // With 4 operations, for example, the seed of site 2 is image 8.
        const std::size_t seed = s * ops.size();  // the identity is the first operation
        // A site is passed over when an earlier growth reached it, or when its own image was
        // merged into another or left out as an alternative.
        if (placed[s] || !growth.distinct[seed]) continue;
        checkStop(stop, s);
        const Component component =
            growComponent(growth, seed, found.molecules.size() + found.networks.size(), stop);
        for (const std::size_t i : component.images) placed[images[i].site] = true;
        if (component.network) {
            // A network is named by the label of the site it grew from and is not placed like a
            // molecule.
            found.networks.push_back(
                networkOf(component, images, sites, structure.sites[sites[s].site].label));
            continue;
        }
        found.molecules.push_back(
            placeMolecule(component, seed, images, growth.offset, sites, ops, cell));
    }
    // Only the molecules are reordered, most atoms first, then by their first atom's site;
    // networks keep the order of their seeds.
    std::sort(found.molecules.begin(), found.molecules.end(),
              [](const Molecule& p, const Molecule& q) {
                  if (p.atoms.size() != q.atoms.size()) return p.atoms.size() > q.atoms.size();
                  return p.atoms.front().site < q.atoms.front().site;
              });
    return found;
}

}  // namespace molframe
