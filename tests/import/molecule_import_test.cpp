// Molecules as the structure files molframe reads: the coordinates written, the whole files, and
// what importMolecules gives a caller.
#include "import/molecule_import.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "import/structure_layout.hpp"
#include "support/cif_text.hpp"

namespace molframe {
namespace {

TEST(CoordinateTextTest, RoundedToTheDecimalsThatFitInSevenCharacters) {
    const std::pair<double, const char*> cases[] = {
        {0.123456, "0.12346"},  {-0.123456, "-0.1235"}, {1.234567, "1.23457"},
        {-1.234567, "-1.2346"}, {12.34567, "12.3457"},  {-12.34567, "-12.346"},
        {0.5, "0.50000"},       {0.0, "0.00000"},       {-0.000001, "0.00000"},
        {-0.00004, "0.0000"},   {0.999996, "1.00000"},  {9.999996, "10.0000"},
        {-0.999996, "-1.0000"}, {123456.7, "123457"},   {0.123455, "0.12345"}};
    for (const auto& [value, text] : cases) EXPECT_EQ(coordinateText(value), text) << value;
}

/// O=C-C=O on the inversion centre at 1/2,1/2,1/2 of a 10 A cube: the file holds C1 and O1,
/// with an uncertainty on C1's x and charges on the type symbols.
const std::string halfMolecule =
    "data_half\n" + molframe::test::cellLines({"10.0", "10.0", "10.0", "90", "90", "90"}) +
    "loop_\n_symmetry_equiv_pos_as_xyz\nx,y,z\n-x,-y,-z\n" + molframe::test::atomSiteColumns() +
    "C1 C4+ 0.5750(3) 0.5 0.5\nO1 O2- 0.695 0.5 0.5\n";

TEST(MoleculeStructureTest, SitesInPlaceKeepTheirTextsImagesAreRounded) {
    const ImportedStructure structure = importStructure(halfMolecule, "half.cif", std::nullopt);
    const CrystalMolecules found = findMolecules(structure, "half.cif");
    ASSERT_EQ(found.molecules.size(), 1u);
    EXPECT_EQ(formatStructureFile(moleculeStructure(structure, found.molecules[0], 1)),
              "data_half_molecule_1\n" +
                  molframe::test::alignedCellLines({"10.0", "10.0", "10.0", "90", "90", "90"}) +
                  molframe::test::atomSiteHeader() +
                  "C1 C4+ 0.5750(3) 0.5 0.5 . .\n"
                  "O1 O2- 0.695 0.5 0.5 . .\n"
                  "C1 C4+ 0.42500 0.50000 0.50000 . .\n"
                  "O1 O2- 0.30500 0.50000 0.50000 . .\n"
                  "loop_\n_atom_type_symbol\nC4+\nO2-\n");
}

TEST(ImportMoleculesTest, FilesFormulaeAndNotesForACaller) {
    const ImportedMolecules imported =
        importMolecules(halfMolecule, "half.cif", std::nullopt, false);
    ASSERT_EQ(imported.molecules.size(), 1u);
    const MoleculeFile& molecule = imported.molecules[0];
    EXPECT_EQ(molecule.formula, "C2 O2");
    EXPECT_EQ(molecule.atoms, 4u);
    EXPECT_NE(molecule.structureFile.find("data_half_molecule_1\n"), std::string::npos);
    EXPECT_NE(molecule.structureFile.find("C1 C 0.42500 0.50000 0.50000 . .\n"), std::string::npos);
    EXPECT_TRUE(imported.networks.empty());
    EXPECT_EQ(imported.notes, std::vector<std::string>{
                                  "type symbols written as element symbols: C4+ as C, O2- as O"});

    const ImportedMolecules kept = importMolecules(halfMolecule, "half.cif", std::nullopt, true);
    EXPECT_TRUE(kept.notes.empty());
    EXPECT_NE(kept.molecules[0].structureFile.find("C1 C4+ 0.42500"), std::string::npos);
}

TEST(ImportMoleculesTest, ANetworkIsNoMolecule) {
    const std::string chain =
        "data_chain\n" + molframe::test::cellLines({"2.6", "10", "10", "90", "90", "90"}) +
        molframe::test::atomSiteColumns() + "Cu1 Cu 0 0 0\nCl1 Cl 0.5 0.1 0\n";
    const ImportedMolecules imported = importMolecules(chain, "chain.cif", std::nullopt, false);
    EXPECT_TRUE(imported.molecules.empty());
    ASSERT_EQ(imported.networks.size(), 1u);
    EXPECT_EQ(imported.networks[0].formula, "Cl Cu");
    EXPECT_EQ(imported.networks[0].translations, 1);
}

// A molecule of more atoms than molframe reads is written whole and without a note: the note
// is the importer command's, for the file it writes for molframe.
TEST(ImportMoleculesTest, MoleculesOfMoreThanThreeHundredAtomsAreWrittenWhole) {
    // A row of 301 hydrogen atoms 0.9 A apart along a 300 A edge: one molecule.
    std::string rows;
    for (int i = 0; i < 301; ++i) {
        rows += std::string("H").append(std::to_string(i + 1)) + " H " +
                coordinateText(0.001 + i * 0.003) + " 0.5 0.5\n";
    }
    const std::string text = "data_long\n" +
                             molframe::test::cellLines({"300", "10", "10", "90", "90", "90"}) +
                             molframe::test::atomSiteColumns() + rows;
    const ImportedMolecules imported = importMolecules(text, "long.cif", std::nullopt, false);
    ASSERT_EQ(imported.molecules.size(), 1u);
    EXPECT_EQ(imported.molecules[0].atoms, 301u);
    for (const std::string& note : imported.notes) {
        EXPECT_EQ(note.find("molframe reads"), std::string::npos) << note;
    }
    const std::string& file = imported.molecules[0].structureFile;
    EXPECT_NE(file.find("\nH1 H "), std::string::npos);
    EXPECT_NE(file.find("\nH301 H "), std::string::npos);
}

}  // namespace
}  // namespace molframe
