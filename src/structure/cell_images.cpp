#include "structure/cell_images.hpp"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "structure/molecules.hpp"

namespace molframe {

namespace {

constexpr std::size_t binsPerImage = 8;

int binOf(const CellGrid& grid, std::size_t axis, double fract) {
    const int bins = grid.bins[axis];
    return std::clamp(static_cast<int>(std::floor(fract * bins)), 0, bins - 1);
}

}  // namespace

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

/// True when the squared distance between atoms of these covalent radii is within bonding
/// distance (or nearer).
bool withinBonding(double radius, double otherRadius, double distanceSquared) {
    const double limit = radius + otherRadius + bondTolerance;
    return distanceSquared <= limit * limit;
}

}  // namespace molframe
