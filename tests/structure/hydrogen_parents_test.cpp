// Hydrogens and the atoms they are bonded to: two hydrogens each on an atom of their own are
// not bonded to each other, and a hydrogen bonded to nothing is no molecule.
#include "structure/hydrogen_parents.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "structure/import_structure.hpp"
#include "structure/molecules.hpp"
#include "structure/site_rows_support.hpp"

namespace molframe {
namespace {

struct HydrogenCase {
    const char* name;
    std::string rows;  ///< in a cube of 10 A edges without symmetry
    std::vector<test::SeenMolecule> molecules;
    std::vector<std::string> notes;  ///< every note, in order
};

void PrintTo(const HydrogenCase& row, std::ostream* out) {
    *out << row.name;
}

class HydrogenParentTest : public ::testing::TestWithParam<HydrogenCase> {};

TEST_P(HydrogenParentTest, BondsHydrogensToTheirParents) {
    const std::string cif = test::siteRowsStructure(test::cubeOf10, {"x,y,z"}, GetParam().rows);
    const ImportedStructure structure = importStructure(cif, "made.cif", std::nullopt);
    const CrystalMolecules found = findMolecules(structure, "made.cif");
    EXPECT_EQ(test::seenMolecules(structure, found), GetParam().molecules);
    EXPECT_EQ(found.notes, GetParam().notes);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HydrogenParentTest,
    ::testing::Values(
        // C1-O1-H1 ... H2-O2-C2: the two places of one acid hydrogen, 1.01 A apart.
        HydrogenCase{"TwoAcidHydrogensApart",
                     "C1 C 0.2 0.5 0.5 . 1 .\nO1 O 0.34 0.5 0.5 . 1 .\n"
                     "H1 H 0.437 0.5 0.5 . 0.5 .\nH2 H 0.538 0.5 0.5 . 0.5 .\n"
                     "O2 O 0.635 0.5 0.5 . 1 .\nC2 C 0.775 0.5 0.5 . 1 .\n",
                     {{"C H O", {"C1 x,y,z", "O1 x,y,z", "H1 x,y,z"}, {}},
                      {"C H O", {"H2 x,y,z", "O2 x,y,z", "C2 x,y,z"}, {}}},
                     {}},
        // A hydrogen molecule: its two atoms have no other atom to be bonded to.
        HydrogenCase{"HydrogenMolecule",
                     "H1 H 0.5 0.5 0.5 . 1 .\nH2 H 0.574 0.5 0.5 . 1 .\n",
                     {{"H2", {"H1 x,y,z", "H2 x,y,z"}, {}}},
                     {}},
        // H2 1.6 A from O1, bonded to nothing.
        HydrogenCase{"LoneHydrogen",
                     "O1 O 0.5 0.5 0.5 . 1 .\nH1 H 0.596 0.5 0.5 . 1 .\n"
                     "H2 H 0.34 0.5 0.5 . 1 .\nH3 H 0.1 0.1 0.1 . 1 .\n",
                     {{"H O", {"O1 x,y,z", "H1 x,y,z"}, {}}},
                     {"2 hydrogens bonded to no atom left out, with the nearest atom: H2 (O1 "
                      "1.60 A), H3 (no atom within 4.0 A)"}}));

}  // namespace
}  // namespace molframe
