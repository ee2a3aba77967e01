// The file's own formulas as checks on every row of the batch: moiety_check and content_check.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "batch/batch_structure.hpp"
#include "support/scratch.hpp"

namespace molframe {
namespace {

/// The rows of a corpus file as "formula status moiety_check content_check" each, "-" for "".
std::vector<std::string> checkedRows(const std::string& name, bool molecules) {
    std::vector<std::string> rows;
    const auto word = [](const std::string& text) { return text.empty() ? "-" : text; };
    for (const RowResult& result :
         runStructureFile(molframe::test::corpusPath(name).string(), std::nullopt, molecules)) {
        const SummaryRow& row = result.row;
        rows.push_back(row.formula + " " + std::string(statusWord(row.status)) + " " +
                       word(row["moiety_check"]) + " " + word(row["content_check"]));
    }
    return rows;
}

TEST(CheckColumnsTest, EachRowSaysWhatTheFilesFormulasSayOfIt) {
    // Three hydroxyl H positions without occupancies: neither formula confirms the molecule.
    EXPECT_EQ(checkedRows("cod-2001826.cif", true),
              std::vector<std::string>{"C22 H24 O ok differs differs"});
    // The ether of the moiety formula is not in the atom list: the complex is, the cell's
    // content is short of the formula sum.
    EXPECT_EQ(checkedRows("cod-2224874.cif", true),
              std::vector<std::string>{"C29 H32 Cl2 N2 O Ru ok agrees differs"});
    // Three dioxane positions whose occupancies the file rounds: the content agrees.
    for (const std::string& row : checkedRows("codtools-jo030050x.cif", true)) {
        EXPECT_TRUE(row.ends_with(" agrees")) << row;
    }
    // A chain and its waters, as the moiety formula lists them.
    const std::vector<std::string> chain = checkedRows("cod-1100772.cif", true);
    ASSERT_FALSE(chain.empty());
    EXPECT_EQ(chain.front(), "C18 H21 Gd N3 O12 P3 network agrees agrees");
    // The asymmetric unit is no molecule to compare with the moiety formula; the cell is.
    const std::vector<std::string> unit = checkedRows("cod-2001826.cif", false);
    ASSERT_EQ(unit.size(), 1u);
    EXPECT_TRUE(unit[0].ends_with(" ok - differs")) << unit[0];
}

TEST(CheckColumnsTest, TheDifferencesAreInTheDiagnostic) {
    const std::vector<RowResult> rows = runStructureFile(
        molframe::test::corpusPath("cod-2001826.cif").string(), std::nullopt, true);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_NE(rows[0].row.diagnostic.find("moiety formula lists C22 H22 O; not found; found C22 "
                                          "H24 O, not in the moiety formula; cell content per "
                                          "formula unit (Z = 8) C22 H24 O, formula sum C22 H22 O"),
              std::string::npos)
        << rows[0].row.diagnostic;
}

}  // namespace
}  // namespace molframe
