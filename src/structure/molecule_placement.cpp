#include "structure/molecule_placement.hpp"

#include <algorithm>
#include <map>
#include <tuple>
#include <utility>

#include "structure/chemical_formula.hpp"
#include "structure/close_pairs.hpp"

namespace molframe {

namespace {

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

}  // namespace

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

}  // namespace molframe
