// Sites read as the file means them: elements from type symbols or labels, sites that are no
// atoms left out, numbers gemmi cannot read, and cells molframe would read otherwise.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "import/structure_layout.hpp"
#include "structure/element_symbols.hpp"
#include "structure/import_structure.hpp"
#include "structure/molecules.hpp"
#include "support/cif_text.hpp"

namespace molframe {
namespace {

/// A P1 cube of 10 A edges with the items in `more` (a formula sum) and the atom-site columns
/// named, one row a line.
std::string siteFile(const std::string& columns, const std::string& rows,
                     const std::string& more = "") {
    // Splits the space-separated column names and prefixes each with "_atom_site_", so "label
    // fract_x" yields two header lines.
    std::string header = "loop_\n";
    std::size_t start = 0;
    while (start < columns.size()) {
        const std::size_t end = columns.find(' ', start);
        header += "_atom_site_" + columns.substr(start, end - start) + "\n";
        // When no further space exists, end is npos, so substr takes the rest of the string and
        // start jumps to the end, which ends the loop.
        start = end == std::string::npos ? columns.size() : end + 1;
    }
    // Cell items come first, then the extra items, then a symmetry loop holding only the identity,
    // which makes the cell P1, and last the atom-site loop with its rows as given.
    return "data_sites\n" + molframe::test::cellLines({"10.0", "10.0", "10.0", "90", "90", "90"}) +
           more + "loop_\n_symmetry_equiv_pos_as_xyz\nx,y,z\n" + header + rows;
}

// Every file is imported under the name "s.cif", which is the prefix expected in the error
// messages of the cell test below.
ImportedStructure readSiteFile(const std::string& text) {
    return importStructure(text, "s.cif", std::nullopt);
}

std::vector<std::string> elementsOf(const ImportedStructure& structure) {
    std::vector<std::string> elements;
    for (const ImportedSite& site : structure.sites) elements.push_back(site.element);
    return elements;
}

// Molecule formulas come before network formulas, which fixes the order the expected vectors below
// must follow.
std::vector<std::string> formulasOf(const CrystalMolecules& found) {
    std::vector<std::string> formulas;
    for (const Molecule& molecule : found.molecules) formulas.push_back(molecule.formula);
    for (const Network& network : found.networks) formulas.push_back(network.formula);
    return formulas;
}

TEST(SiteElementTest, TypeSymbolsAndLabelsInAnyLetterCase) {
    struct Case {
        const char* symbol;
        bool fromLabel;
        const char* formulaSum;
        const char* element;
    };
    // With capitals, a label such as "CO1" reads as Co only when the formula sum has Co and as C
    // otherwise; "CL1" with no formula sum reads as C, while "Cl1" and "cl1" read as Cl.
    const Case cases[] = {
        // capitals: the formula sum decides between the two letters and the first
        {"CO1", true, "C18 Co2 O8", "Co"},
        {"CO1", true, "C18 H12 O8", "C"},
        {"CL1", true, "C6 H5 Cl", "Cl"},
        {"CL1", true, "", "C"},
        {"Cl1", true, "", "Cl"},
        {"cl1", true, "", "Cl"},
        {"ZN1", true, "", "Zn"},
        {"HO1", true, "C2 H6 O", "H"},
        {"CL", false, "", "Cl"},
        {"CO", false, "C O2", "C"},
        {"Na1+", false, "", "Na"},
        {"C1A", false, "", "C"},
        // conventions and dummies
        {"Ow", false, "", "O"},
        {"OW", false, "", "O"},
        {"Wat", false, "", "O"},
        {"O1W", true, "", "O"},
        {"OW1", true, "", "O"},
        {"D", false, "", "H"},
        {"D1A", true, "", "H"},
        {"Cg1", true, "", ""},
        {"CG", false, "", ""},
        {"Cp", false, "", ""},
        {"Q12", true, "", ""},
        {"X", false, "", ""},
        {"M1", true, "", ""},
        {"Du", false, "", ""},
        {"Jq", false, "", ""},
        {"1X", false, "", ""},
        {"Sod", false, "", ""},
    };
    // Each row passes the symbol, whether it came from a label, and the counts of its formula sum;
    // an empty expected element marks symbols taken as no element, such as Q, X or Du.
    for (const Case& row : cases) {
        EXPECT_EQ(siteElement(row.symbol, row.fromLabel, formulaSumCounts(row.formulaSum)).element,
                  row.element)
            << row.symbol << " in " << row.formulaSum;
    }
}

// The same three rows give Co, C, O with a cobalt formula sum and C, C, O without one; the first
// site's type symbol is filled in as Co, and all three sites join into one molecule C Co O.
TEST(SiteReadingTest, CapitalLabelsByTheFormulaSum) {
    // Co2(CO)8-like capitals without type symbols: cobalt where the formula sum has it.
    const std::string rows = "CO1 0.1 0.1 0.1\nC1 0.1 0.1 0.285\nO1 0.1 0.1 0.4\n";
    const ImportedStructure withCobalt = readSiteFile(
        siteFile("label fract_x fract_y fract_z", rows, "_chemical_formula_sum 'C8 Co2 O8'\n"));
    EXPECT_EQ(elementsOf(withCobalt), (std::vector<std::string>{"Co", "C", "O"}));
    EXPECT_EQ(withCobalt.sites[0].typeSymbol, "Co");
    EXPECT_EQ(formulasOf(findMolecules(withCobalt, "s.cif")), std::vector<std::string>{"C Co O"});
    const ImportedStructure withoutCobalt = readSiteFile(
        siteFile("label fract_x fract_y fract_z", rows, "_chemical_formula_sum 'C3 O2'\n"));
    EXPECT_EQ(elementsOf(withoutCobalt), (std::vector<std::string>{"C", "C", "O"}));
}

// Each of the four symbols gets its own note with a count; O1 and D1 lie 0.095 * 10 = 0.95 A apart
// and form H O, while the other two oxygens stand alone.
TEST(SiteReadingTest, WaterOxygensAndDeuteriumReadWithANote) {
    const ImportedStructure structure = readSiteFile(
        siteFile("label type_symbol fract_x fract_y fract_z",
                 "O1 Ow 0.1 0.1 0.1\nO2 OW 0.5 0.5 0.5\nO3 Wat 0.8 0.2 0.5\nD1 D 0.1 0.1 0.195\n"));
    EXPECT_EQ(elementsOf(structure), (std::vector<std::string>{"O", "O", "O", "H"}));
    EXPECT_EQ(structure.notes,
              (std::vector<std::string>{"1 site of symbol Ow read as O (water oxygen)",
                                        "1 site of symbol OW read as O (water oxygen)",
                                        "1 site of symbol Wat read as O (water oxygen)",
                                        "1 site of symbol D read as H (deuterium)"}));
    const CrystalMolecules found = findMolecules(structure, "s.cif");
    EXPECT_EQ(formulasOf(found), (std::vector<std::string>{"H O", "O", "O"}));
    // Works on a copy, so that structure itself stays as it was read.
    ImportedStructure written = structure;
    EXPECT_EQ(writeElementSymbols(written),
              "type symbols written as element symbols: Ow as O, OW as O, Wat as O, D as H");
}

// Four of the six rows are left out: Cg1 by calc flag dum, Cg2 and H1 by occupancy 0 (written
// "0.00" for Cg2), Q1 by symbol Q, each named in row order; C1 and C2 lie 0.15 * 10 = 1.5 A apart
// and form C2.
TEST(SiteReadingTest, DummyAndEmptySitesAreLeftOutWithANote) {
    // A ring centroid flagged dum, one typed C at occupancy 0, a residual peak: none is an atom.
    const ImportedStructure structure = readSiteFile(
        siteFile("label type_symbol fract_x fract_y fract_z occupancy calc_flag",
                 "C1 C 0.1 0.1 0.1 1 d\nC2 C 0.1 0.1 0.25 1 d\nCg1 C 0.3 0.3 0.3 1 dum\n"
                 "Cg2 C 0.1 0.1 0.175 0.00 calc\nQ1 Q 0.6 0.6 0.6 1 .\nH1 H 0.9 0.9 0.9 0 .\n"));
    ASSERT_EQ(structure.sites.size(), 2u);
    EXPECT_EQ(structure.notes,
              std::vector<std::string>{"4 dummy or empty sites left out: Cg1 (calc flag dum), Cg2 "
                                       "(occupancy 0), Q1 (symbol Q), H1 (occupancy 0)"});
    EXPECT_EQ(formulasOf(findMolecules(structure, "s.cif")), std::vector<std::string>{"C2"});
}

// C1 keeps "2.5E-1" with its uncertainty dropped, and is written as 0.25000; nan, inf and the
// comma in "0,25" leave out C2 to C4, so sites[1] is C5. C5's x of 0.000004 and z of -0.000004 are
// stored as "0" with a note, while C6's 0.000006 is written as 0.00001, as five places round it.
TEST(SiteReadingTest, CoordinatesGemmiCannotReadAreLeftOutOrReadAsMeant) {
    const ImportedStructure structure =
        readSiteFile(siteFile("label type_symbol fract_x fract_y fract_z",
                              "C1 C 2.5(3)E-1 0.1 0.1\nC2 C nan 0.1 0.1\nC3 C 0.2 inf 0.1\n"
                              "C4 C 0.2 0.3 0,25\nC5 C 0.000004(12) 0.5 -0.000004\n"
                              "C6 C 0.000006(12) 0.6 0.6\n"));
    ASSERT_EQ(structure.sites.size(), 3u);
    EXPECT_EQ(structure.sites[0].x, "2.5E-1");
    EXPECT_EQ(structure.sites[1].x, "0");
    EXPECT_EQ(structure.sites[1].z, "0");
    EXPECT_EQ(structure.notes,
              (std::vector<std::string>{
                  "3 sites with a coordinate that is no number left out: C2 (x nan), C3 (y inf), "
                  "C4 (z 0,25)",
                  "coordinates nearer zero than molframe writes, written as 0: C5 x 0.000004(12), "
                  "C5 z -0.000004"}));
    // molframe reads what the file means: 0.25, and 0 for the coordinates near zero.
    const std::string written = formatStructureFile(structure);
    EXPECT_NE(written.find("\nC1 C 0.25000 0.1 0.1 . .\n"), std::string::npos) << written;
    EXPECT_NE(written.find("\nC5 C 0 0.5 0 . .\n"), std::string::npos) << written;
    EXPECT_NE(written.find("\nC6 C 0.00001 0.6 0.6 . .\n"), std::string::npos) << written;
}

// Unlike a bad coordinate, an occupancy that is no number keeps its site and becomes an empty
// string with a note; "5(1)e-1" loses its uncertainty and stays the text "5e-1".
TEST(SiteReadingTest, OccupancyThatIsNoNumberIsNotGiven) {
    const ImportedStructure structure =
        readSiteFile(siteFile("label type_symbol fract_x fract_y fract_z occupancy",
                              "C1 C 0.1 0.1 0.1 inf\n"
                              "C2 C 0.1 0.1 0.25 5(1)e-1\n"));
    ASSERT_EQ(structure.sites.size(), 2u);
    EXPECT_EQ(structure.sites[0].occupancy, "");
    EXPECT_EQ(structure.sites[1].occupancy, "5e-1");
    EXPECT_EQ(structure.notes,
              std::vector<std::string>{"occupancies that are no number taken as not given: C1 "
                                       "(inf)"});
}

// Each cell must throw ImportError with exactly the listed message, and ADD_FAILURE reports a cell
// read without one; an alpha of 0.9 degrees is refused because it would be read as 90, and 1e999
// gets the not-a-number message.
TEST(SiteReadingTest, CellsMolframeWouldReadOtherwiseAreRefused) {
    const std::pair<molframe::test::CellTexts, std::string> cases[] = {
        {{"10", "10", "10", "0.9", "90", "90"},
         "s.cif: _cell_angle_alpha \"0.9\" is below 1 degree, which molframe reads as 90: the "
         "cell is refused"},
        {{"10", "10", "10", "90", "nan", "90"},
         "s.cif: _cell_angle_beta \"nan\" is not a number: the cell is refused"},
        {{"1.0(1)e1", "10", "10", "90", "90", "1e999"},
         "s.cif: _cell_angle_gamma \"1e999\" is not a number: the cell is refused"},
    };
    for (const auto& [cell, message] : cases) {
        const std::string text = "data_c\n" + molframe::test::cellLines(cell) +
                                 molframe::test::atomSiteColumns() + "C1 C 0.1 0.2 0.3\n";
        try {
            readSiteFile(text);
            ADD_FAILURE() << message << ": no error";
        } catch (const ImportError& error) {
            EXPECT_EQ(error.message(), message);
        }
    }
}

// Applying -x+1/2,y+1/2,-z+1/2 after x,-y,-z gives an operation the loop lacks, so the loop is no
// group and the four operations of -P 2yn are used; C1 and C2 lie 0.25 * 6 = 1.5 A apart and form
// one C2.
TEST(SiteReadingTest, ABrokenLoopGivesWayToItsHallSymbol) {
    // P 21/n with -x,-y,-z mistyped as x,-y,-z: the Hall symbol's four operations are used,
    // not a group the products of the loop would make up.
    const std::string text =
        "data_b\n" + molframe::test::cellLines({"6.0", "6.0", "6.0", "90", "90", "90"}) +
        "_space_group_name_Hall '-P 2yn'\n"
        "loop_\n_space_group_symop_operation_xyz\nx,y,z\n-x+1/2,y+1/2,-z+1/2\nx,-y,-z\n"
        "x+1/2,-y+1/2,z+1/2\n" +
        molframe::test::atomSiteColumns() + "C1 C 0.1 0.1 0.1\nC2 C 0.1 0.1 0.35\n";
    const CrystalMolecules found = findMolecules(readSiteFile(text), "s.cif");
    EXPECT_EQ(formulasOf(found), std::vector<std::string>{"C2"});
    // Stops the test before notes[0] would be read from an empty vector.
    ASSERT_FALSE(found.notes.empty());
    EXPECT_EQ(found.notes[0],
              "the symmetry operations of the loop do not form a group: \"-x+1/2,y+1/2,-z+1/2\" "
              "after \"x,-y,-z\" gives -x+1/2,-y+1/2,z+1/2, which the loop lacks; the "
              "operations of the Hall symbol -P 2yn used");
}

}  // namespace
}  // namespace molframe
