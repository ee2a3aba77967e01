// Chemical formulae in Hill order.
#include "structure/chemical_formula.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace molframe {
namespace {

// Each case pairs element symbols in any order, with repeats, with the expected formula: a count
// of one gets no number, and the empty list gives the empty string.
TEST(HillFormulaTest, CarbonThenHydrogenThenTheRestAlphabetically) {
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        {{"O", "C", "H", "H", "N", "C"}, "C2 H2 N O"},
        {{"Cl", "C", "Br", "Zn", "B"}, "C B Br Cl Zn"},
        {{"H", "O", "H"}, "H2 O"},  // without carbon, hydrogen goes alphabetically too
        {{"Si", "O", "O", "Al", "H"}, "Al H O2 Si"},
        {{"C", "C"}, "C2"},
        {{"Cl", "C", "Ca", "H", "Co"}, "C H Ca Cl Co"},
        {{}, ""}};
    for (const auto& [elements, formula] : cases) EXPECT_EQ(hillFormula(elements), formula);
}

// Nitrogen comes after oxygen in the input but before it in the result, so the order of the input
// does not carry into the formula.
TEST(HillFormulaTest, DkMl766IsC23H21NO) {
    std::vector<std::string> elements(23, "C");
    elements.insert(elements.end(), 21, "H");
    elements.push_back("O");
    elements.push_back("N");
    EXPECT_EQ(hillFormula(elements), "C23 H21 N O");
}

}  // namespace
}  // namespace molframe
