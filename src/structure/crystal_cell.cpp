#include "structure/crystal_cell.hpp"

#include <gemmi/numb.hpp>

#include <algorithm>
#include <array>
#include <cmath>
#include <exception>
#include <string>

namespace molframe {

namespace {

/// 1 - cos²α - cos²β - cos²γ + 2 cosα cosβ cosγ: the squared volume over (abc)². Above
/// rounding noise for a cell with a volume; zero or below for a flat one (angles of 180, or
/// angles summing to 360).
double squaredVolumeFactor(double alpha, double beta, double gamma) {
    constexpr double degree = 3.14159265358979323846 / 180.0;
    const double ca = std::cos(alpha * degree);
    const double cb = std::cos(beta * degree);
    const double cg = std::cos(gamma * degree);
    return 1.0 - ca * ca - cb * cb - cg * cg + 2.0 * ca * cb * cg;
}

}  // namespace

gemmi::UnitCell crystalCell(const ImportedStructure& structure, const std::string& sourceName) {
    std::array<double, 6> values{};
    for (std::size_t k = 0; k < values.size(); ++k) {
        const std::string& text = structure.cellTexts[k];
        values[k] = gemmi::cif::as_number(text);
        const std::string named = std::string(cellDataNames[k]) + " \"" + text + "\"";
        if (!std::isfinite(values[k])) {
            throw ImportError(sourceName, named + " is not a number: the cell is refused");
        }
        // molframe reads such an angle as a right one: it would compute another cell.
        if (k >= 3 && values[k] < 1.0) {
            throw ImportError(sourceName, named +
                                              " is below 1 degree, which molframe reads as 90: "
                                              "the cell is refused");
        }
    }
    bool usable = std::all_of(values.begin(), values.end(),
                              [](double v) { return std::isfinite(v) && v > 0.0; }) &&
                  std::all_of(values.begin() + 3, values.end(), [](double v) { return v < 180.0; });
    usable = usable && squaredVolumeFactor(values[3], values[4], values[5]) > 1e-10;
    gemmi::UnitCell cell;
    if (usable) {
        try {
            cell.set(values[0], values[1], values[2], values[3], values[4], values[5]);
        } catch (const std::exception&) {
            usable = false;
        }
    }
    if (!usable || !std::isfinite(cell.volume) || !(cell.volume > 0.0)) {
        throw ImportError(sourceName, "the cell has no volume, so no molecule can be grown");
    }
    return cell;
}

}  // namespace molframe
