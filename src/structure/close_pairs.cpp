#include "structure/close_pairs.hpp"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>

namespace molframe {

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

}  // namespace molframe
