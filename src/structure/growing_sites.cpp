#include "structure/growing_sites.hpp"

#include <gemmi/elem.hpp>
#include <gemmi/numb.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>

#include "structure/element_symbols.hpp"

namespace molframe {

namespace {

/// Fractional coordinates of at most this size, in cell edges: the lattice translations of the
/// growth are whole numbers of edges that must stay far from the limits of an int.
constexpr double farthestCoordinate = 1.0e6;

/// Reads the disorder group of a site into the growing site.
void readDisorderGroup(const std::string& text, GrowingSite& site) {
    if (text.empty()) return;
    const char* first = text.data() + (text.front() == '+' ? 1 : 0);
    const char* last = text.data() + text.size();
    long value = 0;
    const auto [end, error] = std::from_chars(first, last, value);
    if (error != std::errc() || end != last) {
        site.group = text;
        site.groupSize = std::numeric_limits<long>::max();
        return;
    }
    if (value == 0) return;
    site.group = std::to_string(value);
    site.groupSize = value < 0 ? -value : value;
    site.negativeGroup = value < 0;
}

/// The occupancy of a site; 1 when it gives none or none that is a number.
double occupancyOf(const ImportedSite& site) {
    if (site.occupancy.empty()) return 1.0;
    const double value = gemmi::cif::as_number(site.occupancy);
    return std::isfinite(value) ? value : 1.0;
}

}  // namespace

/// "1 site", "2 sites".
std::string sitesText(std::size_t count) {
    return std::to_string(count) + (count == 1 ? " site" : " sites");
}

std::string namesOf(const std::vector<std::string>& labels) {
    std::string names;
    for (const std::string& label : labels) names += " " + label;
    return names;
}

/// The sites with numeric coordinates, with the notes that say which others are left out.
std::vector<GrowingSite> growingSites(const ImportedStructure& structure,
                                      std::vector<std::string>& notes) {
    std::vector<GrowingSite> growing;
    std::vector<std::string> withoutNumbers;
    std::vector<std::string> farAway;
    std::vector<std::string> withoutElement;
    for (std::size_t k = 0; k < structure.sites.size(); ++k) {
        const ImportedSite& site = structure.sites[k];
        const gemmi::Fractional fract(gemmi::cif::as_number(site.x), gemmi::cif::as_number(site.y),
                                      gemmi::cif::as_number(site.z));
        if (!std::isfinite(fract.x) || !std::isfinite(fract.y) || !std::isfinite(fract.z)) {
            withoutNumbers.push_back(site.label);
            continue;
        }
        if (std::max({std::abs(fract.x), std::abs(fract.y), std::abs(fract.z)}) >
            farthestCoordinate) {
            farAway.push_back(site.label);
            continue;
        }
        std::string element =
            site.element.empty() ? elementSymbolOf(site.typeSymbol) : site.element;
        if (element.empty()) {
            withoutElement.push_back(site.label);
            element = site.typeSymbol;
        }
        const double radius = gemmi::Element(element).covalent_r();
        GrowingSite growingSite{k, fract, radius, element, occupancyOf(site), "", 0, false};
        readDisorderGroup(site.disorderGroup, growingSite);
        growing.push_back(growingSite);
    }
    if (!withoutNumbers.empty()) {
        notes.push_back(sitesText(withoutNumbers.size()) +
                        " without numeric coordinates left out:" + namesOf(withoutNumbers));
    }
    if (!farAway.empty()) {
        notes.push_back(
            sitesText(farAway.size()) +
            " more than a million cell edges from the origin left out:" + namesOf(farAway));
    }
    if (!withoutElement.empty()) {
        char radius[16];
        std::snprintf(radius, sizeof radius, "%.2f", gemmi::covalent_radius(gemmi::El::X));
        notes.push_back(sitesText(withoutElement.size()) +
                        " of no known element bonded with a covalent radius of " + radius +
                        " A:" + namesOf(withoutElement));
    }
    return growing;
}

}  // namespace molframe
