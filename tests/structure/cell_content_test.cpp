// The unit cell's content by element, and its check against the formula sum the file states.
#include "structure/cell_content.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "structure/crystal_cell.hpp"
#include "structure/crystal_symmetry.hpp"
#include "support/cif_text.hpp"

namespace molframe {
namespace {

/// A P -1 cell of 10 A edges with the given rows (label, type, x, y, z, occupancy) and items.
ImportedStructure centrosymmetric(const std::string& rows, const std::string& items) {
    const std::string text = "data_content\n" +
                             molframe::test::cellLines({"10", "10", "10", "90", "90", "90"}) +
                             items + "loop_\n_symmetry_equiv_pos_as_xyz\nx,y,z\n-x,-y,-z\n" +
                             molframe::test::atomSiteColumns() + "_atom_site_occupancy\n" + rows;
    return importStructure(text, "c.cif", std::nullopt);
}

ElementCounts contentOf(const ImportedStructure& structure) {
    std::vector<std::string> notes;
    const gemmi::UnitCell cell = crystalCell(structure, "c.cif");
    return cellContent(structure, cell,
                       spaceGroupOperations(structure.symmetry, 90.0, 90.0, "c.cif", notes));
}

TEST(CellContentTest, EachSiteByItsImagesAndOccupancy) {
    // A general position twice, a site on the inversion centre once, half a chloride twice, and
    // a site 0.05 A from the centre that its image is one atom with.
    const ImportedStructure structure = centrosymmetric(
        "C1 C 0.1 0.2 0.3 1\nO1 O 0 0 0 1\nCl1 Cl 0.3 0.3 0.3 0.5\nN1 N 0.5 0.5 0.503 1\n"
        "H1 D 0.2 0.2 0.2 .\n",
        "");
    EXPECT_EQ(contentOf(structure),
              (ElementCounts{{"C", 2.0}, {"Cl", 1.0}, {"H", 2.0}, {"N", 1.0}, {"O", 1.0}}));
}

TEST(CellContentTest, AgreesWithinThreeQuartersOfAnAtomPerFormulaUnit) {
    struct Case {
        const char* items;
        ElementCounts content;
        ContentCheck check;
    };
    const Case cases[] = {
        // three dioxane positions rounded: C39.2 H67.6 O10.8 for C39 H67 O11
        {"_chemical_formula_sum 'C39 H67 O11'\n_cell_formula_units_Z 2\n",
         {{"C", 78.4}, {"H", 135.2}, {"O", 21.6}},
         {"agrees", ""}},
        // hydroxyl H positions without occupancies
        {"_chemical_formula_sum 'C22 H22 O'\n_cell_formula_units_Z 8\n",
         {{"C", 176.0}, {"H", 192.0}, {"O", 8.0}},
         {"differs", "cell content per formula unit (Z = 8) C22 H24 O, formula sum C22 H22 O"}},
        // an element of either that the other lacks
        {"_chemical_formula_sum 'C2 H6 O'\n_cell_formula_units_Z 1\n",
         {{"C", 2.0}, {"H", 6.0}},
         {"differs", "cell content per formula unit (Z = 1) C2 H6, formula sum C2 H6 O"}},
        {"_chemical_formula_sum 'C2 H6 O'\n_cell_formula_units_Z 1\n",
         {{"C", 2.0}, {"H", 6.0}, {"O", 1.0}, {"Cl", 0.8}},
         {"differs", "cell content per formula unit (Z = 1) C2 H6 Cl0.8 O, formula sum C2 H6 O"}},
        // nothing stated to compare with
        {"_chemical_formula_sum 'C2 H6 O'\n", {{"C", 2.0}}, {"", ""}},
        {"_cell_formula_units_Z 4\n", {{"C", 2.0}}, {"", ""}},
        {"_chemical_formula_sum ?\n_cell_formula_units_Z 4\n", {{"C", 2.0}}, {"", ""}},
        {"_chemical_formula_sum 'C2 H6 O'\n_cell_formula_units_Z 0\n", {{"C", 2.0}}, {"", ""}},
    };
    for (const Case& row : cases) {
        const ImportedStructure structure = centrosymmetric("C1 C 0.1 0.2 0.3 1\n", row.items);
        const ContentCheck check = checkContent(structure, row.content);
        EXPECT_EQ(check.word, row.check.word) << row.items;
        EXPECT_EQ(check.difference, row.check.difference) << row.items;
    }
}

}  // namespace
}  // namespace molframe
