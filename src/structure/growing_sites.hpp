// The sites molecules grow from: the asymmetric unit's sites with numbers for coordinates, each
// with its element, covalent radius, occupancy and disorder group.
#pragma once

#include <gemmi/unitcell.hpp>

#include <cstddef>
#include <string>
#include <vector>

#include "structure/import_structure.hpp"

namespace molframe {

/// A site that molecules grow from.
struct GrowingSite {
    std::size_t site = 0;     ///< index into the structure's sites
    gemmi::Fractional fract;  ///< as the structure file gives it
    double radius = 0.0;      ///< covalent radius of its element
    std::string element;      ///< element symbol; the type symbol when it names no element
    double occupancy = 1.0;   ///< _atom_site_occupancy; 1 when not given
    /// The disorder group: a number's text ("2", "-1") or the text as written; "" for none
    /// and for "0".
    std::string group;
    long groupSize = 0;          ///< |group|; the largest long for a group that is no number
    bool negativeGroup = false;  ///< on a special position: its images are its alternatives
};

/// The sites with numeric coordinates, with the notes that say which others are left out (no
/// numbers, more than a million cell edges from the origin) and which are of no known element.
std::vector<GrowingSite> growingSites(const ImportedStructure& structure,
                                      std::vector<std::string>& notes);

/// "1 site", "2 sites".
std::string sitesText(std::size_t count);

/// The labels, each after a space: " C1 C2".
std::string namesOf(const std::vector<std::string>& labels);

}  // namespace molframe
