// Molecules grown from small hand-made structures whose molecules are known by construction:
// each atom named by its site's label and the symmetry operation that puts it there.
#include "structure/molecules.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

#include "structure/close_pairs.hpp"
#include "structure/import_structure.hpp"
#include "support/cif_text.hpp"

namespace molframe {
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

/// A cube of 10 A edges whose site rows give label, type symbol, x, y, z, disorder group,
/// occupancy and then the columns named in `moreColumns`.
std::string occupiedCube(const std::vector<std::string>& operations, const std::string& rows,
                         const std::string& moreColumns = "") {
    return "data_made\n" + molframe::test::cellLines({"10.0", "10.0", "10.0", "90", "90", "90"}) +
           operationLoop(operations) + molframe::test::atomSiteColumns() +
           "_atom_site_disorder_group\n_atom_site_occupancy\n" + moreColumns + rows;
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
    std::vector<std::string> networks;  ///< the descriptions of the networks, in order
    std::vector<std::string> notes;     ///< every note, in order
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
    std::vector<std::string> networks;
    for (const Network& network : found.networks) networks.push_back(network.description);
    EXPECT_EQ(networks, GetParam().networks);
    EXPECT_EQ(found.notes, GetParam().notes);
}

const std::string mixedSiteNote =
    "1 site of mixed sites left out (of sites at one place, the one of highest occupancy is "
    "kept, the first of equal ones): ";

const std::vector<std::string> chainNetwork = {
    "extended network C, a chain: the atoms bonded to C1 reach their own lattice translates "
    "along 1 direction"};

INSTANTIATE_TEST_SUITE_P(
    Cases, MoleculeTest,
    ::testing::Values(
        // O=C-C=O across the inversion centre at 1/2,1/2,1/2: the file holds half of it.
        MoleculeCase{
            "OnAnInversionCentre",
            cube(pBar1, "C1 C 0.575 0.5 0.5 .\nO1 O 0.695 0.5 0.5 .\n"),
            {{"C2 O2", {"C1 x,y,z", "O1 x,y,z", "C1 -x+1,-y+1,-z+1", "O1 -x+1,-y+1,-z+1"}}},
            {},
            {}},
        MoleculeCase{
            "SymmetryFromTheSpaceGroupName",
            cube({}, "C1 C 0.575 0.5 0.5 .\nO1 O 0.695 0.5 0.5 .\n",
                 "_symmetry_space_group_name_H-M 'P -1'\n"),
            {{"C2 O2", {"C1 x,y,z", "O1 x,y,z", "C1 -x+1,-y+1,-z+1", "O1 -x+1,-y+1,-z+1"}}},
            {},
            {"no symmetry-operation loop: the operations of space group P -1"}},
        // The metal on the inversion centre is one atom, not two.
        MoleculeCase{"AtomOnASpecialPosition",
                     cube(pBar1, "Fe1 Fe 0 0 0 .\nCl1 Cl 0.2 0 0 .\n"),
                     {{"Cl2 Fe", {"Fe1 x,y,z", "Cl1 x,y,z", "Cl1 -x,-y,-z"}}},
                     {},
                     {}},
        // The water comes first in the file; the larger ring molecule comes first out.
        MoleculeCase{"MoleculeAndWaterLargestFirst",
                     cube(p1,
                          "O9 O 0.5 0.5 0.5 .\nH91 H 0.596 0.5 0.5 .\nH92 H 0.476 0.593 0.5 .\n"
                          "C1 C 0.1 0.1 0.1 .\nC2 C 0.25 0.1 0.1 .\nC3 C 0.25 0.25 0.1 .\n"
                          "O1 O 0.1 0.25 0.1 .\n"),
                     {{"C3 O", {"C1 x,y,z", "C2 x,y,z", "C3 x,y,z", "O1 x,y,z"}},
                      {"H2 O", {"O9 x,y,z", "H91 x,y,z", "H92 x,y,z"}}},
                     {},
                     {}},
        // Two independent molecules of the same size; their images by the inversion are
        // the same two molecules.
        MoleculeCase{"TwoIndependentMolecules",
                     cube(pBar1,
                          "N1 N 0.2 0.2 0.2 .\nN2 N 0.2 0.2 0.31 .\n"
                          "N3 N 0.2 0.7 0.2 .\nN4 N 0.2 0.7 0.31 .\n"),
                     {{"N2", {"N1 x,y,z", "N2 x,y,z"}}, {"N2", {"N3 x,y,z", "N4 x,y,z"}}},
                     {},
                     {}},
        // C2 lies across the cell face from C1: the molecule takes its translate, contiguous.
        MoleculeCase{"AcrossACellEdge",
                     cube(p1, "C1 C 0.95 0.5 0.5 .\nC2 C 0.08 0.5 0.5 .\n"),
                     {{"C2", {"C1 x,y,z", "C2 x+1,y,z"}}},
                     {},
                     {}},
        // Without occupancies every piece weighs 1: of C3 (group 2), bonded to C2 (group 1) and
        // C4 (group -1), the smaller groups win; C5 (-2) overlaps no other piece, and "0" is
        // no group.
        MoleculeCase{"OverlappingPiecesByGroupNumber",
                     cube(p1,
                          "C1 C 0.1 0.1 0.1 .\nC2 C 0.25 0.1 0.1 1\nC3 C 0.25 0.25 0.1 2\n"
                          "C4 C 0.1 0.25 0.1 -1\nC5 C 0.1 0.1 0.25 -2\nC6 C 0.1 0.1 -0.05 0\n"),
                     {{"C5", {"C1 x,y,z", "C2 x,y,z", "C4 x,y,z", "C5 x,y,z", "C6 x,y,z"}}},
                     {},
                     {"1 site left out as alternatives of the disorder parts kept"}},
        // A mixed site: two sites given at one place are one atom.
        MoleculeCase{"TwoSitesAtOnePlace",
                     cube(p1, "Fe1 Fe 0.5 0.5 0.5 .\nMn1 Mn 0.5 0.5 0.5 .\nCl1 Cl 0.7 0.5 0.5 .\n"),
                     {{"Cl Fe", {"Fe1 x,y,z", "Cl1 x,y,z"}}},
                     {},
                     {mixedSiteNote + "Mn1"}},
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
            {"extended network C, a chain: the atoms bonded to C1 reach their own lattice "
             "translates along 1 direction"},
            {}},
        // A water beside a chain: the chain is a network, the water a molecule of its own.
        MoleculeCase{"MoleculeBesideAChain",
                     crystal("2.6", "10.0", "10.0", p1,
                             "C1 C 0 0 0 .\nC2 C 0.5 0.1 0 .\nO9 O 0.5 0.5 0.5 .\n"),
                     {{"O", {"O9 x,y,z"}}},
                     chainNetwork,
                     {}},
        // Two disordered regions on either side of C1, numbered 1/2 and 3/4: the major part of
        // each is kept, each minor one overlaps its major one.
        MoleculeCase{"TwoRegionsBothMajorsKept",
                     occupiedCube(p1,
                                  "C1 C 0.1 0.1 0.1 . 1\n"
                                  "C2 C 0.25 0.1 0.1 1 0.7\nC3 C 0.24 0.13 0.1 2 0.3\n"
                                  "C4 C -0.05 0.1 0.1 3 0.6\nC5 C -0.04 0.13 0.1 4 0.4\n"),
                     {{"C3", {"C1 x,y,z", "C2 x,y,z", "C4 x,y,z"}}},
                     {},
                     {"2 sites left out as alternatives of the disorder parts kept"}},
        // The minor part in group 1, the major in group 2: occupancy decides, not the number.
        MoleculeCase{"MajorPartInGroupTwo",
                     occupiedCube(p1,
                                  "C1 C 0.1 0.1 0.1 . 1\n"
                                  "C2 C 0.25 0.1 0.1 1 0.25\nC3 C 0.24 0.13 0.1 2 0.75\n"),
                     {{"C2", {"C1 x,y,z", "C3 x,y,z"}}},
                     {},
                     {"1 site left out as alternatives of the disorder parts kept"}},
        // A piece of two atoms of group -1 beside S1 on a 2-fold axis: its image by the axis
        // overlaps it, so the molecule takes it once.
        MoleculeCase{"NegativeGroupOnASpecialPosition",
                     occupiedCube({"x,y,z", "-x+1,-y+1,z"},
                                  "S1 S 0.5 0.5 0.5 . 1\n"
                                  "O1 O 0.61 0.5 0.54 -1 0.5\nO2 O 0.5 0.6 0.46 -1 0.5\n"),
                     {{"O2 S", {"S1 x,y,z", "O1 x,y,z", "O2 x,y,z"}}},
                     {},
                     {}},
        // The same piece with S1 in it, on the axis, grown from Na1 beside the piece's image:
        // the molecule takes the image once, and S1 (one atom in both placements) with it.
        MoleculeCase{"NegativeGroupReachedThroughItsImage",
                     occupiedCube({"x,y,z", "-x+1,-y+1,z"},
                                  "Na1 Na 0.19 0.5 0.6 . 1\nS1 S 0.5 0.5 0.5 -1 0.5\n"
                                  "O1 O 0.61 0.5 0.54 -1 0.5\nO2 O 0.5 0.6 0.46 -1 0.5\n"),
                     {{"Na O2 S", {"Na1 x,y,z", "S1 x,y,z", "O1 -x+1,-y+1,z", "O2 -x+1,-y+1,z"}}},
                     {},
                     {}},
        // Three positions of one atom, occupancies 0.6, 0.3 and 0.1, in three assemblies: one
        // region all the same, and only the first is kept.
        MoleculeCase{"ThreeAlternativesInThreeAssemblies",
                     occupiedCube(p1,
                                  "C1 C 0.1 0.1 0.1 . 1 .\n"
                                  "C2 C 0.25 0.1 0.1 1 0.6 B\nC3 C 0.24 0.13 0.1 2 0.3 C\n"
                                  "C4 C 0.24 0.07 0.1 3 0.1 D\n",
                                  "_atom_site_disorder_assembly\n"),
                     {{"C2", {"C1 x,y,z", "C2 x,y,z"}}},
                     {},
                     {"2 sites left out as alternatives of the disorder parts kept"}},
        // A mixed site: of two sites at one place the one of higher occupancy is kept, though
        // it comes later.
        MoleculeCase{"MixedSiteByOccupancy",
                     occupiedCube(p1,
                                  "Fe1 Fe 0.5 0.5 0.5 . 0.3\nMn1 Mn 0.5 0.5 0.5 . 0.7\n"
                                  "Cl1 Cl 0.7 0.5 0.5 . 1\n"),
                     {{"Cl Mn", {"Mn1 x,y,z", "Cl1 x,y,z"}}},
                     {},
                     {mixedSiteNote + "Fe1"}},
        // Si and bridging O along each edge of a small cell: a framework, and a guest O9 in
        // the pore that is a molecule of its own.
        MoleculeCase{"FrameworkWithAGuest",
                     crystal("3.2", "3.2", "3.2", p1,
                             "Si1 Si 0 0 0 .\nO1 O 0.5 0 0 .\nO2 O 0 0.5 0 .\nO3 O 0 0 0.5 .\n"
                             "O9 O 0.5 0.5 0.5 .\n"),
                     {{"O", {"O9 x,y,z"}}},
                     {"extended network O3 Si, a framework: the atoms bonded to Si1 reach their "
                      "own lattice translates along 3 independent directions"},
                     {}},
        // A layer in the ab plane.
        MoleculeCase{
            "Layer",
            crystal("3.2", "3.2", "10.0", p1, "Si1 Si 0 0 0 .\nO1 O 0.5 0 0 .\nO2 O 0 0.5 0 .\n"),
            {},
            {"extended network O2 Si, a layer: the atoms bonded to Si1 reach their "
             "own lattice translates along 2 independent directions"},
            {}},
        MoleculeCase{"NoSymmetryAtAll",
                     cube({}, "C1 C 0.95 0.5 0.5 .\nC2 C 0.08 0.5 0.5 .\n"),
                     {{"C2", {"C1 x,y,z", "C2 x+1,y,z"}}},
                     {},
                     {"no symmetry operations and no known space group: lattice translations "
                      "only"}},
        // Residual peaks are no atoms: the import leaves them out, none is grown.
        MoleculeCase{"ResidualPeaksAreNoAtoms",
                     cube(p1, "Q1 Q 0.5 0.5 0.5 .\nQ2 Q 0.59 0.5 0.5 .\nC1 C 0.2 0.2 0.2 .\n"),
                     {{"C", {"C1 x,y,z"}}},
                     {},
                     {}},
        // A coordinate far beyond the cell (from a fuzzed file) leaves its site out; a cell of
        // huge edges has as many bins along them as any other.
        MoleculeCase{"SiteFarFromTheCell",
                     cube(p1,
                          "C1 C 0.5 0.5 0.5 .\n"
                          "O11 O 0888888888888888888888888888888888888888888.44000 0.22100 "
                          "0.10200 .\n"),
                     {{"C", {"C1 x,y,z"}}},
                     {},
                     {"1 site more than a million cell edges from the origin left out: O11"}},
        MoleculeCase{
            "CellOfHugeEdges",
            crystal("1e300", "10.0", "10.0", p1, "C1 C 0.5 0.5 0.5 .\nC2 C 0.5 0.6 0.5 .\n"),
            {{"C2", {"C1 x,y,z", "C2 x,y,z"}}},
            {},
            {}},
        // A disorder group with nothing to be an alternative of is kept.
        MoleculeCase{"LoneDisorderGroupKept",
                     cube(p1, "C1 C 0.5 0.5 0.5 2\n"),
                     {{"C", {"C1 x,y,z"}}},
                     {},
                     {}}),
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
    EXPECT_EQ(found.notes, std::vector<std::string>{mixedSiteNote + "C2"});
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

// Partial occupancies without disorder groups: both positions of C2 stay in the molecule, and
// the molecule says so with its closest pair and its occupancy-weighted formula.
TEST(DisorderCheckTest, AlternativesWithoutGroupsAreNamed) {
    const ImportedStructure structure =
        importStructure(occupiedCube(p1,
                                     "C1 C 0.1 0.1 0.1 . 1\nC2 C 0.25 0.1 0.1 . 0.5\n"
                                     "C2A C 0.255 0.13 0.1 . 0.5\nO1 O -0.02 0.1 0.1 . 1\n"),
                        "made.cif", {});
    const CrystalMolecules found = findMolecules(structure, "made.cif");
    ASSERT_EQ(found.molecules.size(), 1u);
    const Molecule& molecule = found.molecules[0];
    EXPECT_EQ(molecule.formula, "C3 O");
    EXPECT_EQ(molecule.weightedFormula, "C2 O");
    ASSERT_TRUE(molecule.closest.has_value());
    EXPECT_NEAR(molecule.closest->distance, std::hypot(0.05, 0.3), 1e-9);
    EXPECT_EQ(closePairText(structure, molecule, *molecule.closest),
              "C2 and C2A are 0.30 A apart, closer than 0.6 times the sum of their covalent "
              "radii (0.88 A)");
}

// The pairs at the limit: 0.6 times the radii's sum (C 0.73, H 0.31) is an alternative, a
// short bond is not; an atom from a symmetry image is named with its operation.
TEST(DisorderCheckTest, SixTenthsOfTheRadiiAndTheImagesNamed) {
    struct Row {
        const char* rows;
        std::vector<std::string> operations;
        std::string pair;  ///< closePairText, or "" for none
    };
    const Row cases[] = {
        {"C1 C 0.1 0.1 0.1 . 1\nC2 C 0.1 0.1 0.187 . 1\n", p1,
         "C1 and C2 are 0.87 A apart, closer than 0.6 times the sum of their covalent radii "
         "(0.88 A)"},
        {"C1 C 0.1 0.1 0.1 . 1\nC2 C 0.1 0.1 0.189 . 1\n", p1, ""},
        {"C1 C 0.1 0.1 0.1 . 1\nH1 H 0.1 0.1 0.195 . 1\n", p1, ""},
        {"C1 C 0.46 0.5 0.5 . 0.5\n", pBar1,
         "C1 and C1 (-x+1,-y+1,-z+1) are 0.80 A apart, closer than 0.6 times the sum of their "
         "covalent radii (0.88 A)"}};
    for (const Row& row : cases) {
        const ImportedStructure structure =
            importStructure(occupiedCube(row.operations, row.rows), "made.cif", {});
        const CrystalMolecules found = findMolecules(structure, "made.cif");
        ASSERT_EQ(found.molecules.size(), 1u) << row.rows;
        const Molecule& molecule = found.molecules[0];
        EXPECT_EQ(molecule.closest ? closePairText(structure, molecule, *molecule.closest) : "",
                  row.pair)
            << row.rows;
    }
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
}  // namespace molframe
