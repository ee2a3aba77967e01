// Files of a molecule for other tools: the XYZ comment line that names it, and its SD record.
#include "draw/molecule_files.hpp"

#include <gtest/gtest.h>

#include <string>

namespace molframe {
namespace {

// The naming is the structure file, the molecule's id and the formula. An id is written unquoted,
// and an empty id becomes the quoted "asymmetric unit". A left-handed frame adds that it is the
// mirror image. Control characters become \x escapes in upper-case hex.
TEST(MoleculeFilesTest, TheCommentLineNamesStructureMoleculeFormulaAndFrame) {
    const struct {
        MoleculeNaming naming;
        bool leftHanded;
        std::string line;
    } cases[] = {
        {{"cod-1000004.cif", "1", "C58 H60 Cu2 I2 P4"},
         false,
         R"(structure="cod-1000004.cif" molecule=1 formula="C58 H60 Cu2 I2 P4" )"
         R"(frame="VL VS VV, right-handed")"},
        {{"x.cif", "", "C2 H6 O"},
         true,
         R"(structure="x.cif" molecule="asymmetric unit" formula="C2 H6 O" )"
         R"(frame="VL VS VV, left-handed, the mirror image")"},
        // Quotes and backslashes escaped, a line end and an escape character made printable.
        {{"a \"b\"\\c\nd\x1b.cif", "2", "C"},
         false,
         R"(structure="a \"b\"\\c\x0Ad\x1B.cif" molecule=2 formula="C" )"
         R"(frame="VL VS VV, right-handed")"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(xyzCommentLine(c.naming, c.leftHanded), c.line);
    }
}

TEST(MoleculeFilesTest, TheCommentTakesThePlaceOfTheEmptySecondLine) {
    // The comment replaces the empty second line and leaves the atom lines as they were.
    EXPECT_EQ(withXyzComment("  2\n\nC   0 0 0\nO   0 0 1\n", "name"),
              "  2\nname\nC   0 0 0\nO   0 0 1\n");
    EXPECT_EQ(withXyzComment("  0\n\n", "name"), "  0\nname\n");
    // With no second line, or with no text at all, the input comes back unchanged.
    EXPECT_EQ(withXyzComment("  0\n", "name"), "  0\n");
    EXPECT_EQ(withXyzComment("", "name"), "");
}

/// Methanol in a molecular frame, with an atom whose type symbol names no element far off.
FinishedRun methanol() {
    FinishedRun run;
    // "Q" names no element, and its atom at (9, 9, 9) is far from all the others, so it gets no
    // bond. H4 is about 0.96 Å from O and bonds to O, not to C.
    run.typeSymbol = {"C", "O", "H", "H", "H", "H", "Q"};
    run.label = {"C1", "O1", "H1", "H2", "H3", "H4", "Q1"};
    run.position = {{{0.0, 0.0, 0.0}},      {{1.43, 0.0, 0.0}},      {{-0.36, 1.03, 0.0}},
                    {{-0.36, -0.51, 0.89}}, {{-0.36, -0.51, -0.89}}, {{1.75, 0.0, 0.9}},
                    {{9.0, 9.0, 9.0}}};
    run.selected.assign(7, true);
    return run;
}

TEST(MoleculeFilesTest, BondsOfTheRunAreThoseOfTheImportersRule) {
    // Bonds are zero-based index pairs with the lower index first, in ascending order.
    const std::vector<Bond> expected = {{0, 1}, {0, 2}, {0, 3}, {0, 4}, {1, 5}};
    EXPECT_EQ(bondsOfRun(methanol()), expected);
}

TEST(MoleculeFilesTest, TheSdRecordHoldsElementsBondsAndFields) {
    const std::string record =
        sdRecordOfRun(methanol(), {"meoh.cif", "1", "C H4 O X"}, {{"formula", "C H4 O X"}});
    // The header is the structure name and "molecule" with the id, then a program line, a blank
    // line, and the counts: 7 atoms, 5 bonds.
    EXPECT_TRUE(
        record.starts_with("meoh.cif molecule 1\n  molframe\n\n"
                           "  7  5  0  0  0  0  0  0  0  0999 V2000\n"))
        << record;
    EXPECT_NE(record.find("    1.4300    0.0000    0.0000 O   0"), std::string::npos);
    // An atom with no element is written with the symbol "*".
    EXPECT_NE(record.find("    9.0000    9.0000    9.0000 *   0"), std::string::npos);
    // The last bond is O–H4, written one-based as 2 6 with bond type 8, the V2000 type for "any"
    // bond. M END, then the data fields and $$$$, follow it.
    EXPECT_NE(record.find("  2  6  8  0  0  0  0\nM  END\n> <formula>\nC H4 O X\n\n$$$$\n"),
              std::string::npos)
        << record;
    // An empty molecule id leaves only the structure name on the title line.
    const std::string asymmetricUnit = sdRecordOfRun(methanol(), {"meoh.cif", "", ""}, {});
    EXPECT_TRUE(asymmetricUnit.starts_with("meoh.cif\n")) << asymmetricUnit;
}

}  // namespace
}  // namespace molframe
