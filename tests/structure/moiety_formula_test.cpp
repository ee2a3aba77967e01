// The moiety formula as CIF writers write it, and its comparison with the formulas found.
#include "structure/moiety_formula.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace molframe {
namespace {

struct ComponentCase {
    const char* moiety;
    std::vector<std::string> formulas;
};

TEST(MoietyFormulaTest, ComponentsAsWritersWriteThem) {
    const ComponentCase cases[] = {
        // the writers' forms of multipliers, charges and brackets (corpus files)
        {"C30 H36 F Ir N2 +, C32 H12 B F24 -", {"C30 H36 F Ir N2", "C32 H12 B F24"}},
        {"2(C7 H8), C H2 Cl2", {"C7 H8", "C H2 Cl2"}},
        {"2 (C7 H8)", {"C7 H8"}},
        {"(C6 H6 O2)3,C60", {"C6 H6 O2", "C60"}},
        {"(C H3)2 N H2 +", {"C2 H8 N"}},
        {"(C4 H12 N)2+", {"C4 H12 N"}},
        {"(C4 H12 N)+, Cl -", {"C4 H12 N", "Cl"}},
        {"C6 H5 O7 3-, 3(Na +)", {"C6 H5 O7", "Na"}},
        {"Cu(H2 O)6 2+, S O4 2-", {"Cu H12 O6", "O4 S"}},
        {"[Cu(H2 O)6]2+", {"Cu H12 O6"}},
        {"H2 O, H2 O", {"H2 O"}},
        // left out: a fractional multiplier, a fractional count, what cannot be read
        {"C33 H43 F Ir N2, 0.5(C H2 Cl2)", {"C33 H43 F Ir N2"}},
        {"(C H2 Cl2)0.5", {}},
        {"C2 H5.5 O", {}},
        {"n(C2 H4), ?", {}},
        {"", {}}};
    for (const ComponentCase& row : cases) {
        EXPECT_EQ(moietyComponents(row.moiety), row.formulas) << row.moiety;
    }
}

TEST(MoietyFormulaTest, DifferencesBothWays) {
    const std::vector<std::string> found = {"C25 H19 S12", "C2 H2", "C2 H2"};
    EXPECT_EQ(moietyCheck("C31 H24 S12, C4 H10 O", found),
              (std::vector<std::string>{"moiety formula lists C31 H24 S12, C4 H10 O; not found",
                                        "found C25 H19 S12, C2 H2, not in the moiety formula"}));
    const std::vector<std::string> agreeing = {"C7 H8", "H2 O"};
    EXPECT_TRUE(moietyCheck("2(H2 O), C7 H8", agreeing).empty());
    EXPECT_TRUE(moietyCheck("", agreeing).empty());
    EXPECT_TRUE(moietyCheck("?", agreeing).empty());
}

}  // namespace
}  // namespace molframe
