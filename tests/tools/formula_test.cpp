// Chemical formulas: elements of type symbols and the Hill order.
#include "tools/formula.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace molframe::tools {
namespace {

TEST(FormulaTest, ElementOfATypeSymbol) {
    const std::pair<const char*, const char*> cases[] = {
        {"C", "C"},   {"c", "C"},   {"Cl", "Cl"}, {"CL", "Cl"}, {"cl1", "Cl"}, {"Fe3+", "Fe"},
        {"O2-", "O"}, {"Ow", "O"},  {"H", "H"},   {"D", "D"},   {"Sn", "Sn"},  {"N1A", "N"},
        {"?", "?"},   {"Q1", "Q1"}, {"X", "X"},   {"", ""},
    };
    for (const auto& [symbol, element] : cases) {
        EXPECT_EQ(elementOfTypeSymbol(symbol), element) << symbol;
    }
}

TEST(FormulaTest, HillOrderCarbonThenHydrogenThenAlphabetical) {
    const std::pair<std::vector<std::string>, const char*> cases[] = {
        // The example of the summary: a carbon compound with nitrogen and oxygen.
        {{"O", "N", "C", "H", "C", "H", "C"}, "C3 H2 N O"},
        {{"Cl", "C", "Br", "H", "B"}, "C H B Br Cl"},
        {{"C", "C"}, "C2"},
        // Without carbon, hydrogen is one of the others.
        {{"O", "H", "H", "Si", "Al"}, "Al H2 O Si"},
        {{"H", "H"}, "H2"},
        {{"Na", "Cl"}, "Cl Na"},
        {{}, ""},
    };
    for (const auto& [elements, formula] : cases) EXPECT_EQ(hillFormula(elements), formula);
}

}  // namespace
}  // namespace molframe::tools
