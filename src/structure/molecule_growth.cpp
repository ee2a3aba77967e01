#include "structure/molecule_growth.hpp"

#include <cstdint>

#include "structure/molecules.hpp"

namespace molframe {

namespace {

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

/// The piece of a negative disorder group the image's site belongs to; `noIndex` for others.
std::size_t negativePieceOf(const Growth& growth, std::size_t image) {
    const std::size_t site = (*growth.images)[image].site;
    if (!(*growth.sites)[site].negativeGroup) return noIndex;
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

}  // namespace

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
    if (const std::size_t piece = negativePieceOf(growth, seed); piece != noIndex) {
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
            if (const std::size_t piece = negativePieceOf(growth, j); piece != noIndex) {
                const Placement at = placementOf(growth, j, wanted);
                if (!takePlacement(growth, component, piece, images[j].site, at)) return;
            }
            if (growth.componentOf[j] == noIndex) {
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

}  // namespace molframe
