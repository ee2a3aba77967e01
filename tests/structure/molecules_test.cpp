// Molecules grown from small hand-made structures whose molecules are known by construction:
// each atom named by its site's label and the symmetry operation that puts it there.
#include "structure/molecules.hpp"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "structure/import_structure.hpp"
#include "support/cif_text.hpp"

namespace molframe::tools {
namespace {

/// The symmetry-operation loop of the operations; none at all for an empty list.
std::string operationLoop(const std::vector<std::string>& operations) {
    if (operations.empty()) return "";
    std::string loop = "loop_\n_space_group_symop_operation_xyz\n";
    for (const std::string& op : operations) loop += "'" + op + "'\n";
    return loop;
}

/// A structure file: a cell of right angles, the symmetry operations, and site rows of label,
/// type symbol, x, y, z and disorder group.
std::string crystal(const std::string& a, const std::string& b, const std::string& c,
                    const std::vector<std::string>& operations, const std::string& rows,
                    const std::string& more = "") {
    return "data_made\n" + molframe::test::cellLines({a, b, c, "90", "90", "90"}) + more +
           operationLoop(operations) + molframe::test::atomSiteColumns() +
           "_atom_site_disorder_group\n" + rows;
}

/// A cube of 10 A edges.
std::string cube(const std::vector<std::string>& operations, const std::string& rows,
                 const std::string& more = "") {
    return crystal("10.0", "10.0", "10.0", operations, rows, more);
}

const std::vector<std::string> p1 = {"x,y,z"};
const std::vector<std::string> pBar1 = {"x,y,z", "-x,-y,-z"};

/// A molecule as expected: its formula and each atom as "label operation".
struct ExpectedMolecule {
    std::string formula;
    std::vector<std::string> atoms;

    bool operator==(const ExpectedMolecule&) const = default;
};

void PrintTo(const ExpectedMolecule& molecule, std::ostream* out) {
    *out << molecule.formula << ":";
    for (const std::string& atom : molecule.atoms) *out << " [" << atom << "]";
}

ExpectedMolecule described(const ImportedStructure& structure, const Molecule& molecule) {
    ExpectedMolecule seen{molecule.formula, {}};
    for (const MoleculeAtom& atom : molecule.atoms) {
        seen.atoms.push_back(structure.sites[atom.site].label + " " + atom.operation.triplet());
    }
    return seen;
}

struct MoleculeCase {
    const char* name;
    std::string cif;
    std::vector<ExpectedMolecule> molecules;
    std::string network;             ///< the whole verdict, or "" for molecules
    std::vector<std::string> notes;  ///< every note, in order
};

void PrintTo(const MoleculeCase& row, std::ostream* out) {
    *out << row.name;
}

class MoleculeTest : public ::testing::TestWithParam<MoleculeCase> {};

TEST_P(MoleculeTest, GrowsTheMoleculesKnownByConstruction) {
    const ImportedStructure structure = importStructure(GetParam().cif, "made.cif", std::nullopt);
    const CrystalMolecules found = findMolecules(structure, "made.cif");
    std::vector<ExpectedMolecule> seen;
    for (const Molecule& molecule : found.molecules) seen.push_back(described(structure, molecule));
    EXPECT_EQ(seen, GetParam().molecules);
    EXPECT_EQ(found.network, GetParam().network);
    EXPECT_EQ(found.notes, GetParam().notes);
}

const std::string chainNetwork =
    "extended network: the atoms bonded to C1 reach its lattice translate, so the structure has "
    "no discrete molecule";

INSTANTIATE_TEST_SUITE_P(
    Cases, MoleculeTest,
    ::testing::Values(
        // O=C-C=O across the inversion centre at 1/2,1/2,1/2: the file holds half of it.
        MoleculeCase{
            "OnAnInversionCentre",
            cube(pBar1, "C1 C 0.575 0.5 0.5 .\nO1 O 0.695 0.5 0.5 .\n"),
            {{"C2 O2", {"C1 x,y,z", "O1 x,y,z", "C1 -x+1,-y+1,-z+1", "O1 -x+1,-y+1,-z+1"}}},
            "",
            {}},
        MoleculeCase{
            "SymmetryFromTheSpaceGroupName",
            cube({}, "C1 C 0.575 0.5 0.5 .\nO1 O 0.695 0.5 0.5 .\n",
                 "_symmetry_space_group_name_H-M 'P -1'\n"),
            {{"C2 O2", {"C1 x,y,z", "O1 x,y,z", "C1 -x+1,-y+1,-z+1", "O1 -x+1,-y+1,-z+1"}}},
            "",
            {"no symmetry-operation loop: the operations of space group P -1"}},
        // The metal on the inversion centre is one atom, not two.
        MoleculeCase{"AtomOnASpecialPosition",
                     cube(pBar1, "Fe1 Fe 0 0 0 .\nCl1 Cl 0.2 0 0 .\n"),
                     {{"Cl2 Fe", {"Fe1 x,y,z", "Cl1 x,y,z", "Cl1 -x,-y,-z"}}},
                     "",
                     {}},
        // The water comes first in the file; the larger ring molecule comes first out.
        MoleculeCase{"MoleculeAndWaterLargestFirst",
                     cube(p1,
                          "O9 O 0.5 0.5 0.5 .\nH91 H 0.596 0.5 0.5 .\nH92 H 0.476 0.593 0.5 .\n"
                          "C1 C 0.1 0.1 0.1 .\nC2 C 0.25 0.1 0.1 .\nC3 C 0.25 0.25 0.1 .\n"
                          "O1 O 0.1 0.25 0.1 .\n"),
                     {{"C3 O", {"C1 x,y,z", "C2 x,y,z", "C3 x,y,z", "O1 x,y,z"}},
                      {"H2 O", {"O9 x,y,z", "H91 x,y,z", "H92 x,y,z"}}},
                     "",
                     {}},
        // Two independent molecules of the same size; their images by the inversion are
        // the same two molecules.
        MoleculeCase{"TwoIndependentMolecules",
                     cube(pBar1,
                          "N1 N 0.2 0.2 0.2 .\nN2 N 0.2 0.2 0.31 .\n"
                          "N3 N 0.2 0.7 0.2 .\nN4 N 0.2 0.7 0.31 .\n"),
                     {{"N2", {"N1 x,y,z", "N2 x,y,z"}}, {"N2", {"N3 x,y,z", "N4 x,y,z"}}},
                     "",
                     {}},
        // C2 lies across the cell face from C1: the molecule takes its translate, contiguous.
        MoleculeCase{"AcrossACellEdge",
                     cube(p1, "C1 C 0.95 0.5 0.5 .\nC2 C 0.08 0.5 0.5 .\n"),
                     {{"C2", {"C1 x,y,z", "C2 x+1,y,z"}}},
                     "",
                     {}},
        // Groups ".", "1", "-1" and "0" are the main part; "2" and "-2" are left out.
        MoleculeCase{"MinorDisorderPartsLeftOut",
                     cube(p1,
                          "C1 C 0.1 0.1 0.1 .\nC2 C 0.25 0.1 0.1 1\nC3 C 0.25 0.25 0.1 2\n"
                          "C4 C 0.1 0.25 0.1 -1\nC5 C 0.1 0.1 0.25 -2\nC6 C 0.1 0.1 -0.05 0\n"),
                     {{"C4", {"C1 x,y,z", "C2 x,y,z", "C4 x,y,z", "C6 x,y,z"}}},
                     "",
                     {"2 sites of minor disorder parts left out (disorder group other than 1)"}},
        // A mixed site: two sites given at one place are one atom.
        MoleculeCase{"TwoSitesAtOnePlace",
                     cube(p1, "Fe1 Fe 0.5 0.5 0.5 .\nMn1 Mn 0.5 0.5 0.5 .\nCl1 Cl 0.7 0.5 0.5 .\n"),
                     {{"Cl Fe", {"Fe1 x,y,z", "Cl1 x,y,z"}}},
                     "",
                     {"1 site at the place of an earlier site left out: Mn1"}},
        // A zigzag chain along a: C1 bonds to C2, and C2 to the translate of C1.
        MoleculeCase{"ChainAlongATranslation",
                     crystal("2.6", "10.0", "10.0", p1, "C1 C 0 0 0 .\nC2 C 0.5 0.1 0 .\n"),
                     {},
                     chainNetwork,
                     {}},
        // A chain along the 2-fold screw axis: each atom bonds to its screw images only.
        MoleculeCase{
            "ChainAlongAScrewAxis",
            crystal("10.0", "2.4", "10.0", {"x,y,z", "-x,y+1/2,-z"}, "C1 C 0.04 0 0.04 .\n"),
            {},
            chainNetwork,
            {}},
        // A water beside a chain: the structure as a whole has no discrete molecule.
        MoleculeCase{"MoleculeBesideAChain",
                     crystal("2.6", "10.0", "10.0", p1,
                             "C1 C 0 0 0 .\nC2 C 0.5 0.1 0 .\nO9 O 0.5 0.5 0.5 .\n"),
                     {},
                     chainNetwork,
                     {}},
        MoleculeCase{"NoSymmetryAtAll",
                     cube({}, "C1 C 0.95 0.5 0.5 .\nC2 C 0.08 0.5 0.5 .\n"),
                     {{"C2", {"C1 x,y,z", "C2 x+1,y,z"}}},
                     "",
                     {"no symmetry operations and no known space group: lattice translations "
                      "only"}},
        MoleculeCase{"SitesOfNoKnownElement",
                     cube(p1, "Q1 Q 0.5 0.5 0.5 .\nQ2 Q 0.59 0.5 0.5 .\n"),
                     {{"Q2", {"Q1 x,y,z", "Q2 x,y,z"}}},
                     "",
                     {"2 sites of no known element bonded with a covalent radius of 0.50 A: Q1 "
                      "Q2"}},
        // A coordinate far beyond the cell (from a fuzzed file) leaves its site out; a cell of
        // huge edges has as many bins along them as any other.
        MoleculeCase{"SiteFarFromTheCell",
                     cube(p1,
                          "C1 C 0.5 0.5 0.5 .\n"
                          "O11 O 0888888888888888888888888888888888888888888.44000 0.22100 "
                          "0.10200 .\n"),
                     {{"C", {"C1 x,y,z"}}},
                     "",
                     {"1 site more than a million cell edges from the origin left out: O11"}},
        MoleculeCase{
            "CellOfHugeEdges",
            crystal("1e300", "10.0", "10.0", p1, "C1 C 0.5 0.5 0.5 .\nC2 C 0.5 0.6 0.5 .\n"),
            {{"C2", {"C1 x,y,z", "C2 x,y,z"}}},
            "",
            {}},
        MoleculeCase{"NoSiteLeft",
                     cube(p1, "C1 C 0.5 0.5 0.5 2\n"),
                     {},
                     "",
                     {"1 site of minor disorder parts left out (disorder group other than 1)"}}),
    [](const auto& info) { return std::string(info.param.name); });

/// A distance between two atoms of the given elements, and whether they are bonded.
struct BondCase {
    const char* first;
    const char* second;
    double distance;
    bool bonded;
};

// Bonded: above 0.1 A and at most the sum of the covalent radii and 0.4 A (C 0.73, H 0.31).
TEST(BondRuleTest, CovalentRadiiAndFourTenthsOfAnAngstrom) {
    const BondCase cases[] = {{"C", "C", 0.15, true},  {"C", "C", 1.85, true},
                              {"C", "C", 1.859, true}, {"C", "C", 1.87, false},
                              {"H", "H", 1.0, true},   {"H", "H", 1.03, false},
                              {"C", "H", 1.43, true},  {"C", "H", 1.45, false}};
    for (const BondCase& row : cases) {
        const std::string rows = std::string("A1 ") + row.first + " 0.1 0.1 0.1 .\nA2 " +
                                 row.second + " " + std::to_string(0.1 + row.distance / 10.0) +
                                 " 0.1 0.1 .\n";
        const ImportedStructure structure = importStructure(cube(p1, rows), "made.cif", {});
        const CrystalMolecules found = findMolecules(structure, "made.cif");
        EXPECT_EQ(found.molecules.size(), row.bonded ? 1u : 2u)
            << row.first << "-" << row.second << " at " << row.distance;
    }
}

TEST(BondRuleTest, SitesCloserThanATenthAreOneAtom) {
    const ImportedStructure structure =
        importStructure(cube(p1, "C1 C 0.1 0.1 0.1 .\nC2 C 0.105 0.1 0.1 .\n"), "made.cif", {});
    const CrystalMolecules found = findMolecules(structure, "made.cif");
    ASSERT_EQ(found.molecules.size(), 1u);
    EXPECT_EQ(found.molecules[0].atoms.size(), 1u);
    EXPECT_EQ(found.notes,
              std::vector<std::string>{"1 site at the place of an earlier site left out: C2"});
}

// The molecule is placed where most of its atoms are their sites unmoved: a file whose
// asymmetric unit holds a molecule split as C1 | C2 C3 keeps C2 and C3 in place.
TEST(MoleculePlacementTest, MostAtomsStayWhereTheFilePutsThem) {
    const ImportedStructure structure =
        importStructure(cube(p1,
                             "C1 C 0.95 0.5 0.5 .\nC2 C 0.08 0.5 0.5 .\n"
                             "C3 C 0.2 0.5 0.5 .\n"),
                        "made.cif", {});
    const CrystalMolecules found = findMolecules(structure, "made.cif");
    ASSERT_EQ(found.molecules.size(), 1u);
    EXPECT_EQ(described(structure, found.molecules[0]),
              (ExpectedMolecule{"C3", {"C2 x,y,z", "C3 x,y,z", "C1 x-1,y,z"}}));
    const MoleculeAtom& moved = found.molecules[0].atoms[2];
    EXPECT_FALSE(isUnmoved(moved));
    EXPECT_NEAR(moved.fract[0], -0.05, 1e-12);
    EXPECT_TRUE(isUnmoved(found.molecules[0].atoms[0]));
    EXPECT_EQ(found.molecules[0].atoms[0].fract, (std::array<double, 3>{0.08, 0.5, 0.5}));
}

TEST(FindMoleculesTest, CellsThatHoldNoMoleculeAreErrors) {
    const std::pair<std::string, std::string> cases[] = {
        {"0", "flat.cif: the cell has no volume, so no molecule can be grown"},
        {"-3", "flat.cif: the cell has no volume, so no molecule can be grown"},
        {"0.02", "flat.cif: the cell is too thin for bonds between its atoms"}};
    for (const auto& [c, message] : cases) {
        const std::string flat = crystal("10.0", "10.0", c, p1, "C1 C 0.5 0.5 0.5 .\n");
        try {
            findMolecules(importStructure(flat, "flat.cif", {}), "flat.cif");
            ADD_FAILURE() << c << ": no error";
        } catch (const ImportError& error) {
            EXPECT_EQ(error.message(), message);
        }
    }
}

}  // namespace
}  // namespace molframe::tools
