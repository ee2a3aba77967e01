// Alternatives the file does not mark with disorder groups, decided by the occupancies: each
// case a small structure whose molecule is known by construction.
#include "structure/unmarked_alternatives.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "structure/import_structure.hpp"
#include "structure/molecules.hpp"
#include "structure/site_rows_support.hpp"

namespace molframe {
namespace {

struct UnmarkedCase {
    const char* name;
    std::string cif;
    std::vector<test::SeenMolecule> molecules;
    std::vector<std::string> notes;  ///< every note, in order
};

void PrintTo(const UnmarkedCase& row, std::ostream* out) {
    *out << row.name;
}

class UnmarkedAlternativesTest : public ::testing::TestWithParam<UnmarkedCase> {};

TEST_P(UnmarkedAlternativesTest, KeepsWhatTheOccupanciesHold) {
    const ImportedStructure structure = importStructure(GetParam().cif, "made.cif", std::nullopt);
    const CrystalMolecules found = findMolecules(structure, "made.cif");
    EXPECT_EQ(test::seenMolecules(structure, found), GetParam().molecules);
    EXPECT_EQ(found.notes, GetParam().notes);
}

// H-C(1)-C(2): the methyl's two orientations, three H each, listed one after the other.
const std::string methylRows =
    "C1 C 0.5 0.5 0.5 . 1 .\n"
    "C2 C 0.65 0.5 0.5 . 1 .\n"
    "H1 H 0.4637 0.6028 0.5000 . 0.5 .\n"
    "H2 H 0.4637 0.4486 0.5890 . 0.5 .\n"
    "H3 H 0.4637 0.4486 0.4110 . 0.5 .\n"
    "H4 H 0.4637 0.5514 0.5890 . 0.5 .\n"
    "H5 H 0.4637 0.3972 0.5000 . 0.5 .\n"
    "H6 H 0.4637 0.5514 0.4110 . 0.5 .\n";

const std::vector<std::string> p3 = {"x,y,z", "-y,x-y,z", "-x+y,-x,z"};
const std::vector<std::string> p2 = {"x,y,z", "-x,y,-z"};
const std::vector<std::string> inversionCentre = {"x,y,z", "-x,-y,-z"};
const test::CellTexts hexagonal = {"10.0", "10.0", "10.0", "90", "90", "120"};

const std::string methylNote =
    "3 sites left out as alternatives the file does not mark (more atoms on one parent atom "
    "than their occupancies hold): H4 H5 H6";

INSTANTIATE_TEST_SUITE_P(
    Cases, UnmarkedAlternativesTest,
    ::testing::Values(
        // Six half H on one carbon: three are there, the first orientation of the file.
        UnmarkedCase{"MethylOfSixHalfHydrogens",
                     test::siteRowsStructure(test::cubeOf10, {"x,y,z"}, methylRows),
                     {{"C2 H3", {"C1 x,y,z", "C2 x,y,z", "H1 x,y,z", "H2 x,y,z", "H3 x,y,z"}, {}}},
                     {methylNote}},
        // Of equal occupancy the first in the file are kept; a higher occupancy goes first.
        UnmarkedCase{"HigherOccupancyFirst",
                     test::siteRowsStructure(test::cubeOf10, {"x,y,z"},
                                             "C1 C 0.5 0.5 0.5 . 1 .\nC2 C 0.65 0.5 0.5 . 1 .\n"
                                             "H1 H 0.4637 0.6028 0.5000 . 0.4 .\n"
                                             "H2 H 0.4637 0.4486 0.5890 . 0.6 .\n"
                                             "H3 H 0.4637 0.4486 0.4110 . 0.4 .\n"
                                             "H4 H 0.4637 0.5514 0.5890 . 0.6 .\n"),
                     {{"C2 H2", {"C1 x,y,z", "C2 x,y,z", "H2 x,y,z", "H4 x,y,z"}, {}}},
                     {"2 sites left out as alternatives the file does not mark (more atoms on "
                      "one parent atom than their occupancies hold): H1 H3"}},
        // A BF4 on a threefold axis, each of its four F sites at 1/3: 12 images, 4 atoms.
        UnmarkedCase{"TetrafluoroborateOnAThreefoldAxis",
                     test::siteRowsStructure(hexagonal, p3,
                                             "B1 B 0 0 0.5 . 1 .\n"
                                             "F1 F 0.12567 0.09200 0.57967 . 0.33333 .\n"
                                             "F2 F 0.03367 -0.09200 0.42033 . 0.33333 .\n"
                                             "F3 F -0.03367 0.09200 0.42033 . 0.33333 .\n"
                                             "F4 F -0.12567 -0.09200 0.57967 . 0.33333 .\n"),
                     {{"B F4", {"B1 x,y,z", "F1 x,y,z", "F2 x,y,z", "F3 x,y,z", "F4 x,y,z"}, {}}},
                     {"images of 4 sites left out as alternatives of their other images (more "
                      "than their occupancies hold at one place or on one atom): F1 F2 F3 F4"}},
        // A half H on an oxygen on a twofold axis: the H and its image are one H.
        UnmarkedCase{"HalfHydrogenOnAnAtomOnATwofoldAxis",
                     test::siteRowsStructure(test::cubeOf10, p2,
                                             "O1 O 0 0.5 0 . 1 .\n"
                                             "H1 H 0.06 0.55 0.05 . 0.5 .\n"),
                     {{"H O", {"O1 x,y,z", "H1 x,y,z"}, {}}},
                     {"images of 1 site left out as alternatives of their other images (more "
                      "than their occupancies hold at one place or on one atom): H1"}},
        // A half-occupied CH2Cl2 on a twofold axis without groups: all of it is there.
        UnmarkedCase{
            "HalfOccupiedDichloromethane",
            test::siteRowsStructure(test::cubeOf10, p2,
                                    "C1 C 0 0.5 0 . 0.5 .\n"
                                    "Cl1 Cl 0.1467 0.599 0 . 0.5 .\n"
                                    "H1 H 0 0.4375 0.0893 . 0.5 .\n"),
            {{"C H2 Cl2", {"C1 x,y,z", "Cl1 x,y,z", "H1 x,y,z", "Cl1 -x,y,-z", "H1 -x,y,-z"}, {}}},
            {}},
        // A half O 0.6 A from its image across an inversion centre: one O.
        UnmarkedCase{"HalfAtomBesideItsImage",
                     test::siteRowsStructure(test::cubeOf10, inversionCentre, "O1 O 0.03 0 0 . 0.5 .\n"),
                     {{"O", {"O1 x,y,z"}, {}}},
                     {"images of 1 site left out as alternatives of their other images (more "
                      "than their occupancies hold at one place or on one atom): O1"}},
        // Two half carbons on one carbon, not near each other: more C than the occupancies hold.
        UnmarkedCase{"MoreAtomsThanTheOccupanciesHold",
                     test::siteRowsStructure(test::cubeOf10, {"x,y,z"},
                                             "C1 C 0.5 0.5 0.5 . 1 .\n"
                                             "C2 C 0.65 0.5 0.5 . 0.5 .\n"
                                             "C3 C 0.5 0.65 0.5 . 0.5 .\n"),
                     {{"C3",
                       {"C1 x,y,z", "C2 x,y,z", "C3 x,y,z"},
                       {"more C than their occupancies hold: 2 C of partial occupancy outside "
                        "the disorder groups, their occupancies adding up to 1.00"}}},
                     {}}));

}  // namespace
}  // namespace molframe
