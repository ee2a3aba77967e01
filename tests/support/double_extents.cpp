/*
 * Computes a molecule's extents in double precision, as an independent check on molframe's own
 * figures. atomsOfAtCif reads the cell and fractional coordinates from an at.cif text.
 * extentsInDouble turns them into Cartesian coordinates, sums the moment tensor about the centre,
 * and hands it to symmetricEigenvalues. That function diagonalises the tensor by cyclic Jacobi
 * rotations, and the square roots of its eigenvalues, largest first, are the extents.
 */
#include "support/double_extents.hpp"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <numbers>
#include <sstream>

namespace molframe::test {

std::array<double, 3> symmetricEigenvalues(Matrix3 m) {
    // Each sweep rotates away (0,1), (0,2) and (1,2) in turn. The loop stops once the squared
    // off-diagonal sum falls below 1e-30 of the diagonal's, or after 100 sweeps. A zero matrix
    // breaks at once, since 0 <= 0.
    for (int sweep = 0; sweep < 100; ++sweep) {
        const double off = m[0][1] * m[0][1] + m[0][2] * m[0][2] + m[1][2] * m[1][2];
        const double diagonal = m[0][0] * m[0][0] + m[1][1] * m[1][1] + m[2][2] * m[2][2];
        if (off <= 1e-30 * diagonal) break;
        for (int p = 0; p < 2; ++p) {
            for (int q = p + 1; q < 3; ++q) {
                if (m[p][q] == 0.0) continue;
                // The rotation in the (p, q) plane that zeroes m[p][q].
                const double theta = (m[q][q] - m[p][p]) / (2.0 * m[p][q]);
                const double t =
                    (theta >= 0 ? 1.0 : -1.0) / (std::abs(theta) + std::sqrt(theta * theta + 1.0));
                const double c = 1.0 / std::sqrt(t * t + 1.0);
                const double s = t * c;
                Matrix3 rotation{};
                for (int i = 0; i < 3; ++i) rotation[i][i] = 1.0;
                rotation[p][p] = c;
                rotation[q][q] = c;
                rotation[p][q] = s;
                rotation[q][p] = -s;
                Matrix3 rotated{};  // rotation^T * m * rotation
                for (int i = 0; i < 3; ++i) {
                    for (int j = 0; j < 3; ++j) {
                        for (int k = 0; k < 3; ++k) {
                            for (int l = 0; l < 3; ++l) {
                                // A full triple product; on a 3x3 matrix its cost does not matter.
                                rotated[i][j] += rotation[k][i] * m[k][l] * rotation[l][j];
                            }
                        }
                    }
                }
                m = rotated;
            }
        }
    }
    std::array<double, 3> values = {m[0][0], m[1][1], m[2][2]};
    // Jacobi leaves the eigenvalues in no set order, so they are sorted largest first.
    std::sort(values.begin(), values.end(), std::greater<>());
    return values;
}

std::array<double, 3> extentsInDouble(const FractionalAtoms& atoms) {
    const auto [a, b, c, alpha, beta, gamma] = atoms.cell;
    const double degree = std::numbers::pi / 180.0;
    const double ca = std::cos(alpha * degree);
    const double cb = std::cos(beta * degree);
    const double cg = std::cos(gamma * degree);
    const double sg = std::sin(gamma * degree);
    // The cell's volume over abc, for the height of c above the ab plane.
    const double volume = std::sqrt(1.0 - ca * ca - cb * cb - cg * cg + 2.0 * ca * cb * cg);
    std::vector<std::array<double, 3>> cartesian;
    for (const auto& [x, y, z] : atoms.fractional) {
        // a lies along X and b in the XY plane: with gamma 120 and b 10, a point at y = 1 lies at
        // (-5, 8.66, 0).
        cartesian.push_back({a * x + b * cg * y + c * cb * z,
                             b * sg * y + c * (ca - cb * cg) / sg * z, c * volume / sg * z});
    }
    std::array<double, 3> centre{};
    for (const auto& point : cartesian) {
        for (int i = 0; i < 3; ++i) centre[i] += point[i] / double(cartesian.size());
    }
    // A centre within sqrt(0.1) Å of the origin is taken as the origin itself.
    if (centre[0] * centre[0] + centre[1] * centre[1] + centre[2] * centre[2] <= 0.1) centre = {};
    Matrix3 moments{};
    for (const auto& point : cartesian) {
        for (int i = 0; i < 3; ++i) {
            for (int j = 0; j < 3; ++j) {
                // The tensor is a plain sum over atoms, not divided by their count.
                moments[i][j] += (point[i] - centre[i]) * (point[j] - centre[j]);
            }
        }
    }
    std::array<double, 3> extents = symmetricEigenvalues(moments);
    // Small negative eigenvalues from rounding are clamped to zero before the root.
    for (double& extent : extents) extent = std::sqrt(std::max(extent, 0.0));
    return extents;
}

namespace {

/// A coordinate as molframe reads it: the number in front of an uncertainty, of which it
/// reads at most the first 7 characters.
double numberAsRead(const std::string& text) {
    // The cut is at the '(' or after 7 characters, whichever comes first: "0.5(1)" reads 0.5 and
    // "0.1234567" reads 0.12345.
    return std::strtod(text.substr(0, std::min(text.find('('), std::size_t{7})).c_str(), nullptr);
}

}  // namespace

FractionalAtoms atomsOfAtCif(const std::string& text) {
    FractionalAtoms atoms;
    std::istringstream lines(text);
    std::string line;
    const char* const cellNames[] = {"_cell_length_a",    "_cell_length_b",   "_cell_length_c",
                                     "_cell_angle_alpha", "_cell_angle_beta", "_cell_angle_gamma"};
    bool inRows = false;
    while (std::getline(lines, line)) {
        std::istringstream items(line);
        std::string first;
        items >> first;
        for (int k = 0; k < 6; ++k) {
            std::string value;
            // A cell line is known by its first word; its second word is the value, and strtod
            // stops at any '('.
            if (first == cellNames[k] && items >> value) {
                atoms.cell[k] = std::strtod(value.c_str(), nullptr);
            }
        }
        // Rows are the lines after _atom_site_disorder_group up to the next loop_. Every non-blank
        // line there is read as label, type, x, y, z.
        if (first == "_atom_site_disorder_group") {
            inRows = true;
        } else if (first == "loop_") {
            inRows = false;
        } else if (inRows && !first.empty()) {
            std::string type, x, y, z;
            items >> type >> x >> y >> z;
            atoms.fractional.push_back({numberAsRead(x), numberAsRead(y), numberAsRead(z)});
        }
    }
    return atoms;
}

}  // namespace molframe::test
