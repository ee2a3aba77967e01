// One structure of a batch in memory: the row and results of a file that goes through, and the
// row of each way it can fail.
#include "batch/batch_structure.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "batch/report_text_support.hpp"
#include "import/asymmetric_unit.hpp"
#include "import/structure_layout.hpp"
#include "support/cif_text.hpp"
#include "support/scratch.hpp"

namespace molframe {
namespace {

using molframe::test::atomsOfXyz;
using molframe::test::extentsOfReport;
using molframe::test::Scratch;
using molframe::test::withoutXyzComment;
using molframe::test::xyzComment;

/// A small molecule, C2 H3 N O, in a public file's layout.
const std::string smallMolecule =
    "data_small\n" + molframe::test::cellLines({"10.0", "11.0", "12.0", "90", "100.5", "90"}) +
    molframe::test::atomSiteColumns() +
    "O1 O 0.10 0.20 0.30\n"
    "C1 C 0.20 0.20 0.30\n"
    "N1 N 0.25 0.30 0.30\n"
    "C2 C 0.20 0.10 0.40\n"
    "H1 H 0.30 0.20 0.30\n"
    "H2 H 0.20 0.05 0.45\n"
    "H3 H 0.15 0.05 0.35\n";

TEST(BatchStructureTest, ARowWithFormulaAtomsAndTheExtentsOfItsReport) {
    Scratch dir;
    dir.write("small.cif", smallMolecule);
    const std::vector<RowResult> results =
        runStructureFile(dir.file("small.cif"), std::nullopt, false);
    ASSERT_EQ(results.size(), 1u);
    const RowResult& result = results[0];
    EXPECT_EQ(result.row.status, RowStatus::ok) << result.row.diagnostic;
    EXPECT_EQ(result.row.file, dir.file("small.cif"));
    EXPECT_EQ(result.row.molecule, "");
    EXPECT_EQ(result.row.formula, "C2 H3 N O");
    EXPECT_EQ(result.row.atoms, "7");
    EXPECT_EQ((std::array<std::string, 3>{result.row["extent_VL"], result.row["extent_VS"],
                                          result.row["extent_VV"]}),
              extentsOfReport(result.report));
    EXPECT_EQ(result.row.results, "");  // the batch names them when it writes them
    // Length, width and thickness are the box's sides in order, each along the axis named.
    const SummaryRow& row = result.row;
    EXPECT_GE(std::stod(row["length"]), std::stod(row["width"]));
    EXPECT_GE(std::stod(row["width"]), std::stod(row["thickness"]));
    for (const char* dimension : {"length", "width", "thickness"}) {
        const std::string axis = row[std::string(dimension) + "_axis"];
        EXPECT_EQ(row[dimension], row["box_" + axis]) << dimension;
    }
    // The axes: an orthonormal frame in the report's Cartesian coordinates.
    std::array<std::array<double, 3>, 3> axes{};
    for (std::size_t a = 0; a < 3; ++a) {
        for (std::size_t k = 0; k < 3; ++k) {
            const std::string name = std::array{"VL", "VS", "VV"}[a] + std::string("_") + "xyz"[k];
            axes[a][k] = std::stod(row[name]);
        }
    }
    for (std::size_t a = 0; a < 3; ++a) {
        for (std::size_t b = 0; b < 3; ++b) {
            const double dot =
                axes[a][0] * axes[b][0] + axes[a][1] * axes[b][1] + axes[a][2] * axes[b][2];
            EXPECT_NEAR(dot, a == b ? 1.0 : 0.0, 1e-5) << a << " " << b;
        }
    }
    EXPECT_FALSE(row["shape"].empty());
    EXPECT_EQ(atomsOfXyz(result.xyz), "7");
    // Every atom selected: range mode over 1 to 7, at the end of the selection echo.
    EXPECT_NE(result.report.find("    7    1    7\n"), std::string::npos) << result.report;
}

TEST(BatchStructureTest, TheXyzCommentLineNamesStructureMoleculeFormulaAndFrame) {
    Scratch dir;
    dir.write("small.cif", smallMolecule);
    const struct {
        bool molecules;
        std::string comment;
    } cases[] = {
        {false, R"(structure="small.cif" molecule="asymmetric unit" formula="C2 H3 N O" )"
                R"(frame="VL VS VV, right-handed")"},
        {true, R"(structure="small.cif" molecule=1 formula="C2 H3 N O" )"
               R"(frame="VL VS VV, right-handed")"},
    };
    for (const auto& c : cases) {
        const std::vector<RowResult> results =
            runStructureFile(dir.file("small.cif"), std::nullopt, c.molecules);
        ASSERT_EQ(results.size(), 1u);
        EXPECT_EQ(xyzComment(results[0].xyz), c.comment);
        // The rest is molframe's own text: the count, then the atoms.
        const std::string xyz = withoutXyzComment(results[0].xyz);
        EXPECT_TRUE(xyz.starts_with("  7\n\n")) << xyz;
        EXPECT_EQ(std::count(xyz.begin(), xyz.end(), '\n'), 9);
    }
}

TEST(BatchStructureTest, AGivenSelectionIsUsedAsItIs) {
    Scratch dir;
    dir.write("small.cif", smallMolecule);
    const std::vector<RowResult> results =
        runStructureFile(dir.file("small.cif"), "\n2 0\n", false);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].row.status, RowStatus::ok);
    EXPECT_NE(results[0].report.find("    7    1    2\n"), std::string::npos) << results[0].report;
}

// cod-9014915: 385 sites, every one run (the batch has no limit of 300), and the importer's
// note on its type symbols.
TEST(BatchStructureTest, TheFirstImportNoteIsTheDiagnosticOfARowThatWentThrough) {
    const std::string input = molframe::test::corpusPath("cod-9014915.cif").string();
    const std::vector<RowResult> results = runStructureFile(input, std::nullopt, false);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_EQ(results[0].row.status, RowStatus::ok);
    EXPECT_EQ(results[0].row.atoms, "385");
    EXPECT_EQ(results[0].row.diagnostic,
              "note: 385 of 385 sites without _atom_site_type_symbol: taken from the label");
}

// The floating-point note at the run's stop, which molframe prints on its standard error, is
// neither the row's note nor its diagnostic: the run is ok, and an import note stays the
// diagnostic.
TEST(BatchStructureTest, TheFloatingPointNoteStaysOutOfTheRow) {
    const struct {
        const char* name;
        std::string structure;
        std::optional<std::string> selection;
        std::string flag;        ///< a flag the note names
        std::string diagnostic;  ///< of the row
    } cases[] = {
        // Sites 1E-10 Å apart: the moment tensor's elements are of order 1E-20, and the
        // eigensolver's arithmetic on them leaves the single-precision range.
        {"overflow",
         "data_tiny\n" +
             molframe::test::cellLines({"0.00001", "0.00001", "0.00001", "90", "100.5", "90"}) +
             molframe::test::atomSiteColumns() +
             "O1 O 0.00001 0.00002 0.00003\nC1 C 0.00002 0.00002 0.00003\n"
             "N1 N 0.00002 0.00003 0.00003\n",
         std::nullopt, "IEEE_OVERFLOW_FLAG", ""},
        // No atom selected: the centre of gravity divides 0 by 0.
        {"invalid", smallMolecule, "\n0 0\n", "IEEE_INVALID_FLAG", ""},
        {"invalidAfterANote",
         "data_ions\n" + molframe::test::cellLines({"10.0", "11.0", "12.0", "90", "90", "90"}) +
             molframe::test::atomSiteColumns() + "K1 K1+ 0.10 0.20 0.30\nO1 O2- 0.20 0.20 0.30\n",
         "\n0 0\n", "IEEE_INVALID_FLAG",
         "note: type symbols written as element symbols: K1+ as K, O2- as O"},
    };
    Scratch dir;
    for (const auto& c : cases) {
        dir.write("s.cif", c.structure);
        const std::vector<RowResult> results =
            runStructureFile(dir.file("s.cif"), c.selection, false);
        ASSERT_EQ(results.size(), 1u) << c.name;
        const SummaryRow& row = results[0].row;
        EXPECT_EQ(row.status, RowStatus::ok) << c.name << ": " << row.diagnostic;
        EXPECT_EQ(row.note, "") << c.name;
        EXPECT_EQ(row.diagnostic, c.diagnostic) << c.name;
        EXPECT_EQ(row.diagnostic.find("IEEE_"), std::string::npos) << c.name;
        // The run itself raised the flag: molframe in a folder says so on its standard error.
        const ImportedAsymmetricUnit unit =
            importAsymmetricUnit(c.structure, "s.cif", std::nullopt, false);
        Scratch run;
        run.write("at.cif", unit.structureFile);
        run.write("kesp.dat", c.selection.value_or(formatSelectAllFile(unit.atoms)));
        const molframe::test::ProcessResult ran = molframe::test::runMolframeIn(run.path());
        EXPECT_NE(ran.err.find("Note: The following floating-point exceptions are signalling: "),
                  std::string::npos)
            << c.name << ": " << ran.err;
        EXPECT_NE(ran.err.find(c.flag), std::string::npos) << c.name << ": " << ran.err;
    }
}

TEST(BatchStructureTest, FailuresGiveOneRowWithTheirDiagnosticAndNoResults) {
    struct Case {
        const char* name;
        std::string file;
        std::optional<std::string> selection;
        RowStatus status;
        std::string diagnostic;  ///< "<dir>/" stands for the folder of the files
    };
    Scratch dir;
    dir.write("small.cif", smallMolecule);
    dir.write("broken.cif", "data_b\n_cell_length_a 1\nloop_\n_a\n_b\n1 2 3\n");
    const Case cases[] = {
        {"missing", "none.cif", std::nullopt, RowStatus::importFailed,
         "<dir>/none.cif: cannot read: No such file or directory"},
        {"folder", ".", std::nullopt, RowStatus::importFailed,
         "<dir>/.: cannot read: not a regular file"},
        {"syntax", "broken.cif", std::nullopt, RowStatus::importFailed,
         "<dir>/broken.cif:3:1: Wrong number of values in the loop"},
        {"selection", "small.cif", "\nx 0\n", RowStatus::runFailed,
         "kesp.dat, record 2: bad integer \"x\" in column 1"},
        {"emptySelection", "small.cif", "", RowStatus::runFailed,
         "kesp.dat, record 1: end of file"},
    };
    for (const Case& row : cases) {
        const std::string input = dir.file(row.file);
        const std::vector<RowResult> results = runStructureFile(input, row.selection, false);
        ASSERT_EQ(results.size(), 1u) << row.name;
        std::string diagnostic = row.diagnostic;
        if (diagnostic.starts_with("<dir>/")) diagnostic = dir.file(diagnostic.substr(6));
        EXPECT_EQ(results[0].row.status, row.status) << row.name;
        EXPECT_EQ(results[0].row.diagnostic, diagnostic) << row.name;
        EXPECT_EQ(results[0].row.file, input) << row.name;
        EXPECT_EQ(results[0].row.atoms, "") << row.name;
        EXPECT_EQ(results[0].report, "") << row.name;
        EXPECT_EQ(results[0].xyz, "") << row.name;
    }
}

TEST(BatchStructureTest, WithMoleculesEachMoleculeIsARowNumberedFromOne) {
    // Two molecules: the larger first.
    const std::string input = molframe::test::corpusPath("cod-1000006.cif").string();
    const std::vector<RowResult> results = runStructureFile(input, std::nullopt, true);
    ASSERT_EQ(results.size(), 2u);
    for (std::size_t k = 0; k < results.size(); ++k) {
        const SummaryRow& row = results[k].row;
        EXPECT_EQ(row.status, RowStatus::ok) << k;
        EXPECT_EQ(row.molecule, std::to_string(k + 1));
        EXPECT_EQ(row.atoms, atomsOfXyz(results[k].xyz));
        EXPECT_EQ(
            (std::array<std::string, 3>{row["extent_VL"], row["extent_VS"], row["extent_VV"]}),
            extentsOfReport(results[k].report));
    }
    EXPECT_GT(std::stoi(results[0].row.atoms), std::stoi(results[1].row.atoms));

    // Half of a dimer on an inversion centre in the file: the whole dimer here.
    const std::vector<RowResult> dimer = runStructureFile(
        molframe::test::corpusPath("cod-1000004.cif").string(), std::nullopt, true);
    ASSERT_EQ(dimer.size(), 1u);
    EXPECT_EQ(dimer[0].row.formula, "C58 H60 Cu2 I2 P4");
    EXPECT_EQ(dimer[0].row.atoms, "126");
}

// C2 with two positions of half occupancy and no disorder group: the molecule holds both, so
// its row is disordered, with the results of molframe all the same and the diagnostic naming
// the pair; the same structure with the second position in a group of its own is ok.
TEST(BatchStructureTest, AlternativesLeftTogetherMakeTheRowDisordered) {
    const std::string head =
        "data_half\n" + molframe::test::cellLines({"10", "10", "10", "90", "90", "90"}) +
        "loop_\n_space_group_symop_operation_xyz\nx,y,z\n" + molframe::test::atomSiteColumns() +
        "_atom_site_occupancy\n_atom_site_disorder_group\n";
    const std::vector<RowResult> together = runStructureText(
        "half.cif",
        head + "C1 C 0.1 0.1 0.1 1 .\nC2 C 0.25 0.1 0.1 0.5 .\nC2A C 0.255 0.13 0.1 0.5 .\n",
        std::nullopt, true);
    ASSERT_EQ(together.size(), 1u);
    EXPECT_EQ(together[0].row.status, RowStatus::disordered);
    EXPECT_EQ(together[0].row.atoms, "3");
    EXPECT_EQ(together[0].row.diagnostic,
              "disordered: C2 and C2A are 0.30 A apart, closer than 0.6 times the sum of their "
              "covalent radii (0.88 A); occupancy-weighted formula C2, atoms C3");
    EXPECT_NE(together[0].report, "");
    EXPECT_NE(together[0].xyz, "");

    const std::vector<RowResult> apart = runStructureText(
        "half.cif",
        head + "C1 C 0.1 0.1 0.1 1 .\nC2 C 0.25 0.1 0.1 0.5 1\nC2A C 0.255 0.13 0.1 0.5 2\n",
        std::nullopt, true);
    ASSERT_EQ(apart.size(), 1u);
    EXPECT_EQ(apart[0].row.status, RowStatus::ok);
    EXPECT_EQ(apart[0].row.formula, "C2");
    EXPECT_EQ(apart[0].row.diagnostic,
              "occupancy-weighted formula C1.5, atoms C2; note: 1 site left out as alternatives "
              "of the disorder parts kept");
}

// A framework with a guest cation in its pores, disordered about a 3-fold axis without groups:
// a network row, then the guest's row, the cation whole (C2 H8 N, as the file's moiety formula
// lists it), the alternatives symmetry lays over it left out with a note.
TEST(BatchStructureTest, WithMoleculesANetworkRowAndItsGuestsRows) {
    const std::string input = molframe::test::corpusPath("cod-2016949.cif").string();
    const std::vector<RowResult> results = runStructureFile(input, std::nullopt, true);
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0].row.status, RowStatus::network);
    EXPECT_EQ(results[0].row.molecule, "");
    EXPECT_EQ(results[0].row.formula, "C6 H6 Al Na O12");
    EXPECT_EQ(results[0].row.diagnostic,
              "extended network C6 H6 Al Na O12, a framework: the atoms bonded to Al1 reach their "
              "own lattice translates along 3 independent directions");
    EXPECT_EQ(results[0].report, "");

    EXPECT_EQ(results[1].row.status, RowStatus::ok);
    EXPECT_EQ(results[1].row.molecule, "1");
    EXPECT_EQ(results[1].row.formula, "C2 H8 N");
    EXPECT_EQ(results[1].row.diagnostic,
              "note: images of 9 sites left out as alternatives of their other images (more than "
              "their occupancies hold at one place or on one atom): N1 H1N H2N H2A H2B H2C H3A "
              "H3B H3C");
    EXPECT_TRUE(results[1].row.hasResults());
    EXPECT_NE(results[1].report, "");
    EXPECT_NE(results[1].xyz, "");
    EXPECT_TRUE(results[1].run.has_value());
}

}  // namespace
}  // namespace molframe
