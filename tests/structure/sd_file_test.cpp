// SD records: the V2000 table with bonds of type "any" and data items, V3000 beyond 999 atoms.
#include "structure/sd_file.hpp"

#include <gtest/gtest.h>

#include <string>

namespace molframe {
namespace {

// Builds a three-atom water molecule whose third position has more decimals than the record keeps,
// so the expected table below shows rounding to four places (-0.23999 as -0.2400, 0.92663 as
// 0.9266); its bonds use zero-based atom indices.
SdMolecule water() {
    SdMolecule molecule;
    molecule.name = "water.cif molecule 1";
    molecule.elements = {"O", "H", "H"};
    molecule.position = {{{0.0, 0.0, 0.0}}, {{0.9572, 0.0, 0.0}}, {{-0.23999, 0.92663, -1.5}}};
    molecule.bonds = {{0, 1}, {0, 2}};
    molecule.fields = {{"formula", "H2 O"}, {"NPR1", "0.50000"}};
    return molecule;
}

// Expected V2000 record: the name, a program line, a blank line, then counts of 3 atoms and 2
// bonds; bond {0, 1} is written one-based as "1  2" with bond type 8, and each data item is a ">
// <name>" line, its value and a blank line before the closing "$$$$".
TEST(SdFileTest, AV2000RecordWithBondsOfTypeAnyAndDataItems) {
    EXPECT_EQ(sdRecord(water()),
              "water.cif molecule 1\n"
              "  molframe\n"
              "\n"
              "  3  2  0  0  0  0  0  0  0  0999 V2000\n"
              "    0.0000    0.0000    0.0000 O   0  0  0  0  0  0  0  0  0  0  0  0\n"
              "    0.9572    0.0000    0.0000 H   0  0  0  0  0  0  0  0  0  0  0  0\n"
              "   -0.2400    0.9266   -1.5000 H   0  0  0  0  0  0  0  0  0  0  0  0\n"
              "  1  2  8  0  0  0  0\n"
              "  1  3  8  0  0  0  0\n"
              "M  END\n"
              "> <formula>\n"
              "H2 O\n"
              "\n"
              "> <NPR1>\n"
              "0.50000\n"
              "\n"
              "$$$$\n");
}

// A line feed in the name and a carriage return or line feed in a field name or value each become
// one space, so no item can break the line layout of the record.
TEST(SdFileTest, LineEndsInNamesAndValuesBecomeBlanks) {
    SdMolecule molecule = water();
    molecule.name = "two\nlines";
    molecule.fields = {{"a\rb", "c\nd"}};
    const std::string record = sdRecord(molecule);
    EXPECT_TRUE(record.starts_with("two lines\n  molframe\n")) << record;
    EXPECT_TRUE(record.ends_with("M  END\n> <a b>\nc d\n\n$$$$\n")) << record;
}

// 1000 atoms exceed the three-digit atom count of a V2000 counts line, so a V3000 table is
// expected; the chain has 999 bonds and its last atom sits at x = 1.5 * 999 = 1498.5.
TEST(SdFileTest, AMoleculeBeyondTheV2000CountsIsAV3000Table) {
    SdMolecule molecule;
    molecule.name = "chain";
    for (std::size_t i = 0; i < 1000; ++i) {
        molecule.elements.push_back("C");
        molecule.position.push_back({{1.5 * double(i), 0.0, 0.0}});
        if (i > 0) molecule.bonds.push_back({i - 1, i});
    }
    const std::string record = sdRecord(molecule);
    // In the V3000 form the old counts line holds zeros and the real counts move to "M  V30 COUNTS
    // 1000 999 0 0 0".
    EXPECT_TRUE(
        record.starts_with("chain\n  molframe\n\n  0  0  0     0  0            999 V3000\n"
                           "M  V30 BEGIN CTAB\nM  V30 COUNTS 1000 999 0 0 0\n"
                           "M  V30 BEGIN ATOM\nM  V30 1 C 0.0000 0.0000 0.0000 0\n"))
        << record.substr(0, 300);
    // V3000 bond lines give the bond number, type 8 and the two one-based atoms, so bond {0, 1}
    // reads "1 8 1 2"; with no data items the record ends right after "M  END".
    EXPECT_NE(record.find("M  V30 1000 C 1498.5000 0.0000 0.0000 0\nM  V30 END ATOM\n"
                          "M  V30 BEGIN BOND\nM  V30 1 8 1 2\n"),
              std::string::npos);
    EXPECT_TRUE(
        record.ends_with("M  V30 999 8 999 1000\nM  V30 END BOND\nM  V30 END CTAB\n"
                         "M  END\n$$$$\n"));
}

}  // namespace
}  // namespace molframe
