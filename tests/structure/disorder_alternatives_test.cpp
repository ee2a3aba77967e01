// Disorder groups of one assembly are alternatives of each other even where they do not touch;
// across assemblies, and without them, only overlapping pieces are.
#include "structure/disorder_alternatives.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "structure/import_structure.hpp"
#include "structure/molecules.hpp"
#include "structure/site_rows_support.hpp"

namespace molframe {
namespace {

struct AssemblyCase {
    const char* name;
    std::string rows;  ///< in a cube of 10 A edges without symmetry
    std::vector<test::SeenMolecule> molecules;
    std::vector<std::string> notes;  ///< every note, in order
};

void PrintTo(const AssemblyCase& row, std::ostream* out) {
    *out << row.name;
}

class DisorderAssemblyTest : public ::testing::TestWithParam<AssemblyCase> {};

TEST_P(DisorderAssemblyTest, KeepsOneGroupOfAnAssembly) {
    const std::string cif = test::siteRowsStructure(test::cubeOf10, {"x,y,z"}, GetParam().rows);
    const ImportedStructure structure = importStructure(cif, "made.cif", std::nullopt);
    const CrystalMolecules found = findMolecules(structure, "made.cif");
    EXPECT_EQ(test::seenMolecules(structure, found), GetParam().molecules);
    EXPECT_EQ(found.notes, GetParam().notes);
}

/// Cl1-B1-B2-Cl2: one Cl over two borons, the places 5.3 A apart, with these assemblies.
std::string chlorineOnTwoBorons(const std::string& first, const std::string& second) {
    return "B1 B 0.3 0.5 0.5 . 1 .\nB2 B 0.47 0.5 0.5 . 1 .\n"
           "Cl1 Cl 0.12 0.5 0.5 1 0.85 " +
           first + "\nCl2 Cl 0.65 0.5 0.5 2 0.15 " + second + "\n";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DisorderAssemblyTest,
    ::testing::Values(
        AssemblyCase{"OneAssembly",
                     chlorineOnTwoBorons("A", "A"),
                     {{"B2 Cl", {"B1 x,y,z", "B2 x,y,z", "Cl1 x,y,z"}, {}}},
                     {"1 site left out as alternatives of the disorder parts kept"}},
        AssemblyCase{"TwoAssemblies",
                     chlorineOnTwoBorons("A", "B"),
                     {{"B2 Cl2", {"B1 x,y,z", "B2 x,y,z", "Cl1 x,y,z", "Cl2 x,y,z"}, {}}},
                     {}},
        AssemblyCase{"NoAssembly",
                     chlorineOnTwoBorons(".", "."),
                     {{"B2 Cl2", {"B1 x,y,z", "B2 x,y,z", "Cl1 x,y,z", "Cl2 x,y,z"}, {}}},
                     {}},
        // Two places of group 1 and one of group 2 in one assembly: group 1 is kept whole.
        AssemblyCase{"OneGroupWhole",
                     "B1 B 0.3 0.5 0.5 . 1 .\nB2 B 0.47 0.5 0.5 . 1 .\n"
                     "Cl1 Cl 0.12 0.5 0.5 1 0.6 A\nCl2 Cl 0.65 0.5 0.5 2 0.4 A\n"
                     "Cl3 Cl 0.3 0.68 0.5 1 0.6 A\n",
                     {{"B2 Cl2", {"B1 x,y,z", "B2 x,y,z", "Cl1 x,y,z", "Cl3 x,y,z"}, {}}},
                     {"1 site left out as alternatives of the disorder parts kept"}}));

}  // namespace
}  // namespace molframe
