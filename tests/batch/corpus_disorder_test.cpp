// The corpus through the batch with molecules: the molecules the chemist means where files
// number their disorder parts, leave alternatives without groups, or hold guests beside a
// network; every file gives its rows, and no ok row holds atoms closer than alternatives are.
#include <gtest/gtest.h>
#include <gemmi/elem.hpp>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstddef>
#include <sstream>
#include <string>
#include <vector>

#include "batch/batch_structure.hpp"
#include "structure/molecules.hpp"
#include "support/scratch.hpp"

namespace molframe {
namespace {

/// The rows of a file: "formula status" each, e.g. "C7 H8 ok", "O3 Si network".
std::vector<std::string> rowsOf(const std::vector<RowResult>& results) {
    std::vector<std::string> rows;
    for (const RowResult& result : results) {
        rows.push_back(result.row.formula + " " + std::string(statusWord(result.row.status)));
    }
    return rows;
}

bool holds(const std::vector<std::string>& rows, const std::string& row) {
    return std::find(rows.begin(), rows.end(), row) != rows.end();
}

struct CorpusCase {
    const char* file;
    std::vector<std::string> present;  ///< rows among the file's rows
    std::vector<std::string> absent;   ///< formulas in none of its rows
};

void PrintTo(const CorpusCase& row, std::ostream* out) {
    *out << row.file;
}

class CorpusDisorderTest : public ::testing::TestWithParam<CorpusCase> {};

TEST_P(CorpusDisorderTest, TheMoleculesTheFileHolds) {
    const CorpusCase& expected = GetParam();
    const std::vector<RowResult> results =
        runStructureFile(molframe::test::corpusPath(expected.file).string(), std::nullopt, true);
    const std::vector<std::string> rows = rowsOf(results);
    for (const std::string& row : expected.present) {
        EXPECT_TRUE(holds(rows, row)) << row << " not among " << ::testing::PrintToString(rows);
    }
    for (const RowResult& result : results) {
        for (const std::string& formula : expected.absent) EXPECT_NE(result.row.formula, formula);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Files, CorpusDisorderTest,
    ::testing::Values(
        // Disorder parts numbered by region, 1/2, 3/4 and more: each major part kept.
        CorpusCase{"cod-7106028.cif",
                   {"C33 H43 F Ir N2 ok", "C32 H12 B F24 ok"},
                   {"C30 H36 F Ir N2", "C32 H12 B F12", "F18"}},
        CorpusCase{
            "cod-1517016.cif", {"C45 H33 Mn3 N3 O13 S6 ok"}, {"C42 H30 Mn3 N3 O13 S5", "C2 H2"}},
        CorpusCase{"cod-1502416.cif", {"C31 H24 S12 ok"}, {"C25 H19 S12"}},
        // The toluene of occupancy 0.866 in group 2.
        CorpusCase{"finalcif-P21c-final.cif", {"C35 H32 O10 ok", "C7 H8 ok"}, {}},
        // A sulfate of group -1 on a special position: taken once.
        CorpusCase{"cod-2213369.cif", {"O4 S ok"}, {"O24 S"}},
        // Three positions of a dioxane in assemblies B, C and D: one dioxane.
        CorpusCase{"codtools-jo030050x.cif", {"C4 H8 O2 ok"}, {}},
        // Alternatives without groups, or laid over each other by symmetry, said so.
        CorpusCase{"cod-2102165.cif", {"C174 disordered"}, {}},
        CorpusCase{"cod-1512154.cif",
                   {"C37 H36 O8 ok", "C H Cl3 ok", "C H Cl5 disordered"},
                   {"C2 H4 Cl8"}},
        CorpusCase{"cod-1542256.cif", {"C42 H42 Cl6 N6 Pd3 ok", "C2 H4 Cl4 disordered"}, {}},
        // Waters on threefold axes, their H sites of occupancy 1/3 and 1/6 without groups.
        CorpusCase{"cod-2225095.cif", {"H2 O ok"}, {"H12 O", "H6 O"}},
        // A half-occupied dichloromethane without groups: all of it is there.
        CorpusCase{"cod-4060309.cif", {"C H2 Cl2 ok"}, {}},
        // Guests beside a network: xylene, methanol, nitrate beside Cd; waters beside Gd.
        CorpusCase{"cod-7114517.cif",
                   {"C22 H16 Cd N4 O6 network", "C8 H10 ok", "C H3 O ok", "N O3 ok"},
                   {}},
        CorpusCase{"cod-1100772.cif", {"C18 H21 Gd N3 O12 P3 network", "H2 O ok"}, {}}),
    [](const auto& info) {
        std::string name = info.param.file;
        name = name.substr(0, name.find('.'));
        std::replace(name.begin(), name.end(), '-', '_');
        return name;
    });

/// An atom of "mc.xyz": its element and its place in the molecule's frame.
struct XyzAtom {
    std::string element;
    double x = 0, y = 0, z = 0;
};

std::vector<XyzAtom> atomsOfXyz(const std::string& xyz) {
    std::istringstream in(xyz);
    std::string line;
    std::getline(in, line);
    std::getline(in, line);
    std::vector<XyzAtom> atoms;
    XyzAtom atom;
    while (in >> atom.element >> atom.x >> atom.y >> atom.z) atoms.push_back(atom);
    return atoms;
}

class CorpusRowsTest : public ::testing::TestWithParam<std::string> {};

// Every file gives its rows (none crashed), each row with results holds what its "mc.xyz"
// says, and an ok row is no lone hydrogen and holds no two atoms closer than 0.6 times their
// covalent radii (gemmi's), by the distances of "mc.xyz" (good to 5E-3 A).
TEST_P(CorpusRowsTest, OkRowsHoldNoAlternatives) {
    const std::vector<RowResult> results =
        runStructureFile(molframe::test::corpusPath(GetParam()).string(), std::nullopt, true);
    ASSERT_FALSE(results.empty());
    for (const RowResult& result : results) {
        EXPECT_NE(result.row.status, RowStatus::crashed) << result.row.diagnostic;
        if (!result.row.hasResults()) continue;
        const std::vector<XyzAtom> atoms = atomsOfXyz(result.xyz);
        EXPECT_EQ(std::to_string(atoms.size()), result.row.atoms);
        if (result.row.status != RowStatus::ok) continue;
        EXPECT_NE(result.row.formula, "H") << "a hydrogen bonded to nothing is no molecule";
        for (std::size_t i = 0; i < atoms.size(); ++i) {
            for (std::size_t j = 0; j < i; ++j) {
                const double distance = std::hypot(atoms[i].x - atoms[j].x, atoms[i].y - atoms[j].y,
                                                   atoms[i].z - atoms[j].z);
                const double limit =
                    overlapFraction * (gemmi::Element(atoms[i].element).covalent_r() +
                                       gemmi::Element(atoms[j].element).covalent_r());
                EXPECT_GE(distance, limit - 5e-3) << "molecule " << result.row.molecule
                                                  << ": atoms " << j + 1 << " and " << i + 1;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Corpus, CorpusRowsTest, ::testing::ValuesIn(molframe::test::corpusStructureNames()),
    [](const auto& info) {
        std::string name = info.param.substr(0, info.param.find('.'));
        std::replace_if(
            name.begin(), name.end(),
            [](char c) { return std::isalnum(static_cast<unsigned char>(c)) == 0; }, '_');
        return name;
    });

}  // namespace
}  // namespace molframe
