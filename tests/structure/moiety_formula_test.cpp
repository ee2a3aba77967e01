// The moiety formula as CIF writers write it, and its comparison with the formulas found.
#include "structure/moiety_formula.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace molframe {
namespace {

struct ComponentCase {
    const char* moiety;
    std::vector<MoietyComponent> components;
};

TEST(MoietyFormulaTest, ComponentsAsWritersWriteThem) {
    const ComponentCase cases[] = {
        // the writers' forms of multipliers, charges and brackets (corpus files)
        {"C30 H36 F Ir N2 +, C32 H12 B F24 -", {{"C30 H36 F Ir N2"}, {"C32 H12 B F24"}}},
        {"2(C7 H8), C H2 Cl2", {{"C7 H8"}, {"C H2 Cl2"}}},
        {"2 (C7 H8)", {{"C7 H8"}}},
        {"(C6 H6 O2)3,C60", {{"C6 H6 O2"}, {"C60"}}},
        {"(C H3)2 N H2 +", {{"C2 H8 N"}}},
        {"(C4 H12 N)2+", {{"C4 H12 N"}}},
        {"(C4 H12 N)+, Cl -", {{"C4 H12 N"}, {"Cl"}}},
        {"C6 H5 O7 3-, 3(Na +)", {{"C6 H5 O7"}, {"Na"}}},
        {"Cu(H2 O)6 2+, S O4 2-", {{"Cu H12 O6"}, {"O4 S"}}},
        {"[Cu(H2 O)6]2+", {{"Cu H12 O6"}}},
        {"H2 O, H2 O", {{"H2 O"}}},
        // polymers written with n before or after, stray quotes, deuterium as hydrogen
        {"(C12 H30 N2 2+)n, 2n(Cl -)", {{"C12 H30 N2"}, {"Cl"}}},
        {"n(C2 H4)", {{"C2 H4"}}},
        {"C6 H18 N3 O, 6H2 O'", {{"C6 H18 N3 O"}, {"H2 O"}}},
        {"'C6 D6'", {{"C6 H6"}}},
        // a fractional multiplier or count: present in some cells only
        {"C33 H43 F Ir N2, 0.5(C H2 Cl2)", {{"C33 H43 F Ir N2"}, {"C H2 Cl2", true}}},
        {"(C H2 Cl2)0.5", {{"C H2 Cl2", true}}},
        {"C2 H5.5 O", {{"C2 H5.5 O", true}}},
        {"0.5(H2 O), H2 O", {{"H2 O"}}},
        {"", {}}};
    for (const ComponentCase& row : cases) {
        EXPECT_EQ(moietyComponents(row.moiety), row.components) << row.moiety;
    }
    for (const char* unreadable : {"n(C2 H4), ?", "C6 H6 benzene", "nC2 H4", "(C6 H6"}) {
        EXPECT_EQ(moietyComponents(unreadable), std::nullopt) << unreadable;
    }
}

/// The check of formulas found as molecules, then as networks.
MoietyCheck checked(const char* moiety, const std::vector<std::string>& molecules,
                    const std::vector<std::string>& networks = {}) {
    std::vector<FoundFormula> found;
    for (const std::string& formula : molecules) found.push_back({formula, false});
    for (const std::string& formula : networks) found.push_back({formula, true});
    return checkMoiety(moiety, found);
}

TEST(MoietyFormulaTest, DifferencesBothWays) {
    const MoietyCheck check =
        checked("C31 H24 S12, C4 H10 O", {"C25 H19 S12", "C2 H2", "C2 H2", "C4 H10 O"});
    EXPECT_EQ(check.differences,
              (std::vector<std::string>{"moiety formula lists C31 H24 S12; not found",
                                        "found C25 H19 S12, C2 H2, not in the moiety formula"}));
    EXPECT_EQ(check.word, "differs");
    EXPECT_EQ(check.perFormula,
              (std::vector<std::string>{"differs", "differs", "differs", "agrees"}));
}

TEST(MoietyFormulaTest, AgreementOptionalPartsAndNetworksUpToAWholeFactor) {
    struct Case {
        const char* moiety;
        std::vector<std::string> molecules, networks;
        const char* word;
    };
    const Case cases[] = {
        {"2(H2 O), C7 H8", {"C7 H8", "H2 O"}, {}, "agrees"},
        // the solvent of a fractional multiplier may be found or not
        {"C33 H43 F Ir N2, 0.5(C H2 Cl2)", {"C33 H43 F Ir N2", "C H2 Cl2"}, {}, "agrees"},
        {"C33 H43 F Ir N2, 0.5(C H2 Cl2)", {"C33 H43 F Ir N2"}, {}, "agrees"},
        // a network's formula unit, written by the authors as its repeat unit
        {"(C4 H4 Cd2 O8)n", {}, {"C2 H2 Cd O4"}, "agrees"},
        {"C12 H8 Cu2 N4 O8", {}, {"C6 H4 Cu N2 O4"}, "agrees"},
        {"C13 H8 Cu2 N4 O8", {}, {"C6 H4 Cu N2 O4"}, "differs"},
        // a molecule is compared as it is, never up to a factor
        {"C12 H8 Cu2 N4 O8", {"C6 H4 Cu N2 O4"}, {}, "differs"},
        {"", {"C7 H8"}, {}, ""},
        {"C6 H6 benzene", {"C6 H6"}, {}, "not understood"},
    };
    for (const Case& row : cases) {
        const MoietyCheck check = checked(row.moiety, row.molecules, row.networks);
        EXPECT_EQ(check.word, row.word) << row.moiety;
        for (const std::string& word : check.perFormula) {
            EXPECT_EQ(word, row.word) << row.moiety;
        }
    }
    EXPECT_EQ(checked("C6 H6 benzene", {"C6 H6"}).differences,
              std::vector<std::string>{"moiety formula not understood: C6 H6 benzene"});
}

}  // namespace
}  // namespace molframe
