// Reading warnings: which misread structure files are named, with what, and that the reading
// and the report stay exactly as they are.
#include "cif/reading_warnings.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run/engine.hpp"
#include "support/cif_text.hpp"

namespace molframe {
namespace {

// Six aligned cell lines with a non-zero volume, records 1 to 6 of each structure that starts with
// them; a loop header behind them therefore begins at record 7, and the eight-line atom-site
// header puts the first row at record 15.
const std::string cell = test::alignedCellLines({"10.0", "11.0", "12.0", "90.0", "100.0", "90.0"});

/// The warnings of a whole run on the text as "at.cif", every atom selected.
std::vector<std::string> warningsOf(const std::string& structure) {
    // Sets only the structure and selection texts and keeps only the warning lines of the engine's
    // result.
    EngineInput input;
    input.structure = structure;
    input.selection = "\n\n\n\n300 0\n";
    return runEngine(input).warnings;
}

// Ends each layout warning expected here: the column order, rows read inside or without a loop
// header, and the missing tag line; the warnings about single values carry no such suffix.
const std::string useImporter = "; run the file through molframe-import";

// warnings lists the expected lines in order; an empty list means the run warns of nothing.
struct WarningCase {
    const char* name;
    std::string structure;
    std::vector<std::string> warnings;
};

// Each case runs the whole engine on its structure; the record numbers in the messages count the
// lines of that structure from 1.
class ReadingWarningsTest : public ::testing::TestWithParam<WarningCase> {};

// The whole vector is compared, so an extra, missing or reordered warning fails the case.
TEST_P(ReadingWarningsTest, NamesWhatIsMisread) {
    EXPECT_EQ(warningsOf(GetParam().structure), GetParam().warnings);
}

// Two rows of seven items, one for each column of the atom-site header, with '.' for both disorder
// items.
const std::string rows = "C1 C 0.1 0.2 0.3 . .\nO1 O 0.4 0.1 0.2 . .\n";

// NoDisorderItems reads rows from record 13, behind _atom_site_fract_z: the two further data names
// take label and type symbol, the label shown as "_ato", so x and y get "C1" and "C" of record 15.
// In NumbersReadInPart the widths 7 down to 1 are tried: "1.2345e" fails as an exponent without
// digits, so "1.2345e-05" is read at width 6. An uncertainty in parentheses is not warned, and
// neither are the cut-off zeros of 0.5000000 and 10.46890(10).
INSTANTIATE_TEST_SUITE_P(
    Structures, ReadingWarningsTest,
    ::testing::Values(
        WarningCase{"TheLayoutMolframeReads", cell + test::atomSiteHeader() + rows, {}},
        WarningCase{"LettersOfTheDataNamesInAnotherCase",
                    cell +
                        "loop_\n_ATOM_SITE_LABEL\n_Atom_Site_Type_Symbol\n_atom_site_fract_x\n"
                        "_atom_site_fract_y\n_atom_site_fract_z\n_atom_site_disorder_assembly\n"
                        "_atom_site_disorder_group\n" +
                        rows,
                    {}},
        WarningCase{"TypeSymbolBeforeLabel",
                    cell + "loop_\n_atom_site_type_symbol\n_atom_site_label\n_atom_site_fract_x\n"
                           "_atom_site_fract_y\n_atom_site_fract_z\n_atom_site_disorder_assembly\n"
                           "_atom_site_disorder_group\n"
                           "C C1 0.1 0.2 0.3 . .\n",
                    {"at.cif, record 7: the loop whose rows are read begins with "
                     "_atom_site_type_symbol _atom_site_label _atom_site_fract_x "
                     "_atom_site_fract_y _atom_site_fract_z, where molframe reads label, type "
                     "symbol, x, y, z (_atom_site_label _atom_site_type_symbol "
                     "_atom_site_fract_x _atom_site_fract_y _atom_site_fract_z)" +
                     useImporter}},
        // Without disorder items the rows are read behind "_atom_site_fract_z", here still
        // inside the header: the next data names become a row.
        WarningCase{"NoDisorderItems",
                    cell + test::atomSiteColumns() +
                        "_atom_site_U_iso_or_equiv\n_atom_site_occupancy\n"
                        "C1 C 0.1 0.2 0.3 0.02 1\n",
                    {"at.cif, record 13: the atom-site rows are read from here, inside the loop "
                     "header (records 7 to 14), so its rows are misread" +
                         useImporter,
                     "at.cif, record 15: no number in \"C1\" for x of \"_ato\"; 0 is used",
                     "at.cif, record 15: no number in \"C\" for y of \"_ato\"; 0 is used"}},
        WarningCase{"RowsWithoutALoopHeader",
                    cell + "_atom_site_fract_z\nC1 C 0.1 0.2 0.3\n",
                    {"at.cif, record 8: the atom-site rows are read from here, but no loop "
                     "header stands in front of them" +
                     useImporter}},
        WarningCase{"UnreadableCoordinates",
                    cell + test::atomSiteHeader() +
                        "C1 C ? 0.2 0.3 . .\nO1 O 0.4 . 0.2 . .\nN1 N 0.4 0.1 abc . .\n",
                    {"at.cif, record 15: no number in \"?\" for x of \"C1\"; 0 is used",
                     "at.cif, record 17: no number in \"abc\" for z of \"N1\"; the previous "
                     "row's value is used"}},
        WarningCase{"UnreadableCellValues",
                    test::alignedCellLines({"?", "11.0", "12.0", "x", "100.0", "90.0"}) +
                        test::atomSiteHeader() + rows,
                    {"at.cif, record 1: no number in \"?\" for _cell_length_a; 0 is used",
                     "at.cif, record 4: no number in \"x\" for _cell_angle_alpha; the angle is "
                     "90",
                     "at.cif: the cell (a, b, c, alpha, beta, gamma: 0 11 12 90 100 90) has no "
                     "volume, so the atoms have no Cartesian coordinates"}},
        WarningCase{"CellsWithoutAVolume",
                    test::alignedCellLines({"10.0", "11.0", "12.0", "150", "150", "150"}) +
                        test::atomSiteHeader() + rows,
                    {"at.cif: the cell (a, b, c, alpha, beta, gamma: 10 11 12 150 150 150) has "
                     "no volume, so the atoms have no Cartesian coordinates"}},
        WarningCase{"CellWithAStraightAngle",
                    test::alignedCellLines({"10.0", "11.0", "-12.0", "90", "90", "180"}) +
                        test::atomSiteHeader() + rows,
                    {"at.cif: the cell (a, b, c, alpha, beta, gamma: 10 11 -12 90 90 180) has "
                     "no volume, so the atoms have no Cartesian coordinates"}},
        // Digits or an exponent beyond the characters read; an uncertainty is no such thing.
        WarningCase{"NumbersReadInPart",
                    test::alignedCellLines({"1.00000e1", "11.0", "12.0", "90", "90", "90"}) +
                        test::atomSiteHeader() +
                        "C1 C 1.2345e-05 0.1234567 0.12345(6) . .\nO1 O 0.5000 0.123456(7) "
                        "90(1) . .\nN1 N 10.46890(10) 0.5000000 0.25 . .\n",
                    {"at.cif, record 1: \"1.00000e1\" read as 1.00000 from its first 7 "
                     "characters",
                     "at.cif, record 15: \"1.2345e-05\" read as 1.2345 from its first 6 "
                     "characters",
                     "at.cif, record 15: \"0.1234567\" read as 0.12345 from its first 7 "
                     "characters",
                     "at.cif, record 16: \"0.123456(7)\" read as 0.12345 from its first 7 "
                     "characters"}},
        WarningCase{"BytesThatAreNotPrintable",
                    cell + test::atomSiteHeader() + std::string("C1 C 0.1 0.2 \x01\xff . .\n"),
                    {"at.cif, record 15: no number in \"\\x01\\xFF\" for z of \"C1\"; 0 is "
                     "used"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Four rows of three "0.1234567" give twelve values read in part, each read from its first seven
// characters as 0.12345. Ten are listed, and the eleventh warning counts the 2 left out. The cell
// lines add none, so warnings[10] is that count.
TEST(ReadingWarningsLimitTest, TenValuesReadInPartThenTheNumberLeftOut) {
    std::string structure = cell + test::atomSiteHeader();
    for (int row = 1; row <= 4; ++row) {
        structure +=
            std::string("C").append(std::to_string(row)) + " C 0.1234567 0.1234567 0.1234567 . .\n";
    }
    const std::vector<std::string> warnings = warningsOf(structure);
    ASSERT_EQ(warnings.size(), 11u);
    EXPECT_EQ(warnings[10], "at.cif: 2 more values read in part are not listed");
}

// Twelve "?" give twelve warnings, of which ten are listed. Rows 1 to 3 make the first nine, so
// the tenth is row 4's x at record 18. The first row falls back to 0 and later rows to the
// previous row's value, as the message for N1's z in UnreadableCoordinates also says.
TEST(ReadingWarningsLimitTest, TenLinesThenTheNumberLeftOut) {
    std::string structure = cell + test::atomSiteHeader();
    for (int row = 1; row <= 4; ++row) {
        structure += std::string("C").append(std::to_string(row)) + " C ? ? ? . .\n";
    }
    const std::vector<std::string> warnings = warningsOf(structure);
    ASSERT_EQ(warnings.size(), 11u);
    EXPECT_EQ(warnings[0], "at.cif, record 15: no number in \"?\" for x of \"C1\"; 0 is used");
    EXPECT_EQ(warnings[9],
              "at.cif, record 18: no number in \"?\" for x of \"C4\"; the previous row's value "
              "is used");
    EXPECT_EQ(warnings[10], "at.cif: 2 more values without a number are not listed");
}

// One blank after "_cell_length_a": the search finds no tag line. A file of fewer than 300
// lines ends in the search, the warning saying why; in a longer one the cell block is read
// from line 301, here by chance the right one.
TEST(ReadingWarningsCellTagTest, NoTagAmongTheFirst300Lines) {
    const std::string tagWarning =
        "at.cif: no line among the first 300 begins with \"_cell_length_a\" and two blanks, so "
        "the cell is read from line 301 on" +
        useImporter;
    const std::string block =
        test::cellLines({"10.0", "11.0", "12.0", "90", "90", "90"}) + test::atomSiteHeader() + rows;
    std::string comments;
    for (int line = 1; line <= 300; ++line) comments += "# " + std::to_string(line) + "\n";
    const struct {
        std::string structure;
        int status;
        std::string diagnostic;
    } cases[] = {{block, 2, "at.cif, record 17: end of file"}, {comments + block, 0, ""}};
    for (const auto& c : cases) {
        EngineInput input;
        input.structure = c.structure;
        input.selection = "\n2 0\n";
        const EngineResult result = runEngine(input);
        EXPECT_EQ(result.status, c.status);
        EXPECT_EQ(result.diagnostic, c.diagnostic);
        // The tag warning is the only one and appears even when the run ends in failure.
        EXPECT_EQ(result.warnings, std::vector<std::string>{tagWarning});
    }
}

// Warnings leave the reading as it is: the misread file's report and coordinates are the
// same bytes whatever is warned.
TEST(ReadingWarningsReportTest, TheReportOfAMisreadFileStaysAsItIs) {
    // The same swapped type-symbol and label columns as TypeSymbolBeforeLabel, now with two rows.
    const std::string swapped =
        cell +
        "loop_\n_atom_site_type_symbol\n_atom_site_label\n_atom_site_fract_x\n"
        "_atom_site_fract_y\n_atom_site_fract_z\n_atom_site_disorder_assembly\n"
        "_atom_site_disorder_group\nC C1 0.1 0.2 0.3 . .\nO O1 0.4 0.1 0.2 . .\n";
    EngineInput input;
    input.structure = swapped;
    input.selection = "\n2 0\n";
    const EngineResult result = runEngine(input);
    ASSERT_EQ(result.status, 0);
    // Only the column-order warning is expected, as in TypeSymbolBeforeLabel, and the run still
    // ends with status 0 and writes its report.
    ASSERT_EQ(result.warnings.size(), 1u);
    // The label column holds the type symbols, and the type symbol column the labels.
    EXPECT_NE(result.report.text.find("    C    C1  \n"), std::string::npos) << result.report.text;
}

}  // namespace
}  // namespace molframe
