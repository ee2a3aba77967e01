// The images of the growing sites by the space group's operations, brought into the cell, and
// a grid of bins over the cell that finds the images near a point.
#pragma once

#include <gemmi/symmetry.hpp>
#include <gemmi/unitcell.hpp>

#include <array>
#include <cmath>
#include <cstddef>
#include <utility>
#include <vector>

#include "structure/growing_sites.hpp"

namespace molframe {

/// A lattice translation, in whole cell edges along a, b and c.
using Shift = std::array<int, 3>;

inline Shift plus(const Shift& p, const Shift& q) {
    return {p[0] + q[0], p[1] + q[1], p[2] + q[2]};
}

inline Shift minus(const Shift& p, const Shift& q) {
    return {p[0] - q[0], p[1] - q[1], p[2] - q[2]};
}

/// No image, piece or molecule: an index not found or not yet given.
inline constexpr std::size_t noIndex = static_cast<std::size_t>(-1);

/// The image of fractional coordinates by the operation, rotation times f plus translation.
/// The rotation holds whole numbers, applied exactly, so that the identity gives the
/// coordinates back bit for bit.
gemmi::Fractional applyOperation(const gemmi::Op& op, const gemmi::Fractional& f);

/// One image of a growing site by one operation, brought into the cell.
struct CellImage {
    std::size_t site = 0;       ///< index into the growing sites
    std::size_t operation = 0;  ///< index into the operations
    gemmi::Fractional wrapped;  ///< within the cell: 0 <= x, y, z < 1
    Shift cellShift{};          ///< the image itself is wrapped + cellShift
};

/// Every image of every growing site, site by site, in the order of the operations: image
/// s * ops.size() + k is site s moved by operation k.
std::vector<CellImage> cellImages(const std::vector<GrowingSite>& sites,
                                  const std::vector<gemmi::Op>& ops);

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

/// Most bins along one axis: finer bins cost more to look into than the distances they save.
inline constexpr int binLimit = 64;

/// The grid of bins about `width` wide (wider where the bins would be too many) over the
/// chosen images, given in increasing order.
CellGrid buildGrid(const gemmi::UnitCell& cell, const std::vector<CellImage>& images,
                   const std::vector<std::size_t>& chosen, double width);

/// True when the squared distance between atoms of these covalent radii is within bonding
/// distance (or nearer): d <= r1 + r2 + bondTolerance.
bool withinBonding(double radius, double otherRadius, double distanceSquared);

/// n / d rounded down, for d > 0.
inline int floorDivide(int n, int d) {
    return n >= 0 ? n / d : -((-n + d - 1) / d);
}

/// The bin's number in CellGrid::start: (a * bins_b + b) * bins_c + c.
inline std::size_t flatBin(const CellGrid& grid, const std::array<int, 3>& bin) {
    return (static_cast<std::size_t>(bin[0]) * static_cast<std::size_t>(grid.bins[1]) +
            static_cast<std::size_t>(bin[1])) *
               static_cast<std::size_t>(grid.bins[2]) +
           static_cast<std::size_t>(bin[2]);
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

}  // namespace molframe
