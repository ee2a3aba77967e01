// Mixed sites: two elements at one place, one atom of one or the other; the molecule keeps the
// one of higher occupancy and is disordered, naming both.
#include "structure/mixed_sites.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "import/molecule_import.hpp"
#include "structure/import_structure.hpp"
#include "structure/molecules.hpp"
#include "structure/site_rows_support.hpp"

namespace molframe {
namespace {

struct MixedSiteCase {
    const char* name;
    std::string rows;  ///< in a cube of 10 A edges without symmetry
    std::vector<test::SeenMolecule> molecules;
    std::vector<std::string> notes;  ///< every note, in order
};

void PrintTo(const MixedSiteCase& row, std::ostream* out) {
    *out << row.name;
}

class MixedSiteTest : public ::testing::TestWithParam<MixedSiteCase> {};

TEST_P(MixedSiteTest, KeepsTheHigherOccupancyAndSaysSo) {
    const std::string cif = test::siteRowsStructure(test::cubeOf10, {"x,y,z"}, GetParam().rows);
    const ImportedStructure structure = importStructure(cif, "made.cif", std::nullopt);
    const CrystalMolecules found = findMolecules(structure, "made.cif");
    EXPECT_EQ(test::seenMolecules(structure, found), GetParam().molecules);
    EXPECT_EQ(found.notes, GetParam().notes);
}

const std::string mixedNote =
    "1 site of mixed sites left out (of sites at one place, the one of highest occupancy is "
    "kept, the first of equal ones): ";

INSTANTIATE_TEST_SUITE_P(
    Cases, MixedSiteTest,
    ::testing::Values(
        // C1-X-O1 where X is C (0.75) or N (0.25) at one place.
        MixedSiteCase{"CarbonOrNitrogenAtOnePlace",
                      "C1 C 0.5 0.5 0.5 . 1 .\nC2 C 0.65 0.5 0.5 . 0.75 .\n"
                      "N2 N 0.65 0.5 0.5 . 0.25 .\nO1 O 0.77 0.5 0.5 . 1 .\n",
                      {{"C2 O",
                        {"C1 x,y,z", "C2 x,y,z", "O1 x,y,z"},
                        {"mixed site of C and N (C2 0.75, N2 0.25): C kept"}}},
                      {mixedNote + "N2"}},
        // The same 0.3 A apart, the nitrogen first in the file and of higher occupancy.
        MixedSiteCase{"NitrogenOrCarbonApart",
                      "C1 C 0.5 0.5 0.5 . 1 .\nN2 N 0.65 0.5 0.5 . 0.6 .\n"
                      "C2 C 0.65 0.53 0.5 . 0.4 .\nO1 O 0.77 0.5 0.5 . 1 .\n",
                      {{"C N O",
                        {"C1 x,y,z", "N2 x,y,z", "O1 x,y,z"},
                        {"mixed site of N and C (N2 0.60, C2 0.40): N kept"}}},
                      {mixedNote + "C2"}},
        // A chloride and a bromide sharing a site 0.17 A apart.
        MixedSiteCase{
            "BromideOrChloride",
            "Cl1 Cl 0.5 0.5 0.5 . 0.3 .\nBr1 Br 0.517 0.5 0.5 . 0.7 .\n",
            {{"Br", {"Br1 x,y,z"}, {"mixed site of Br and Cl (Br1 0.70, Cl1 0.30): Br kept"}}},
            {mixedNote + "Cl1"}},
        // Occupancies adding up to more than 1: both are there, too near to be bonded.
        MixedSiteCase{"BothThere",
                      "C1 C 0.5 0.5 0.5 . 1 .\nC2 C 0.65 0.5 0.5 . 0.75 .\n"
                      "N2 N 0.65 0.53 0.5 . 0.5 .\n",
                      {{"C2 N",
                        {"C1 x,y,z", "C2 x,y,z", "N2 x,y,z"},
                        {"C2 and N2 are 0.30 A apart, closer than 0.6 times the sum of their "
                         "covalent radii (0.86 A)"}}},
                      {}}));

TEST(MixedSiteImportTest, TheMoleculeIsDisordered) {
    const std::string cif = test::siteRowsStructure(
        test::cubeOf10, {"x,y,z"},
        "C1 C 0.5 0.5 0.5 . 1 .\nC2 C 0.65 0.5 0.5 . 0.75 .\nN2 N 0.65 0.5 0.5 . 0.25 .\n");
    const ImportedMolecules imported = importMolecules(cif, "made.cif", std::nullopt, false);
    ASSERT_EQ(imported.molecules.size(), 1U);
    EXPECT_EQ(imported.molecules[0].disorder,
              "disordered: mixed site of C and N (C2 0.75, N2 0.25): C kept");
}

}  // namespace
}  // namespace molframe
