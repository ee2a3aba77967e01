// Whole runs whose moment tensor has a rank of one, a triple eigenvalue or no atoms at all: the
// molecular frame is orthonormal, so every distance in "mc.xyz" is the distance in the crystal.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

#include "support/cif_text.hpp"
#include "support/scratch.hpp"

namespace molframe {
namespace {

/// One atom-site row as written in "at.cif".
struct Site {
    std::string label;
    std::string typeSymbol;
    std::string x;
    std::string y;
    std::string z;
};

struct FrameRun {
    std::string name;
    test::CellTexts cell;
    std::vector<Site> sites;
    std::string selection;    // the whole "kesp.dat"
    std::string orientation;  // the orientation block of "at.dat" where it is pinned, else ""
    std::string xyz;          // the whole "mc.xyz" where it is pinned, else ""
};

/// Names the case by its row name in test listings and failure messages.
void PrintTo(const FrameRun& row, std::ostream* out) {
    *out << row.name;
}

std::string structureText(const FrameRun& run) {
    std::string text =
        "data_" + run.name + "\n" + test::alignedCellLines(run.cell) + test::atomSiteHeader();
    for (const Site& s : run.sites) {
        text += s.label + " " + s.typeSymbol + " " + s.x + " " + s.y + " " + s.z + " . .\n";
    }
    return text + "loop_\n";
}

/// The distance of two sites in the crystal, from the cell's metric tensor, in double precision
/// (a value text is read up to its uncertainty).
double crystalDistance(const test::CellTexts& cell, const Site& p, const Site& q) {
    const double a = std::stod(cell.a), b = std::stod(cell.b), c = std::stod(cell.c);
    const double degree = std::numbers::pi / 180.0;
    const double cosAlpha = std::cos(std::stod(cell.alpha) * degree);
    const double cosBeta = std::cos(std::stod(cell.beta) * degree);
    const double cosGamma = std::cos(std::stod(cell.gamma) * degree);
    const double dx = std::stod(p.x) - std::stod(q.x);
    const double dy = std::stod(p.y) - std::stod(q.y);
    const double dz = std::stod(p.z) - std::stod(q.z);
    const double squared = a * a * dx * dx + b * b * dy * dy + c * c * dz * dz +
                           2.0 * a * b * cosGamma * dx * dy + 2.0 * a * c * cosBeta * dx * dz +
                           2.0 * b * c * cosAlpha * dy * dz;
    return std::sqrt(squared);
}

/// The three lines after the heading " Molecular orientation vectors" of the report.
std::string orientationLines(const std::vector<std::string>& report) {
    for (std::size_t i = 0; i + 3 < report.size(); ++i) {
        if (report[i] != " Molecular orientation vectors") continue;
        return report[i + 1] + "\n" + report[i + 2] + "\n" + report[i + 3] + "\n";
    }
    return "<no orientation block>";
}

class OrthonormalFrameRun : public ::testing::TestWithParam<FrameRun> {};

TEST_P(OrthonormalFrameRun, KeepsEveryInteratomicDistanceInMcXyz) {
    const FrameRun& run = GetParam();
    test::Scratch scratch;
    scratch.write("at.cif", structureText(run));
    scratch.write("kesp.dat", run.selection);
    const test::ProcessResult result = test::runMolframeIn(scratch.path());
    ASSERT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.out, "");

    const std::string xyz = scratch.read("mc.xyz");
    if (!run.xyz.empty()) {
        EXPECT_EQ(xyz, run.xyz);
    }
    if (!run.orientation.empty()) {
        EXPECT_EQ(orientationLines(test::linesOf(scratch.read("at.dat"))), run.orientation);
    }

    // The count, an empty record, then per atom its type symbol and three F12.7 fields.
    const std::vector<std::string> records = test::linesOf(xyz);
    const std::size_t count = run.sites.size();
    ASSERT_EQ(records.size(), count + 2);
    char countRecord[8];
    std::snprintf(countRecord, sizeof countRecord, "%3zu", count);
    EXPECT_EQ(records[0], countRecord);
    EXPECT_EQ(records[1], "");
    std::vector<std::array<double, 3>> molecular;
    for (std::size_t i = 0; i < count; ++i) {
        const std::string& record = records[i + 2];
        ASSERT_EQ(record.size(), 40u) << record;
        EXPECT_EQ(record.substr(0, 4), (run.sites[i].typeSymbol + "    ").substr(0, 4));
        molecular.push_back({std::stod(record.substr(4, 12)), std::stod(record.substr(16, 12)),
                             std::stod(record.substr(28, 12))});
    }
    for (std::size_t i = 0; i < count; ++i) {
        for (std::size_t j = 0; j < i; ++j) {
            const double inFrame =
                std::hypot(molecular[i][0] - molecular[j][0], molecular[i][1] - molecular[j][1],
                           molecular[i][2] - molecular[j][2]);
            EXPECT_NEAR(inFrame, crystalDistance(run.cell, run.sites[i], run.sites[j]), 5E-5)
                << run.sites[j].label << "-" << run.sites[i].label;
        }
    }
}

/// "%.5f" of a value.
std::string fixed5(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.5f", value);
    return text;
}

/// The tetrahedron (1, 1, 1), (1, -1, -1), (-1, 1, -1), (-1, -1, 1), turned about X, then Y,
/// then Z by the given angles in degrees, about the middle of a cubic cell of 10 A; its moment
/// tensor has one eigenvalue three times.
FrameRun tetrahedron(const std::string& name, double aboutX, double aboutY, double aboutZ) {
    const double degree = std::numbers::pi / 180.0;
    const double cx = std::cos(aboutX * degree), sx = std::sin(aboutX * degree);
    const double cy = std::cos(aboutY * degree), sy = std::sin(aboutY * degree);
    const double cz = std::cos(aboutZ * degree), sz = std::sin(aboutZ * degree);
    const double corners[4][3] = {{1, 1, 1}, {1, -1, -1}, {-1, 1, -1}, {-1, -1, 1}};
    const char* const labels[4] = {"H1", "H2", "H3", "H4"};
    FrameRun run{
        name, {"10.0000", "10.0000", "10.0000", "90.00", "90.00", "90.00"}, {}, "\n4 0\n", "", ""};
    for (int k = 0; k < 4; ++k) {
        const double* p = corners[k];
        const double x1 = p[0], y1 = cx * p[1] - sx * p[2], z1 = sx * p[1] + cx * p[2];
        const double x2 = cy * x1 + sy * z1, y2 = y1, z2 = -sy * x1 + cy * z1;
        const double x3 = cz * x2 - sz * y2, y3 = sz * x2 + cz * y2, z3 = z2;
        run.sites.push_back({labels[k], "H", fixed5(0.5 + x3 / 10.0), fixed5(0.5 + y3 / 10.0),
                             fixed5(0.5 + z3 / 10.0)});
    }
    return run;
}

// Four atoms of a chain in an orthorhombic cell; the one atom C4 alone, or none, selected.
const test::CellTexts chainCell = {"13.1839", "9.6417", "4.9629", "90.00", "90.00", "90.00"};
const std::vector<Site> chainSites = {{"C1", "C", "0.57395", "0.35543", "0.31506"},
                                      {"C2", "C", "0.24586", "0.65935", "0.36328"},
                                      {"C3", "C", "0.23235", "0.69404", "0.38848"},
                                      {"C4", "C", "0.30150", "0.53934", "0.42019"}};

INSTANTIATE_TEST_SUITE_P(
    Molecules, OrthonormalFrameRun,
    ::testing::Values(
        // Magnesium iodide (COD 2013551): Mg-I is 2.9182 A, both atoms on VL.
        FrameRun{"TwoAtoms",
                 {"4.1537(7)", "4.1537(7)", "6.862(2)", "90.00", "90.00", "120.00"},
                 {{"Mg", "Mg", "0.0000", "1.0000", "1.0000"},
                  {"I", "I", "0.3333", "0.6667", "0.75763(6)"}},
                 "\n2 0\n",
                 "   2.06349 A  VL =    0.71161  -0.41085  -0.56992\n"
                 "   0.00033 A  VS =    0.70257   0.41614   0.57725\n"
                 "   0.00013 A  VV =   -0.00000  -0.81119   0.58478\n",
                 "  2\n"
                 "\n"
                 "Mg    -1.4591066   0.0000000   0.0000000\n"
                 "I      1.4591066  -0.0000000   0.0000000\n"},
        FrameRun{"OneAtom", chainCell, chainSites, "\n4 4\n", "", ""},
        FrameRun{"LinearThreeAtoms",
                 {"6.6376", "13.2163", "12.0367", "90.00", "90.00", "120.00"},
                 {{"C1", "C", "0.70659", "0.43804", "0.48679"},
                  {"C2", "C", "0.64357", "0.50564", "0.50552"},
                  {"C3", "C", "0.58054", "0.57325", "0.52425"}},
                 "\n3 0\n",
                 "",
                 ""},
        tetrahedron("TetrahedronOnTheCubeAxes", 0.0, 0.0, 0.0),
        tetrahedron("TetrahedronTurned45_0_45", 45.0, 0.0, 45.0),
        tetrahedron("TetrahedronTurned45_45_45", 45.0, 45.0, 45.0),
        tetrahedron("TetrahedronTurned60_15_75", 60.0, 15.0, 75.0),
        tetrahedron("TetrahedronTurned75_75_0", 75.0, 75.0, 0.0),
        // The zero tensor: EIGRS gives three equal axes, the frame keeps the first.
        FrameRun{"EmptySelection", chainCell, chainSites, "\n0 0\n",
                 "   0.00000 A  VL =    0.57735   0.57735   0.57735\n"
                 "   0.00000 A  VS =    0.81650  -0.40825  -0.40825\n"
                 "   0.00000 A  VV =    0.00000   0.70711  -0.70711\n",
                 ""}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace molframe
