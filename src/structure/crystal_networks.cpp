/*
 * Names an extended network. networkOf tallies a component's atoms by the element of each image's
 * growing site and reduces the tally to its smallest whole formula unit. It writes that unit in
 * Hill order and describes the network by its number of translations, using networkKind for the
 * word.
 */
#include "structure/crystal_networks.hpp"

#include <algorithm>
#include <map>
#include <numeric>

#include "structure/chemical_formula.hpp"
#include "structure/molecules.hpp"

namespace molframe {

/// The network of a component: the formula of its atoms in the cell divided by the greatest
/// common divisor of its element counts, and what it reaches.
Network networkOf(const Component& component, const std::vector<CellImage>& images,
                  const std::vector<GrowingSite>& sites, const std::string& seedLabel) {
    std::map<std::string, std::size_t> counts;
    for (const std::size_t i : component.images) ++counts[sites[images[i].site].element];
    // A gcd folded from 0 gives the first count itself; for example Si 4 and O 8 give divisor 4,
    // hence "Si O2".
    std::size_t divisor = 0;
    for (const auto& [element, count] : counts) divisor = std::gcd(divisor, count);
    std::map<std::string, double> reduced;
    for (const auto& [element, count] : counts) {
        reduced[element] = static_cast<double>(count / divisor);
    }
    Network network;
    network.formula = hillFormulaOfCounts(reduced);
    // Never below 1, so a component listing no translations is still described as a one-direction
    // chain.
    network.translations =
        static_cast<int>(std::max<std::size_t>(component.translations.size(), 1));
    const std::string count = std::to_string(network.translations);
    network.description = "extended network " + network.formula + ", a " +
                          networkKind(network.translations) + ": the atoms bonded to " + seedLabel +
                          " reach their own lattice translates along " + count +
                          (network.translations == 1 ? " direction" : " independent directions");
    return network;
}

// Up to 1 translation is a chain, 2 is a layer, and 3 or more is a framework.
std::string networkKind(int translations) {
    if (translations <= 1) return "chain";
    return translations == 2 ? "layer" : "framework";
}

}  // namespace molframe
