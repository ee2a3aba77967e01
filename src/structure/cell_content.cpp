/*
 * Counts the atoms of each element in one unit cell from a structure's sites and symmetry
 * operations, then compares that count per formula unit with the stated formula sum. Each site
 * adds its occupancy times the number of its distinct images in the cell, so a site on a special
 * position counts fewer times than there are operations. Deuterium is counted as hydrogen.
 * checkContent works on the counts that cellContent returns.
 */
#include "structure/cell_content.hpp"

#include <gemmi/numb.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <set>

#include "structure/chemical_formula.hpp"
#include "structure/element_symbols.hpp"

namespace molframe {

namespace {

/// Images of a site closer than this (Å) are one atom: the site lies on a special position.
constexpr double sameImageDistance = 0.1;

/// Fractional coordinates of at most this size, in cell edges, are counted: farther ones are
/// no positions in a crystal.
constexpr double farthestCoordinate = 1.0e6;

gemmi::Fractional imageOf(const gemmi::Op& op, const gemmi::Fractional& f) {
    const std::array<double, 3> moved = op.apply_to_xyz({f.x, f.y, f.z});
    return gemmi::Fractional(moved[0] - std::floor(moved[0]), moved[1] - std::floor(moved[1]),
                             moved[2] - std::floor(moved[2]));
}

/// The distance between two fractional positions to the nearest lattice translate (Å).
double periodicDistance(const gemmi::UnitCell& cell, const gemmi::Fractional& p,
                        const gemmi::Fractional& q) {
    // Rounding each fractional difference takes the nearest translate along each axis: 0.9 - 0.05
    // = 0.85 becomes -0.15.
    gemmi::Fractional d(p.x - q.x, p.y - q.y, p.z - q.z);
    d.x -= std::round(d.x);
    d.y -= std::round(d.y);
    d.z -= std::round(d.z);
    return cell.orthogonalize_difference(d).length();
}

/// The number of distinct images of the position by the operations.
std::size_t imageCount(const gemmi::UnitCell& cell, const std::vector<gemmi::Op>& operations,
                       const gemmi::Fractional& position) {
    // Each image is compared with every distinct image kept so far, so the cost is quadratic in
    // the number of operations; the first image found near a place stands for it.
    std::vector<gemmi::Fractional> distinct;
    for (const gemmi::Op& op : operations) {
        const gemmi::Fractional image = imageOf(op, position);
        const bool known = std::any_of(distinct.begin(), distinct.end(), [&](const auto& other) {
            return periodicDistance(cell, image, other) < sameImageDistance;
        });
        if (!known) distinct.push_back(image);
    }
    return distinct.size();
}

double occupancyOfSite(const ImportedSite& site) {
    // A missing occupancy, or one that does not parse to a finite number, counts as full.
    if (site.occupancy.empty()) return 1.0;
    const double value = gemmi::cif::as_number(site.occupancy);
    return std::isfinite(value) ? value : 1.0;
}

}  // namespace

ElementCounts cellContent(const ImportedStructure& structure, const gemmi::UnitCell& cell,
                          const std::vector<gemmi::Op>& operations) {
    ElementCounts content;
    for (const ImportedSite& site : structure.sites) {
        // The element column is used first; otherwise the element comes from the type symbol, and
        // a site with neither is skipped.
        const std::string element =
            site.element.empty() ? elementSymbolOf(site.typeSymbol) : site.element;
        if (element.empty()) continue;
        const gemmi::Fractional position(gemmi::cif::as_number(site.x),
                                         gemmi::cif::as_number(site.y),
                                         gemmi::cif::as_number(site.z));
        // Sites whose largest coordinate magnitude is not finite or exceeds farthestCoordinate add
        // nothing.
        const double farthest =
            std::max({std::abs(position.x), std::abs(position.y), std::abs(position.z)});
        if (!std::isfinite(farthest) || farthest > farthestCoordinate) continue;
        const std::string counted = element == "D" ? "H" : element;
        // A site of occupancy 0.5 with 4 distinct images among 8 operations adds 2.0 atoms.
        content[counted] +=
            occupancyOfSite(site) * static_cast<double>(imageCount(cell, operations, position));
    }
    return content;
}

ContentCheck checkContent(const ImportedStructure& structure, const ElementCounts& content) {
    const ElementCounts sum = formulaSumCounts(structure.formulaSum);
    const double units = gemmi::cif::as_number(structure.formulaUnits);
    // No check is made unless the formula sum gives counts and Z is a positive finite number.
    if (sum.empty() || !std::isfinite(units) || !(units > 0.0)) return {};
    // The elements of both sides are joined, so an element found on only one side is compared with
    // 0 on the other.
    std::set<std::string> elements;
    ElementCounts perUnit;
    for (const auto& [element, count] : content) {
        elements.insert(element);
        // Dividing by Z gives counts per formula unit: 8 C in the cell with Z = 4 gives 2.
        perUnit[element] = count / units;
    }
    for (const auto& [element, count] : sum) elements.insert(element);
    const bool agrees = std::all_of(elements.begin(), elements.end(), [&](const std::string& e) {
        const auto found = perUnit.find(e);
        const auto stated = sum.find(e);
        const double mine = found == perUnit.end() ? 0.0 : found->second;
        const double theirs = stated == sum.end() ? 0.0 : stated->second;
        return std::abs(mine - theirs) <= contentTolerance;
    });
    if (agrees) return {"agrees", ""};
    char z[32];
    // %g keeps Z short in the note, printing 4 rather than 4.000000.
    std::snprintf(z, sizeof z, "%g", units);
    return {"differs", "cell content per formula unit (Z = " + std::string(z) + ") " +
                           hillFormulaOfCounts(perUnit) + ", formula sum " +
                           hillFormulaOfCounts(sum)};
}

}  // namespace molframe
