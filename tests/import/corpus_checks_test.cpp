// The corpus read as its files mean it: sites that are no atoms left out, water oxygens read as
// O, and the file's own formulas as checks of what is found.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "import/molecule_import.hpp"
#include "support/scratch.hpp"

namespace molframe {
namespace {

ImportedMolecules importedCorpusFile(const std::string& name) {
    const std::string path = molframe::test::corpusPath(name).string();
    return importMolecules(molframe::test::readFile(path), path, std::nullopt, false);
}

/// The formulas of the molecules, then of the networks.
std::vector<std::string> foundFormulas(const ImportedMolecules& imported) {
    std::vector<std::string> formulas;
    for (const MoleculeFile& molecule : imported.molecules) formulas.push_back(molecule.formula);
    for (const Network& network : imported.networks) formulas.push_back(network.formula);
    return formulas;
}

TEST(CorpusChecksTest, TheDummySiteOfCod1001031IsLeftOut) {
    // "H1 H1+ 8 j -1. -1. -1. 2.08 0 dum": no hydrogen is in the silicate.
    const ImportedMolecules imported = importedCorpusFile("cod-1001031.cif");
    EXPECT_EQ(foundFormulas(imported), (std::vector<std::string>{"Mg3 O12 Si4", "Ca2 O19"}));
    EXPECT_EQ(imported.notes.front(), "1 dummy or empty site left out: H1 (calc flag dum)");
}

TEST(CorpusChecksTest, TheWaterOfCod9014915IsOxygen) {
    const ImportedMolecules imported = importedCorpusFile("cod-9014915.cif");
    for (const std::string& formula : foundFormulas(imported)) {
        EXPECT_EQ(formula.find("Wa"), std::string::npos) << formula;
    }
    EXPECT_EQ(imported.notes.at(1), "6 sites of symbol Wat read as O (water oxygen)");
}

TEST(CorpusChecksTest, TheCellContentAgainstTheFormulaSum) {
    // Three hydroxyl H positions without occupancies: two H too many per molecule.
    const ImportedMolecules hydroxyl = importedCorpusFile("cod-2001826.cif");
    EXPECT_EQ(hydroxyl.contentCheck.word, "differs");
    EXPECT_EQ(hydroxyl.contentCheck.difference,
              "cell content per formula unit (Z = 8) C22 H24 O, formula sum C22 H22 O");
    // Three dioxane positions of occupancies that the file rounds: within 0.75 of each element.
    const ImportedMolecules dioxane = importedCorpusFile("codtools-jo030050x.cif");
    EXPECT_EQ(dioxane.contentCheck.word, "agrees");
    EXPECT_EQ(dioxane.contentCheck.difference, "");
}

TEST(CorpusChecksTest, TheMoietyFormulaForEachFormulaFound) {
    // The ether the moiety formula lists is not in the atom list; the complex is found.
    const ImportedMolecules ether = importedCorpusFile("cod-2224874.cif");
    ASSERT_FALSE(ether.molecules.empty());
    EXPECT_EQ(ether.moietyCheck.front(), "moiety formula lists C4 H10 O; not found");
    // The Gd chain's formula unit and its six waters, as the moiety formula lists them.
    const ImportedMolecules chain = importedCorpusFile("cod-1100772.cif");
    EXPECT_TRUE(chain.moietyCheck.empty());
    EXPECT_EQ(chain.networkMoietyChecks, std::vector<std::string>{"agrees"});
    for (const MoleculeFile& molecule : chain.molecules) EXPECT_EQ(molecule.moietyCheck, "agrees");
    // A file without a moiety formula: nothing to say.
    const ImportedMolecules none = importedCorpusFile("cod-1000004.cif");
    for (const MoleculeFile& molecule : none.molecules) EXPECT_EQ(molecule.moietyCheck, "");
}

}  // namespace
}  // namespace molframe
