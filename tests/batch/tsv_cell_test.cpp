// Cells of summary.tsv: control bytes escaped, formulas made inert, and the texts read back.
#include "batch/tsv_cell.hpp"

#include <gtest/gtest.h>

#include <string>

namespace molframe {
namespace {

struct CellCase {
    std::string text;
    bool numeric;
    std::string cell;
};

TEST(TsvCellTest, TextsAreEscapedAndMadeInertAndReadBack) {
    const CellCase cases[] = {
        {"cod-2016949.cif", false, "cod-2016949.cif"},
        {"tab\there.cif", false, "tab\\there.cif"},
        {"new\nline\r.cif", false, "new\\nline\\r.cif"},
        {"esc\x1b[31m.cif", false, "esc\\x1B[31m.cif"},
        {std::string("nul\0.cif", 8), false, "nul\\x00.cif"},
        {"back\\slash \\x41", false, "back\\\\slash \\\\x41"},
        {"Müller.cif", false, "Müller.cif"},
        {"bad\xff.cif", false, "bad\\xFF.cif"},
        // What a spreadsheet would take for a formula, and the quote that marks one.
        {"=HYPERLINK(\"x\")", false, "'=HYPERLINK(\"x\")"},
        {"+1.cif", false, "'+1.cif"},
        {"-x.cif", false, "'-x.cif"},
        {"@SUM(A1)", false, "'@SUM(A1)"},
        {"'quoted", false, "''quoted"},
        {"a=b", false, "a=b"},
        {"", false, ""},
        // Numbers stay as they are.
        {"-0.25", true, "-0.25"},
        {"12.5", true, "12.5"},
    };
    for (const CellCase& c : cases) {
        EXPECT_EQ(tsvCell(c.text, c.numeric), c.cell) << c.cell;
        EXPECT_EQ(textOfTsvCell(c.cell, c.numeric), c.text) << c.cell;
        EXPECT_EQ(tsvCell(c.text, c.numeric).find_first_of("\t\n\r"), std::string::npos);
    }
}

TEST(TsvCellTest, ABackslashThatStartsNoEscapeStays) {
    EXPECT_EQ(textOfTsvCell("a\\qb\\", false), "a\\qb\\");
    EXPECT_EQ(textOfTsvCell("\\x4", false), "\\x4");
    EXPECT_EQ(textOfTsvCell("'x", false), "'x");  // a quote before no formula sign is text
}

}  // namespace
}  // namespace molframe
