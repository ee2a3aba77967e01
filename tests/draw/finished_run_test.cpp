// Finished runs read back: the molecule, its extents and its selection from molframe's own
// report and XYZ file, in flag and in range mode; what is not molframe's is refused by name.
#include "draw/finished_run.hpp"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "draw/finished_run_support.hpp"
#include "prep/selection.hpp"
#include "run/engine.hpp"
#include "support/cif_text.hpp"
#include "support/scratch.hpp"

namespace molframe {
namespace {

namespace fs = std::filesystem;
using molframe::test::Scratch;

/// One line of the molecular coordinates: "(I4,1X,3F10.5,4X,2A4,I2)".
std::string coordinateLine(int group, double vl, double vs, double vv, const char* label,
                           const char* type, int flag) {
    char line[80];
    std::snprintf(line, sizeof line, "%4d %10.5f%10.5f%10.5f    %-4s%-4s%2d\n", group, vl, vs, vv,
                  label, type, flag);
    return line;
}

/// One record of the XYZ file: "(A4,3F12.7)".
std::string xyzLine(const char* type, double vl, double vs, double vv) {
    char line[80];
    std::snprintf(line, sizeof line, "%-4s%12.7f%12.7f%12.7f\n", type, vl, vs, vv);
    return line;
}

/// The selection echo of three groups of one atom each, in flag mode (O1 and C1 flagged).
const std::string flagEcho = "\n    3    1    1    1    3\n11\n";
/// The same in range mode: atoms 2 to 3.
const std::string rangeEcho = "\n    3    1    1    1    3    2    3\n";

/// A report of O1, C1 and H1 on a line along VL, as molframe writes it, around the echo.
std::string report(const std::string& echo) {
    return " 10.0000   10.0000   10.0000    90.0000   90.0000   90.0000\n"
           "   1    0.10000   0.00000   0.00000    O1   O   \n"
           "   2    0.00000   0.00000   0.00000    C1   C   \n"
           "   3    0.20000   0.00000   0.00000    H1   H   \n" +
           echo +
           "\n\n TRANSFER MATRIX\n"
           "     10.00000  -0.00000  -0.00000\n"
           "               10.00000  -0.00000\n"
           "                         10.00000\n"
           "\n CENTER OF GRAVITY= (   1.00000   0.00000   0.00000  )\n"
           "\n Molecular moments\n"
           "   2.00000   0.00000   0.00000\n"
           "   0.00000   0.00000   0.00000\n"
           "   0.00000   0.00000   0.00000\n"
           "\n Molecular orientation vectors\n"
           "   1.41421 A  VL =    1.00000   0.00000   0.00000\n"
           "   0.25000 A  VS =    0.00000   1.00000   0.00000\n"
           "   0.00000 A  VV =    0.00000   0.00000   1.00000\n"
           "\n Molecular Coordinates\n"
           "       VL//      VS//      VV//\n" +
           coordinateLine(1, 0, 0, 0, "O1", "O", 1) +
           coordinateLine(2, -1, 0, 0, "C1", "C", echo == flagEcho ? 1 : 0) +
           coordinateLine(3, 1, 0, 0, "H1", "H", 0);
}

const std::string xyz = "  3\n\n" + xyzLine("O", 0.0000001, 0, 0) + xyzLine("C", -1, 0, 0) +
                        xyzLine("H", 1, 0.25, -0.125);

const FinishedRunFiles files{"run/at.dat", "run/mc.xyz", "run"};

TEST(RunFolderTest, ReadsAtomsExtentsAndCoordinatesWithTheXyzDigits) {
    const FinishedRun run = parseFinishedRun(report(flagEcho), xyz, files);
    EXPECT_EQ(run.name, "run");
    EXPECT_EQ(run.extents, (std::array<double, 3>{1.41421, 0.25, 0.0}));
    EXPECT_EQ(run.label, (std::vector<std::string>{"O1", "C1", "H1"}));
    EXPECT_EQ(run.typeSymbol, (std::vector<std::string>{"O", "C", "H"}));
    ASSERT_EQ(run.atomCount(), 3u);
    EXPECT_EQ(run.position[0], (std::array<double, 3>{0.0000001, 0, 0}));
    EXPECT_EQ(run.position[2], (std::array<double, 3>{1, 0.25, -0.125}));
}

TEST(RunFolderTest, SelectionFromTheFlagsOrTheEchoedRange) {
    // Flag mode: the flag column; range mode: every flag is 0, the echo holds atoms 2 to 3.
    EXPECT_EQ(parseFinishedRun(report(flagEcho), xyz, files).selected,
              (std::vector<bool>{true, true, false}));
    EXPECT_EQ(parseFinishedRun(report(rangeEcho), xyz, files).selected,
              (std::vector<bool>{false, true, true}));
    const std::string none = "\n    3    1    1    1    3    1    0\n";
    EXPECT_EQ(parseFinishedRun(report(none), xyz, files).selected,
              (std::vector<bool>{false, false, false}));
}

TEST(RunFolderTest, SelectionEchoOverSeveralLines) {
    // Eleven groups of one atom: the counts take two lines, each after an empty one.
    std::string listing, coordinates, xyzText = " 11\n\n";
    for (int k = 1; k <= 11; ++k) {
        char line[80];
        std::snprintf(line, sizeof line, "%4d    0.10000   0.00000   0.00000    A%-2d  X%-2d\n", k,
                      k, k);
        listing += line;
        const std::string type = std::string("X").append(std::to_string(k));
        const std::string label = std::string("A").append(std::to_string(k));
        coordinates += coordinateLine(k, k, 0, 0, label.c_str(), type.c_str(), 0);
        xyzText += xyzLine(type.c_str(), k, 0, 0);
    }
    const std::string echo =
        "\n   11    1    1    1    1    1    1    1    1    1\n"
        "\n    1    1   11    4    6\n";
    std::string text = report(rangeEcho);
    text.replace(text.find("   1    0.10000"), text.find("\n    3    1") - text.find("   1    0.1"),
                 listing);
    text.replace(text.find(rangeEcho), rangeEcho.size(), echo);
    text.replace(text.find("   1    0.00000   0.00000   0.00000    O1"), std::string::npos,
                 coordinates);
    const FinishedRun run = parseFinishedRun(text, xyzText, files);
    std::vector<bool> expected(11, false);
    for (int k = 4; k <= 6; ++k) expected[k - 1] = true;
    EXPECT_EQ(run.selected, expected);
}

struct BadRunCase {
    const char* name;
    std::string report;
    std::string xyz;
    const char* message;
};

/// The text with its first `from` replaced by `to`.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    if (at == std::string::npos) throw std::logic_error("no " + from);
    return text.replace(at, from.size(), to);
}

// The hand of the frame: left-handed axes give a mirror image unless the line after them says VV
// was reversed; makeRightHanded reverses the coordinates along VV of a mirror image only.
TEST(RunFolderTest, AFrameIsLeftHandedWhenItsAxesAreAndVVWasNotReversed) {
    const std::string rightHanded = report(flagEcho);
    const std::string leftHanded =
        replaced(rightHanded, "   0.00000 A  VV =    0.00000   0.00000   1.00000",
                 "   0.00000 A  VV =    0.00000   0.00000  -1.00000");
    const std::string reversed = replaced(leftHanded, "  -1.00000\n",
                                          "  -1.00000\n Right-handed frame: molecular "
                                          "coordinates along VL, VS and -VV\n");
    EXPECT_FALSE(parseFinishedRun(rightHanded, xyz, files).leftHanded);
    EXPECT_FALSE(parseFinishedRun(reversed, xyz, files).leftHanded);
    FinishedRun mirror = parseFinishedRun(leftHanded, xyz, files);
    EXPECT_TRUE(mirror.leftHanded);
    makeRightHanded(mirror);
    EXPECT_FALSE(mirror.leftHanded);
    EXPECT_EQ(mirror.position[2], (std::array<double, 3>{1, 0.25, 0.125}));
    makeRightHanded(mirror);  // a right-handed one stays
    EXPECT_EQ(mirror.position[2], (std::array<double, 3>{1, 0.25, 0.125}));
}

TEST(RunFolderTest, RefusesWhatIsNotMolframesByName) {
    const std::string good = report(flagEcho);
    const std::vector<BadRunCase> cases = {
        {"a CIF", "data_x\n_cell_length_a 10\n", xyz,
         "run/at.dat: not a finished molframe report: no orientation vectors"},
        {"cut before the coordinates", good.substr(0, good.find(" Molecular Coordinates")), xyz,
         "run/at.dat: not a finished molframe report: no molecular coordinates"},
        {"no VS line", replaced(good, " A  VS = ", " A  VX = "), xyz,
         "run/at.dat, record 24: no VS axis line"},
        {"extent in asterisks", replaced(good, "   1.41421 A  VL", "********** A  VL"), xyz,
         "run/at.dat, record 23: bad extent \"**********\""},
        {"short atom line", replaced(good, "C1  C    1", "C1"), xyz,
         "run/at.dat, record 30: short atom line"},
        {"echo of four atoms", replaced(good, "1    1    3\n11", "1    1    4\n11"), xyz,
         "run/at.dat: not a finished molframe report: selection echo does not match 3 atoms"},
        {"no transfer matrix", replaced(good, " TRANSFER MATRIX", " MATRIX"), xyz,
         "run/at.dat: not a finished molframe report: no transfer matrix"},
        {"empty XYZ", good, "", "run/mc.xyz: not a molframe XYZ file: empty"},
        {"XYZ of four atoms", good, replaced(xyz, "  3", "  4"),
         "run/mc.xyz: 4 atoms, but run/at.dat has 3"},
        {"XYZ cut short", good, xyz.substr(0, xyz.find("H   ")),
         "run/mc.xyz: not a molframe XYZ file: short"},
        {"another type symbol", good, replaced(xyz, "C   ", "N   "),
         "run/mc.xyz, record 4: type symbol \"N\" where run/at.dat has \"C\""},
        {"coordinate in asterisks", good, replaced(xyz, "  -1.0000000", "************"),
         "run/mc.xyz, record 4: bad coordinate \"************\""},
        {"coordinate NaN", good, replaced(xyz, "  -1.0000000", "         NaN"),
         "run/mc.xyz, record 4: bad coordinate \"NaN\""},
    };
    for (const BadRunCase& c : cases) {
        try {
            parseFinishedRun(c.report, c.xyz, files);
            ADD_FAILURE() << c.name << ": read";
        } catch (const RunReadError& error) {
            EXPECT_EQ(error.message(), c.message) << c.name;
        }
    }
}

TEST(RunFolderTest, FilesOfAFolderOrOfABatchPair) {
    Scratch dir;
    fs::create_directory(dir.path() / "dk-ml7-66");
    const FinishedRunFiles folder = runFilesOf(dir.path() / "dk-ml7-66");
    EXPECT_EQ(folder.report, dir.path() / "dk-ml7-66" / "at.dat");
    EXPECT_EQ(folder.xyz, dir.path() / "dk-ml7-66" / "mc.xyz");
    EXPECT_EQ(folder.name, "dk-ml7-66");
    EXPECT_EQ(runFilesOf(dir.path() / "dk-ml7-66" / ".").name, "dk-ml7-66");

    for (const char* given : {"out/a.b.dat", "out/a.b.xyz"}) {
        const FinishedRunFiles pair = runFilesOf(given);
        EXPECT_EQ(pair.report, "out/a.b.dat");
        EXPECT_EQ(pair.xyz, "out/a.b.xyz");
        EXPECT_EQ(pair.name, "a.b");
    }
    try {
        runFilesOf("out/a.cif");
        ADD_FAILURE() << "a CIF taken for a run";
    } catch (const RunReadError& error) {
        EXPECT_EQ(error.message(),
                  "out/a.cif: neither a run folder nor a <name>.dat or <name>.xyz file");
    }
}

TEST(RunFolderTest, MissingFilesAreNamed) {
    Scratch dir;
    const FinishedRunFiles files = runFilesOf(dir.path());
    try {
        readFinishedRun(files);
        ADD_FAILURE() << "read without files";
    } catch (const RunReadError& error) {
        EXPECT_EQ(error.message(),
                  files.report.string() + ": cannot read: No such file or directory");
    }
    dir.write("at.dat", report(flagEcho));
    try {
        readFinishedRun(files);
        ADD_FAILURE() << "read without mc.xyz";
    } catch (const RunReadError& error) {
        EXPECT_EQ(error.message(), files.xyz.string() + ": cannot read: No such file or directory");
    }
    dir.write("mc.xyz", xyz);
    EXPECT_EQ(readFinishedRun(files).atomCount(), 3u);
}

/// The XYZ file read on its own: type symbols and coordinates, blank-separated.
std::vector<std::array<double, 3>> xyzPositions(const std::string& text) {
    std::istringstream in(text);
    std::size_t count = 0;
    in >> count;
    std::vector<std::array<double, 3>> positions(count);
    std::string type;
    for (auto& p : positions) in >> type >> p[0] >> p[1] >> p[2];
    return positions;
}

TEST(RunFolderTest, TheBundledExamples) {
    // Flag mode selects O1 and the 23 carbon atoms; range mode "27 0" all; "1 22" the cation.
    struct Expected {
        std::size_t atoms;
        std::size_t firstUnselected;  // the selected atoms are those before it
        double extentVL;
    };
    const std::map<std::string, Expected> expected = {{"dk-ml7-66", {46, 24, 14.88230}},
                                                      {"cod-1100772", {27, 27, 40.69280}},
                                                      {"esser-jw367", {32, 22, 12.27674}}};
    Scratch dir;
    for (const std::string& name : molframe::test::exampleNames) {
        const fs::path folder = molframe::test::finishedExampleRun(dir, name);
        const FinishedRun run = readFinishedRun(runFilesOf(folder));
        const Expected& e = expected.at(name);
        EXPECT_EQ(run.name, name);
        ASSERT_EQ(run.atomCount(), e.atoms) << name;
        for (std::size_t i = 0; i < run.atomCount(); ++i) {
            EXPECT_EQ(run.selected[i], i < e.firstUnselected) << name << " atom " << i + 1;
        }
        EXPECT_EQ(run.extents[0], e.extentVL) << name;
        EXPECT_EQ(run.position, xyzPositions(molframe::test::readFile(folder / "mc.xyz")));
    }
}

}  // namespace
}  // namespace molframe

namespace molframe {
namespace {

// The molecule taken from the run's tables is the one its files give: the same atoms, labels,
// type symbols, selection and printed extents, and coordinates within the XYZ file's last
// digit; in range mode (cod-1100772, esser-jw367) and in flag mode (dk-ml7-66).
TEST(RunTablesTest, GiveTheMoleculeTheRunsFilesGive) {
    Scratch dir;
    for (const std::string& name : molframe::test::exampleNames) {
        const fs::path folder = molframe::test::finishedExampleRun(dir, name);
        const std::string structure = molframe::test::readFile(folder / "at.cif");
        const std::string selection = molframe::test::readFile(folder / "kesp.dat");
        const FinishedRun fromFiles = readFinishedRun(runFilesOf(folder));

        EngineInput input;
        input.structure = structure;
        input.selection = selection;
        const EngineResult result = runEngine(input);
        ASSERT_EQ(result.status, 0) << name << ": " << result.diagnostic;
        const FinishedRun fromTables = finishedRunOf(*result.data, name);

        EXPECT_EQ(fromTables.name, name);
        EXPECT_EQ(fromTables.extents, fromFiles.extents) << name;
        EXPECT_EQ(fromTables.label, fromFiles.label) << name;
        EXPECT_EQ(fromTables.typeSymbol, fromFiles.typeSymbol) << name;
        EXPECT_EQ(fromTables.selected, fromFiles.selected) << name;
        ASSERT_EQ(fromTables.atomCount(), fromFiles.atomCount()) << name;
        for (std::size_t i = 0; i < fromTables.atomCount(); ++i) {
            for (std::size_t axis = 0; axis < 3; ++axis) {
                EXPECT_NEAR(fromTables.position[i][axis], fromFiles.position[i][axis], 5.1e-8)
                    << name << " atom " << i + 1;
            }
        }
    }
}

// A run of the companions' engine of 10001 atoms, whose count is too wide for the first record
// of the XYZ file and prints as "***", each of its own type symbol, so that a group number is
// too wide for its field of 4 in the report: its files give every atom, as its tables do.
TEST(RunTablesTest, ARunOfTenThousandAtomsAndTypeGroupsIsReadFromItsFiles) {
    std::string structure = "data_many\n" +
                            molframe::test::alignedCellLines({"40", "40", "40", "90", "90", "90"}) +
                            molframe::test::atomSiteHeader();
    const int atoms = 10001;
    const std::string digits = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    for (int i = 0; i < atoms; ++i) {
        // A type symbol of its own: the atom's number in four digits of base 62.
        std::string type = "T";
        for (int rest = i, k = 0; k < 3; ++k, rest /= 62) type += digits[rest % 62];
        char row[64];
        std::snprintf(row, sizeof row, "A%d %s 0.%04d 0.%04d 0.5 . .\n", i, type.c_str(), i % 9973,
                      (i * 7) % 9973);
        structure += row;
    }
    const std::string selectAll =
        std::string(std::size_t(flagRecordCount(atoms)), '\n') + std::to_string(atoms) + " 0\n";
    EngineInput input;
    input.structure = structure;
    input.selection = selectAll;
    const EngineResult result = runEngine(input);
    ASSERT_EQ(result.status, 0) << result.diagnostic;
    ASSERT_EQ(result.xyz.text.substr(0, 4), "***\n");
    ASSERT_NE(result.report.text.find("\n****    "), std::string::npos);

    const FinishedRun fromFiles = parseFinishedRun(result.report.text, result.xyz.text,
                                                   FinishedRunFiles{"at.dat", "mc.xyz", "many"});
    const FinishedRun fromTables = finishedRunOf(*result.data, "many");
    EXPECT_EQ(fromFiles.atomCount(), std::size_t(atoms));
    EXPECT_EQ(fromFiles.label, fromTables.label);
    EXPECT_EQ(fromFiles.typeSymbol, fromTables.typeSymbol);
    EXPECT_EQ(fromFiles.selected, fromTables.selected);
}

TEST(RunTablesTest, ExtentTextIsTheReportsField) {
    const struct {
        float extent;
        std::string text;
    } cases[] = {{14.882299f, "14.88230"}, {0.0f, "0.00000"},       {0.000004f, "0.00000"},
                 {0.000006f, "0.00001"},   {1234.5f, "1234.50000"}, {-2.5f, "-2.50000"},
                 {10000.0f, "**********"}};
    for (const auto& c : cases) EXPECT_EQ(extentText(c.extent), c.text) << c.extent;
}

}  // namespace
}  // namespace molframe
