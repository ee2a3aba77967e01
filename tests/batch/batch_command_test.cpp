// molframe-batch run as a program on real structures: its results against molframe-import and
// molframe run one by one, broken files, inputs named like results, a stop signal, a time
// limit, a worker that dies and a full disk.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "batch/batch_program_support.hpp"
#include "batch/batch_run.hpp"
#include "batch/batch_summary.hpp"
#include "batch/report_text_support.hpp"
#include "support/cif_text.hpp"
#include "support/double_extents.hpp"
#include "support/scratch.hpp"
#include "system/printable_text.hpp"

namespace molframe {
namespace {

namespace fs = std::filesystem;
using molframe::test::atomsOfAtCif;
using molframe::test::atomsOfXyz;
using molframe::test::BackgroundProgram;
using molframe::test::extentsOfReport;
using molframe::test::linesOf;
using molframe::test::namesIn;
using molframe::test::onlyWorkerOf;
using molframe::test::ProcessResult;
using molframe::test::Scratch;
using molframe::test::SlowStructure;
using molframe::test::withoutXyzComment;

const std::string batch = std::string(MOLFRAME_BINARY_DIR) + "/molframe-batch";
const std::string importer = std::string(MOLFRAME_BINARY_DIR) + "/molframe-import";

/// The heading of summary.tsv: the names of its columns.
const std::string summaryHeading = [] {
    std::string heading;
    for (const molframe::SummaryColumn& column : molframe::summaryColumns) {
        heading += (heading.empty() ? "" : "\t") + std::string(column.name);
    }
    return heading;
}();

/// A summary.tsv row by its columns: the structure's, molframe's extents and the texts.
struct TsvRow {
    std::string file, molecule, formula, atoms, vl, vs, vv, handedness;
    std::string status, moietyCheck, contentCheck, results, diagnostic, note;
    std::map<std::string, std::string, std::less<>> cells;  ///< every column by its name
};

/// The rows of a summary.tsv, after checking its heading and column count.
std::vector<TsvRow> summaryRows(const std::string& tsv) {
    const std::vector<std::string> lines = linesOf(tsv);
    EXPECT_FALSE(lines.empty());
    if (lines.empty()) return {};
    EXPECT_EQ(lines[0], summaryHeading);
    std::vector<TsvRow> rows;
    for (std::size_t k = 1; k < lines.size(); ++k) {
        const std::vector<std::string> f = molframe::test::tabFields(lines[k]);
        EXPECT_EQ(f.size(), molframe::summaryColumnCount) << lines[k];
        if (f.size() != molframe::summaryColumnCount) continue;
        TsvRow row;
        for (std::size_t c = 0; c < f.size(); ++c) {
            row.cells[std::string(molframe::summaryColumns[c].name)] = f[c];
        }
        for (auto [name, field] : {std::pair{"file", &row.file},
                                   {"molecule", &row.molecule},
                                   {"formula", &row.formula},
                                   {"atoms", &row.atoms},
                                   {"extent_VL", &row.vl},
                                   {"extent_VS", &row.vs},
                                   {"extent_VV", &row.vv},
                                   {"handedness", &row.handedness},
                                   {"status", &row.status},
                                   {"moiety_check", &row.moietyCheck},
                                   {"content_check", &row.contentCheck},
                                   {"results", &row.results},
                                   {"diagnostic", &row.diagnostic},
                                   {"note", &row.note}}) {
            *field = row.cells[name];
        }
        rows.push_back(std::move(row));
    }
    return rows;
}

/// The names of the results of these stems (results/<stem>.dat, ...), the folders of records
/// and results, the batch's lock file and the summary, sorted.
std::vector<std::string> resultNames(const std::vector<std::string>& stems, bool summary = true) {
    std::vector<std::string> names = {".molframe-batch.lock", ".records", "results"};
    if (summary) names.push_back("summary.tsv");
    for (const std::string& stem : stems) {
        names.push_back("results/" + stem + ".dat");
        names.push_back("results/" + stem + ".xyz");
    }
    std::sort(names.begin(), names.end());
    return names;
}

/// The names in an output folder and, as "results/<name>", in its folder of results, sorted.
std::vector<std::string> outputNames(const fs::path& folder) {
    std::vector<std::string> names = namesIn(folder);
    if (fs::is_directory(folder / "results")) {
        for (const std::string& name : namesIn(folder / "results")) {
            names.push_back("results/" + name);
        }
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::string corpus(const std::string& name) {
    return molframe::test::corpusPath(name).string();
}

std::string stemOf(const std::string& file) {
    return fs::path(file).stem().string();
}

// By default the results are those of molframe --right-handed, with --legacy-frame those of
// molframe as it is.
class BatchFrameTest : public ::testing::TestWithParam<bool> {};

TEST_P(BatchFrameTest, ResultsAreThoseOfImportThenMolframeForEveryCorpusStructure) {
    const bool legacy = GetParam();
    Scratch dir;
    const std::vector<std::string> names = molframe::test::corpusStructureNames();
    std::vector<std::string> args = {"--asymmetric-unit", "-j", "2", "-o", "out"};
    if (legacy) args.push_back("--legacy-frame");
    for (const std::string& name : names) args.push_back(corpus(name));
    const ProcessResult result = molframe::test::runProgram(batch, args, dir.path());
    EXPECT_EQ(result.status, 1);  // one corpus file is no CIF gemmi reads
    // No progress line (standard error is not a terminal): the closing line alone.
    EXPECT_EQ(linesOf(result.err).size(), 1u) << result.err;
    EXPECT_TRUE(result.err.starts_with("molframe-batch: " + std::to_string(names.size()) +
                                       " files, " + std::to_string(names.size()) + " rows: "))
        << result.err;

    const std::vector<TsvRow> rows = summaryRows(dir.read("out/summary.tsv"));
    ASSERT_EQ(rows.size(), names.size());
    const std::vector<std::string> frame =
        legacy ? std::vector<std::string>{} : std::vector<std::string>{"--right-handed"};
    std::vector<std::string> written;
    int lefts = 0;
    for (std::size_t k = 0; k < names.size(); ++k) {
        const TsvRow& row = rows[k];
        const std::string stem = stemOf(names[k]);
        EXPECT_EQ(row.file, corpus(names[k])) << "rows in the order of the inputs";
        // The old way: the importer, then molframe in a folder of its own.
        Scratch run;
        const ProcessResult imported = molframe::test::runProgram(
            importer, {"--kesp", "all", corpus(names[k]), "-o", "at.cif"}, run.path());
        if (imported.status != 0) {
            EXPECT_EQ(row.status, "import-failed") << stem;
            EXPECT_EQ(row.diagnostic + "\n", imported.err.substr(imported.err.find(' ') + 1));
            EXPECT_EQ(row.results, "");
            EXPECT_EQ(row.handedness, "");
            continue;
        }
        const ProcessResult ran = molframe::test::runMolframeIn(run.path(), frame);
        EXPECT_EQ(ran.status, 0) << stem;
        EXPECT_EQ(row.status, "ok") << stem;
        EXPECT_EQ(row.results, stem);
        EXPECT_EQ(row.molecule, "");
        const std::size_t sites = atomsOfAtCif(run.read("at.cif")).fractional.size();
        if (sites > 300) {
            // molframe reads the first 300 and says so; the batch runs every site.
            EXPECT_NE(ran.err.find("molframe: at.cif: the atom-site loop has " +
                                   std::to_string(sites) + " rows"),
                      std::string::npos)
                << stem << ": " << ran.err;
            EXPECT_EQ(row.atoms, std::to_string(sites)) << stem;
            EXPECT_EQ(atomsOfXyz(dir.read("out/results/" + stem + ".xyz")), row.atoms) << stem;
            written.push_back(stem);
            continue;
        }
        EXPECT_EQ(dir.read("out/results/" + stem + ".dat"), run.read("at.dat")) << stem;
        EXPECT_EQ(withoutXyzComment(dir.read("out/results/" + stem + ".xyz")), run.read("mc.xyz"))
            << stem;
        const auto extents = extentsOfReport(run.read("at.dat"));
        ASSERT_TRUE(extents.has_value()) << stem;
        EXPECT_EQ((std::array<std::string, 3>{row.vl, row.vs, row.vv}), *extents) << stem;
        EXPECT_EQ(row.atoms, atomsOfXyz(run.read("mc.xyz"))) << stem;
        // The legacy frame is left-handed where molframe --right-handed reverses VV.
        const std::string rightHanded =
            legacy ? (molframe::test::runMolframeIn(run.path(), {"--right-handed"}),
                      run.read("at.dat"))
                   : run.read("at.dat");
        const bool reversed = rightHanded.find(" Right-handed frame:") != std::string::npos;
        EXPECT_EQ(row.handedness, legacy && reversed ? "left" : "right") << stem;
        lefts += row.handedness == "left" ? 1 : 0;
        written.push_back(stem);
    }
    EXPECT_EQ(lefts > 0, legacy);
    EXPECT_EQ(outputNames(dir.path() / "out"), resultNames(written));
    EXPECT_EQ(linesOf(result.out).size(), names.size() + 1);
}

INSTANTIATE_TEST_SUITE_P(Frames, BatchFrameTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "legacy" : "rightHanded"; });

TEST(BatchCommandTest, ABrokenFileIsOneRowAmongTheOthersAndLeavesNoResults) {
    Scratch dir;
    dir.write("broken.cif", "data_b\n_cell_length_a 1\nloop_\n_a\n_b\n1 2 3\n");
    // What an earlier batch left under the broken file's name and a summary of it.
    fs::create_directories(dir.path() / "out/results");
    dir.write("out/results/broken.dat", "an old report\n");
    dir.write("out/results/broken.xyz", "  1\n\n");
    dir.write("out/summary.tsv", summaryHeading + "\nbroken.cif\t\tC\t1\t1\t1\t1\tok\tbroken\t\n");
    const ProcessResult result =
        molframe::test::runProgram(batch,
                                   {"--asymmetric-unit", "-o", "out", corpus("cod-2016949.cif"),
                                    "broken.cif", corpus("cod-1000049.cif")},
                                   dir.path());
    EXPECT_EQ(result.status, 1);
    const std::vector<TsvRow> rows = summaryRows(dir.read("out/summary.tsv"));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].status, "ok");
    EXPECT_EQ(rows[0].formula, "C3 H9 Al N Na O2");  // the 17 sites of the file
    EXPECT_EQ(rows[1].file, "broken.cif");
    EXPECT_EQ(rows[1].status, "import-failed");
    EXPECT_EQ(rows[1].diagnostic, "broken.cif:3:1: Wrong number of values in the loop");
    for (const std::string& number : {rows[1].atoms, rows[1].vl, rows[1].vs, rows[1].vv}) {
        EXPECT_EQ(number, "");  // a missing number is an empty field
    }
    EXPECT_EQ(rows[2].status, "ok");
    EXPECT_EQ(rows[2].formula, "K2 O2 S");  // two oxygen sites on mirror planes
    // The first of what was said: the import's note comes before the run's.
    EXPECT_EQ(rows[2].diagnostic,
              "note: type symbols written as element symbols: K1+ as K, S6+ as S, O2- as O");
    EXPECT_EQ(outputNames(dir.path() / "out"), resultNames({"cod-2016949", "cod-1000049"}));
}

// A FIFO given as a structure is refused at once, and the others go through; the batch does
// not wait for a writer (the timeout ends it, with status 124, if it does).
TEST(BatchCommandTest, AFifoGivenAsAStructureFailsAtOnceAndTheOthersGoThrough) {
    Scratch dir;
    ASSERT_EQ(::mkfifo(dir.file("pipe.cif").c_str(), 0600), 0);
    const ProcessResult result = molframe::test::runProgram(
        "/usr/bin/timeout",
        {"20", batch, "--asymmetric-unit", "-o", "out", corpus("cod-1000049.cif"), "pipe.cif",
         corpus("cod-2016949.cif")},
        dir.path());
    EXPECT_EQ(result.status, 1) << result.err;
    const std::vector<TsvRow> rows = summaryRows(dir.read("out/summary.tsv"));
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].status, "ok");
    EXPECT_EQ(rows[1].file, "pipe.cif");
    EXPECT_EQ(rows[1].status, "import-failed");
    EXPECT_EQ(rows[1].diagnostic, "pipe.cif: cannot read: not a regular file");
    EXPECT_EQ(rows[2].status, "ok");
    EXPECT_EQ(outputNames(dir.path() / "out"), resultNames({"cod-1000049", "cod-2016949"}));
    EXPECT_TRUE(fs::is_fifo(dir.path() / "pipe.cif"));
}

// A FIFO where the report page goes is not written through: the batch says so and ends with 1
// instead of waiting for a reader, and the FIFO stays.
TEST(BatchCommandTest, AFifoWhereTheReportPageGoesIsRefused) {
    Scratch dir;
    fs::create_directory(dir.path() / "out");
    ASSERT_EQ(::mkfifo(dir.file("out/index.html").c_str(), 0600), 0);
    const ProcessResult result = molframe::test::runProgram(
        "/usr/bin/timeout",
        {"20", batch, "--asymmetric-unit", "--report", "-o", "out", corpus("cod-1000049.cif")},
        dir.path());
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(result.err,
              "molframe-batch: out/index.html: cannot write: not a regular file\n"
              "molframe-batch: 1 file, 1 row: 1 ok\n");
    EXPECT_TRUE(fs::is_fifo(dir.path() / "out/index.html"));
    const std::vector<TsvRow> rows = summaryRows(dir.read("out/summary.tsv"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].status, "ok");
    EXPECT_TRUE(dir.exists("out/pictures/cod-1000049.svg"));
}

// --report: the page of the summary with a picture and its thumbnail for each row that went
// through (the guest beside the network included), each molecule in its own row with its
// number and formula, the failed row marked.
TEST(BatchCommandTest, ReportPageShowsEveryRowAndAPictureOfEachResult) {
    Scratch dir;
    dir.write("broken.cif", "data_b\n_cell_length_a 1\nloop_\n_a\n_b\n1 2 3\n");
    const ProcessResult result = molframe::test::runProgram(
        batch, {"--report", "--molecules", "-o", "out", corpus("cod-2016949.cif"), "broken.cif"},
        dir.path());
    EXPECT_EQ(result.status, 1) << result.err;
    EXPECT_EQ(result.err,
              "molframe-batch: 2 files, 3 rows: 1 ok, 1 network; 1 file failed "
              "(broken.cif:3:1: Wrong number of values in the loop)\n");
    const std::vector<TsvRow> rows = summaryRows(dir.read("out/summary.tsv"));
    ASSERT_GE(rows.size(), 2u);
    const std::string page = dir.read("out/index.html");
    ASSERT_FALSE(page.empty());
    EXPECT_EQ(page.find("<script src"), std::string::npos);  // nothing from the network
    EXPECT_EQ(page.find("<link"), std::string::npos);
    for (const TsvRow& row : rows) {
        // A disordered molecule has its results, and its picture, all the same.
        const bool ok = row.status == "ok" || row.status == "disordered";
        EXPECT_EQ(dir.exists("out/pictures/" + row.results + ".svg"), ok && !row.results.empty())
            << row.results;
        EXPECT_EQ(dir.exists("out/pictures/thumbnails/" + row.results + ".svg"),
                  ok && !row.results.empty())
            << row.results;
        if (ok) {
            EXPECT_NE(page.find("<td>" + row.molecule + "</td><td>" + row.formula + "</td>"),
                      std::string::npos)
                << row.molecule << " " << row.formula;
            EXPECT_NE(page.find("<a href=\"pictures/" + row.results +
                                ".svg\"><img class=\"thumbnail\" "
                                "src=\"pictures/thumbnails/" +
                                row.results + ".svg\""),
                      std::string::npos);
        }
    }
    EXPECT_NE(page.find("<tr class=\"failed\"><td class=\"file\" "
                        "title=\"broken.cif\"><span>broken.cif</span></td>"),
              std::string::npos);
}

// Every molecule of each file: a row and results each, the same as molframe-import --molecule
// all and molframe give; a network is one row, and the guest beside it a molecule (the cation
// whose alternative places symmetry lays over each other, one kept, with its results); an
// earlier batch's molecules beyond those found now are removed.
TEST(BatchCommandTest, WithMoleculesEachMoleculeHasItsRowAndResults) {
    Scratch dir;
    fs::create_directories(dir.path() / "out/results");
    dir.write("out/results/cod-1000006-m3.dat", "an old report\n");
    dir.write("out/results/cod-1000006-m4.xyz", "  1\n\n");
    const std::vector<std::string> names = {"cod-1000006.cif", "cod-2016949.cif",
                                            "cod-1000004.cif"};
    std::vector<std::string> args = {"--molecules", "-o", "out"};
    for (const std::string& name : names) args.push_back(corpus(name));
    const ProcessResult result = molframe::test::runProgram(batch, args, dir.path());
    EXPECT_EQ(result.status, 0);  // a network is a result, not a failure

    const std::vector<TsvRow> rows = summaryRows(dir.read("out/summary.tsv"));
    ASSERT_EQ(rows.size(), 5u);
    const std::pair<std::string, std::string> molecules[] = {
        {names[0], "1"}, {names[0], "2"}, {names[1], ""}, {names[1], "1"}, {names[2], "1"}};
    std::vector<std::string> written;
    for (std::size_t k = 0; k < rows.size(); ++k) {
        EXPECT_EQ(rows[k].file, corpus(molecules[k].first)) << k;
        EXPECT_EQ(rows[k].molecule, molecules[k].second) << k;
    }
    EXPECT_EQ(rows[2].status, "network");
    EXPECT_EQ(rows[2].results, "");
    EXPECT_EQ(rows[3].status, "ok");
    EXPECT_EQ(rows[3].formula, "C2 H8 N");
    EXPECT_EQ(rows[3].results, "cod-2016949-m1");
    EXPECT_EQ(rows[4].formula, "C58 H60 Cu2 I2 P4");
    for (const std::string& name : names) {
        Scratch run;
        const ProcessResult imported = molframe::test::runProgram(
            importer, {"--molecule", "all", "--kesp", "all", corpus(name), "-o", "at.cif"},
            run.path());
        ASSERT_EQ(imported.status, 0) << imported.err;
        for (const auto& entry : fs::directory_iterator(run.path())) {
            if (!entry.is_directory()) continue;  // the importer's record of its folders
            const std::string folder = entry.path().filename().string();  // m1, m2, ...
            EXPECT_EQ(molframe::test::runMolframeIn(entry.path(), {"--right-handed"}).status, 0);
            const std::string stem = stemOf(name) + "-" + folder;
            EXPECT_EQ(dir.read("out/results/" + stem + ".dat"), run.read(folder + "/at.dat"))
                << stem;
            EXPECT_EQ(withoutXyzComment(dir.read("out/results/" + stem + ".xyz")),
                      run.read(folder + "/mc.xyz"))
                << stem;
            written.push_back(stem);
        }
    }
    EXPECT_EQ(rows[0].results, "cod-1000006-m1");
    EXPECT_EQ(written.size(), 4u);
    EXPECT_EQ(outputNames(dir.path() / "out"), resultNames(written));
}

/// A molecule of 400 atoms known by construction: an elliptical helix (radii 6 and 4 Å, 24
/// atoms a turn, 4 Å a turn) of C, N and O, each 1.07 to 1.57 Å from the next and 2.1 Å or more
/// from the others (no alternatives, no bonds across the turns), in a monoclinic
/// cell of 100 Å edges. Its atom rows are written in the layout molframe reads, coordinates with
/// five decimals; `atoms` are those coordinates.
std::string helixOf400Atoms(molframe::test::FractionalAtoms& atoms) {
    const double pi = 3.14159265358979323846;
    const double beta = 100.0 * pi / 180.0;
    atoms.cell = {100.0, 100.0, 100.0, 90.0, 100.0, 90.0};
    std::string text = "data_helix\n" +
                       molframe::test::alignedCellLines({"100", "100", "100", "90", "100", "90"}) +
                       molframe::test::atomSiteHeader();
    for (int i = 0; i < 400; ++i) {
        const double turn = 2.0 * pi * i / 24.0;
        const double x = 50.0 + 6.0 * std::cos(turn);
        const double y = 50.0 + 4.0 * std::sin(turn);
        const double z = 15.0 + 4.0 * i / 24.0;
        // Fractional from Cartesian: z = c sin(beta) fz, x = a fx + c cos(beta) fz.
        const double fz = z / (100.0 * std::sin(beta));
        const double fract[3] = {(x - 100.0 * std::cos(beta) * fz) / 100.0, y / 100.0, fz};
        char coordinates[64];
        std::snprintf(coordinates, sizeof coordinates, "%.5f %.5f %.5f", fract[0], fract[1],
                      fract[2]);
        const char* type = i % 5 == 2 ? "N" : i % 5 == 4 ? "O" : "C";
        text += type + std::to_string(i + 1) + " " + type + " " + coordinates + " . .\n";
        std::array<double, 3> written{};
        std::sscanf(coordinates, "%lf %lf %lf", &written[0], &written[1], &written[2]);
        atoms.fractional.push_back(written);
    }
    return text + "loop_\n_atom_type_symbol\nC\nN\nO\n";
}

/// Checks the one molecule row of a structure: its status, every atom, in the row and in its XYZ
/// file, and the extents of a double-precision computation to within 1E-3 Å.
void expectWholeMolecule(const TsvRow& row, const std::string& xyz,
                         const molframe::test::FractionalAtoms& atoms, const std::string& status) {
    EXPECT_EQ(row.status, status) << row.diagnostic;
    EXPECT_EQ(row.atoms, std::to_string(atoms.fractional.size()));
    EXPECT_EQ(atomsOfXyz(xyz), row.atoms);
    EXPECT_EQ(std::count(xyz.begin(), xyz.end(), '\n'), int64_t(atoms.fractional.size()) + 2);
    const std::array<double, 3> expected = molframe::test::extentsInDouble(atoms);
    EXPECT_NEAR(std::stod(row.vl), expected[0], 1e-3);
    EXPECT_NEAR(std::stod(row.vs), expected[1], 1e-3);
    EXPECT_NEAR(std::stod(row.vv), expected[2], 1e-3);
}

// A molecule of more atoms than molframe reads runs whole through the batch: a helix of 400
// atoms made here. A disordered molecule runs whole too: that of cod-1503204, the positions of
// its dichloromethane left together with it.
TEST(BatchCommandTest, AMoleculeOfMoreThanThreeHundredAtomsRunsWhole) {
    Scratch dir;
    molframe::test::FractionalAtoms helix;
    dir.write("helix.cif", helixOf400Atoms(helix));
    const ProcessResult result = molframe::test::runProgram(
        batch, {"--molecules", "-o", "out", "helix.cif", corpus("cod-1503204.cif")}, dir.path());
    const std::vector<TsvRow> rows = summaryRows(dir.read("out/summary.tsv"));
    ASSERT_GE(rows.size(), 2u) << result.err;
    EXPECT_EQ(rows[0].file, "helix.cif");
    EXPECT_EQ(rows[0].molecule, "1");
    expectWholeMolecule(rows[0], dir.read("out/results/helix-m1.xyz"), helix, "ok");

    Scratch run;
    const ProcessResult imported = molframe::test::runProgram(
        importer, {"--molecule", "1", corpus("cod-1503204.cif"), "-o", "at.cif"}, run.path());
    ASSERT_EQ(imported.status, 0) << imported.err;
    const molframe::test::FractionalAtoms largest = atomsOfAtCif(run.read("at.cif"));
    EXPECT_EQ(rows[1].file, corpus("cod-1503204.cif"));
    EXPECT_EQ(rows[1].molecule, "1");
    // Its partial occupancies without groups leave alternative positions in it: it is run whole
    // all the same, and said to be disordered.
    expectWholeMolecule(rows[1], dir.read("out/results/cod-1503204-m1.xyz"), largest, "disordered");
    EXPECT_EQ(rows[1].diagnostic.find("molframe reads"), std::string::npos) << rows[1].diagnostic;
}

// Numbers in exponent form give the results of the same structure written in fixed point.
TEST(BatchCommandTest, NumbersInExponentFormGiveTheResultsOfFixedPoint) {
    const std::string atoms =
        "loop_\n_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n"
        "_atom_site_fract_y\n_atom_site_fract_z\n";
    Scratch dir;
    dir.write("exponent.cif",
              "data_e\n_cell_length_a 1.00000e1\n_cell_length_b 1.25E1\n_cell_length_c 1.5e+1\n"
              "_cell_angle_alpha 9e1\n_cell_angle_beta 1.05e2\n_cell_angle_gamma 90\n" +
                  atoms +
                  "C1 C 1.2345e-01 5e-1 2.5E-1\nC2 C 2.5e-1 5.0e-1 2.5e-1\n"
                  "C3 C 2.5e-1 6.0e-01 2.5e-1\nO4 O 2.5e-1 6e-1 3.5e-1\n");
    dir.write("fixed.cif",
              "data_e\n_cell_length_a 10\n_cell_length_b 12.5\n_cell_length_c 15\n"
              "_cell_angle_alpha 90\n_cell_angle_beta 105\n_cell_angle_gamma 90\n" +
                  atoms +
                  "C1 C 0.12345 0.5 0.25\nC2 C 0.25 0.5 0.25\nC3 C 0.25 0.6 0.25\n"
                  "O4 O 0.25 0.6 0.35\n");
    const ProcessResult result = molframe::test::runProgram(
        batch, {"--asymmetric-unit", "-o", "out", "exponent.cif", "fixed.cif"}, dir.path());
    EXPECT_EQ(result.status, 0) << result.err;
    const std::vector<TsvRow> rows = summaryRows(dir.read("out/summary.tsv"));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].vl, rows[1].vl);
    EXPECT_EQ(rows[0].vs, rows[1].vs);
    EXPECT_EQ(rows[0].vv, rows[1].vv);
    EXPECT_NE(dir.read("out/results/exponent.dat"), "");
    EXPECT_EQ(dir.read("out/results/exponent.dat"), dir.read("out/results/fixed.dat"));
    EXPECT_EQ(withoutXyzComment(dir.read("out/results/exponent.xyz")),
              withoutXyzComment(dir.read("out/results/fixed.xyz")));
}

// A cell flat to within single precision imports (it has a volume in double precision), but
// molframe's extents come out NaN: the row is never ok, and says why.
TEST(BatchCommandTest, ExtentsThatAreNotFiniteAreARunFailureNamingTheCell) {
    Scratch dir;
    dir.write("flat.cif",
              "data_f\n_cell_length_a 10\n_cell_length_b 10\n_cell_length_c 10\n"
              "_cell_angle_alpha 90\n_cell_angle_beta 90\n_cell_angle_gamma 179.999\nloop_\n"
              "_atom_site_label\n_atom_site_type_symbol\n_atom_site_fract_x\n"
              "_atom_site_fract_y\n_atom_site_fract_z\nC1 C 0.1 0.2 0.3\nC2 C 0.2 0.2 0.3\n"
              "O3 O 0.2 0.3 0.4\n");
    const ProcessResult result = molframe::test::runProgram(
        batch, {"--asymmetric-unit", "-o", "out", "flat.cif"}, dir.path());
    EXPECT_EQ(result.status, 1) << result.err;
    const std::vector<TsvRow> rows = summaryRows(dir.read("out/summary.tsv"));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].status, "run-failed");
    EXPECT_EQ(rows[0].diagnostic,
              "the extents are not finite (VL NaN, VS NaN, VV NaN): the cell (a, b, c, alpha, "
              "beta, gamma: 10 10 10 90 90 179.999) has no volume as molframe computes it");
    EXPECT_EQ(outputNames(dir.path() / "out"), resultNames({}));
}

TEST(BatchCommandTest, GivenSelectionFileIsUsedForEveryStructure) {
    Scratch dir;
    const std::string structure = corpus("cod-2016949.cif");
    fs::create_directory(dir.path() / "again");
    fs::copy_file(structure, dir.path() / "again" / "cod-2016949.cif");
    dir.write("kesp.dat", "\n3 0\n");  // the first three atoms in range mode

    const ProcessResult result =
        molframe::test::runProgram(batch,
                                   {"--asymmetric-unit", "--kesp", "kesp.dat", structure,
                                    "again/cod-2016949.cif", "-o", "out"},
                                   dir.path());
    EXPECT_EQ(result.status, 0) << result.out << result.err;
    EXPECT_EQ(outputNames(dir.path() / "out"), resultNames({"cod-2016949", "cod-2016949-2"}));
    EXPECT_EQ(dir.read("out/results/cod-2016949.dat"), dir.read("out/results/cod-2016949-2.dat"));
    // The selection echo ends with the range 1 to 3.
    EXPECT_NE(dir.read("out/results/cod-2016949.dat").find("   17    1    3\n"), std::string::npos);
}

// The progress line is kept to a terminal; here it is asked for directly. It is redrawn at
// most four times a second, and always at the end, then the closing line follows. A network
// is no failure.
TEST(BatchCommandTest, ProgressLineCountsDoneAndFailed) {
    Scratch dir;
    dir.write("broken.cif", "data_b\n");
    const std::vector<std::string> args = {
        "-j", "1", "-o", dir.file("out"), corpus("cod-2016949.cif"), dir.file("broken.cif")};
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(runBatchCommand(args, out, err, true), 1);
    const std::string last = "\rmolframe-batch: 2 of 2 done, 1 failed, ";
    const std::size_t at = err.str().rfind(last);
    ASSERT_NE(at, std::string::npos) << err.str();
    const std::string closing =
        "molframe-batch: 2 files, 3 rows: 1 ok, 1 network; "
        "1 file failed (" +
        dir.file("broken.cif") +
        ": no data block with an atom-site loop of _atom_site_fract_x, "
        "_y and _z)\n";
    EXPECT_TRUE(err.str().ends_with(" per s, 0 s left\x1b[K\n" + closing))
        << printableText(err.str());
    EXPECT_EQ(err.str().find('\n'), err.str().size() - closing.size() - 1);
    EXPECT_EQ(linesOf(out.str()).size(), 4u);
}

TEST(BatchCommandTest, BadCommandLineIsStatusTwoAndWritesNothing) {
    Scratch dir;
    const std::string usage =
        "usage: molframe-batch [-j N] [--force-jobs] [--kesp FILE] [--asymmetric-unit] "
        "[--legacy-frame] [--report | --summary-only] [--sdf] [--resume] [--no-wait] [--progress] "
        "[-q] [--timeout SECONDS] [-o DIR] [--files-from LIST] INPUT...\n"
        "       molframe-batch --merge OUT SUMMARY.tsv...\n";
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"-j", "2"}, "molframe-batch: no input files\n" + usage},
        {{"--kesp", "none.dat", "a.cif"},
         "molframe-batch: none.dat: cannot read: No such file or directory\n"},
        {{"--timeout", "soon", "a.cif"},
         "molframe-batch: --timeout needs a number of seconds, not \"soon\"\n" + usage},
        {{"--molecules", "--asymmetric-unit", "a.cif"},
         "molframe-batch: --molecules and --asymmetric-unit exclude each other\n" + usage},
        {{"--files-from", "none.txt"},
         "molframe-batch: none.txt: cannot read: No such file or directory\n"},
        {{"-o", "out", "."},
         "molframe-batch: no structure files (*.cif, *.cif.gz) in the folders and lists given\n"},
    };
    for (const auto& [args, message] : cases) {
        const ProcessResult result = molframe::test::runProgram(batch, args, dir.path());
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.err, message);
        EXPECT_TRUE(namesIn(dir.path()).empty());
    }
    const ProcessResult help = molframe::test::runProgram(batch, {"--help"}, dir.path());
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.substr(0, usage.size()), usage);
}

TEST(BatchCommandTest, NoInputIsReplacedOrRemovedByTheResults) {
    Scratch dir;
    fs::create_directories(dir.path() / "self/results");
    const std::string first = molframe::test::readFile(corpus("cod-2016949.cif"));
    const std::string second = molframe::test::readFile(corpus("cod-1000049.cif"));
    const std::string third = molframe::test::readFile(corpus("cod-2013551.cif"));
    dir.write("self/results/struct.dat", first);
    dir.write("self/results/other.xyz", second);
    // x.cif's report would be x.dat, another input; x.dat's own results go to x-2.*.
    dir.write("self/results/x.cif", third);
    dir.write("self/results/x.dat", third);

    const ProcessResult result = molframe::test::runProgram(
        batch,
        {"--asymmetric-unit", "-o", "self", "self/results/struct.dat", "self/results/other.xyz",
         "self/results/x.cif", "self/results/x.dat"},
        dir.path());
    EXPECT_EQ(result.status, 1);
    EXPECT_EQ(dir.read("self/results/struct.dat"), first);
    EXPECT_EQ(dir.read("self/results/other.xyz"), second);
    EXPECT_EQ(dir.read("self/results/x.cif"), third);
    EXPECT_EQ(dir.read("self/results/x.dat"), third);
    const std::vector<TsvRow> rows = summaryRows(dir.read("self/summary.tsv"));
    ASSERT_EQ(rows.size(), 4u);
    const std::string clashes[] = {"self/results/struct.dat", "self/results/other.xyz",
                                   "self/results/x.dat"};
    for (std::size_t k = 0; k < 3; ++k) {
        EXPECT_EQ(rows[k].status, "write-failed") << k;
        EXPECT_EQ(rows[k].diagnostic, clashes[k] + ": is an input; not replaced");
    }
    EXPECT_EQ(rows[3].status, "ok");
    EXPECT_EQ(rows[3].results, "x-2");
    EXPECT_EQ(outputNames(dir.path() / "self"),
              (std::vector<std::string>{".molframe-batch.lock", ".records", "results",
                                        "results/other.xyz", "results/struct.dat",
                                        "results/x-2.dat", "results/x-2.xyz", "results/x.cif",
                                        "results/x.dat", "summary.tsv"}));
}

/// A batch with a file it reads in the way of what it writes: the file kept as it was, and the
/// batch's status with the line saying so (in the summary's diagnostic, or on standard error
/// when the run stops before it starts).
struct ReadFileCase {
    std::vector<std::string> arguments;
    std::string kept;  ///< the file read that a result, picture, page or summary would replace
    int status = 0;
    /// The first row's diagnostic, or with status 2 the line on standard error; "" for a row
    /// whose own failure comes first.
    std::string diagnostic;
};

TEST(BatchCommandTest, NoFileTheBatchReadsIsReplacedOrRemoved) {
    const std::string selection = "\n3 0\n";  // the first three atoms in range mode
    const ReadFileCase cases[] = {
        // the selection file named like a result
        {{"--kesp", "results/sel.dat", "-o", ".", "sel.cif"},
         "results/sel.dat",
         1,
         "./results/sel.dat: is an input; not replaced"},
        // the selection file named like the summary
        {{"--kesp", "out/summary.tsv", "-o", "out", "sel.cif"},
         "out/summary.tsv",
         2,
         "out/summary.tsv: is an input; not replaced"},
        // the selection file named like the results of a structure that fails to import
        {{"--kesp", "results/broken.xyz", "-o", ".", "broken.cif"}, "results/broken.xyz", 1, ""},
        // a structure named like another's picture
        {{"--report", "-o", ".", "sel.cif", "pictures/sel.svg"},
         "pictures/sel.svg",
         1,
         "./pictures/sel.svg: is an input; not replaced"},
        // a structure named like another's thumbnail
        {{"--report", "-o", ".", "sel.cif", "pictures/thumbnails/sel.svg"},
         "pictures/thumbnails/sel.svg",
         1,
         "./pictures/thumbnails/sel.svg: is an input; not replaced"},
        // a structure named like the page
        {{"--report", "-o", ".", "index.html"},
         "index.html",
         2,
         "./index.html: is an input; not replaced"},
    };
    const std::string structure = molframe::test::readFile(corpus("cod-2016949.cif"));
    for (const ReadFileCase& c : cases) {
        Scratch dir;
        fs::create_directory(dir.path() / "out");
        dir.write("sel.cif", structure);
        dir.write("broken.cif", "data_broken\nloop_\n_a\n_b\n1\n");
        const bool isStructure = c.kept.ends_with(".svg") || c.kept == "index.html";
        const std::string kept = isStructure ? structure : selection;
        fs::create_directories((dir.path() / c.kept).parent_path());
        dir.write(c.kept, kept);
        std::vector<std::string> arguments = {"--asymmetric-unit"};
        arguments.insert(arguments.end(), c.arguments.begin(), c.arguments.end());
        const ProcessResult result = molframe::test::runProgram(batch, arguments, dir.path());
        EXPECT_EQ(result.status, c.status) << c.kept << result.err;
        EXPECT_EQ(dir.read(c.kept), kept) << c.kept;
        if (c.status == 2) {
            EXPECT_EQ(result.err, "molframe-batch: " + c.diagnostic + "\n");
            continue;
        }
        const std::vector<TsvRow> rows = summaryRows(dir.read("summary.tsv"));
        ASSERT_FALSE(rows.empty()) << c.kept;
        if (!c.diagnostic.empty()) {
            EXPECT_EQ(rows[0].status, "write-failed") << c.kept;
            EXPECT_EQ(rows[0].diagnostic, c.diagnostic);
        }
    }
}

TEST(BatchCommandTest, ASummaryThatWouldReplaceAnInputStopsTheBatchBeforeItStarts) {
    Scratch dir;
    const std::string text = molframe::test::readFile(corpus("cod-2016949.cif"));
    dir.write("summary.tsv", text);
    const ProcessResult result =
        molframe::test::runProgram(batch, {"-o", ".", "summary.tsv"}, dir.path());
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, "molframe-batch: ./summary.tsv: is an input; not replaced\n");
    EXPECT_EQ(dir.read("summary.tsv"), text);
    EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"summary.tsv"}));
}

struct SignalCase {
    int signal;
    int status;
    const char* name;
};

void PrintTo(const SignalCase& row, std::ostream* out) {
    *out << row.name;
}

class BatchSignalTest : public ::testing::TestWithParam<SignalCase> {};

// A stop signal while a structure is being read: the summary tells what was done and marks the
// rest not-run, and nothing of the batch is left running or lying about.
TEST_P(BatchSignalTest, StopsWritesTheSummaryAndLeavesNothingBehind) {
    Scratch dir;
    fs::create_directory(dir.path() / "tmp");
    SlowStructure slow(dir.path() / "slow.cif");
    const std::vector<std::string> names = molframe::test::corpusStructureNames();
    std::vector<std::string> args = {
        "TMPDIR=" + dir.file("tmp"), batch, "--molecules", "-j", "1", "-o", "out"};
    std::vector<std::string> inputs = {corpus("cod-1000004.cif"), corpus("cod-2001826.cif"),
                                       "slow.cif"};
    for (std::size_t k = 2; k < 32; ++k) inputs.push_back(corpus(names[k]));
    args.insert(args.end(), inputs.begin(), inputs.end());

    BackgroundProgram run("/usr/bin/env", args, dir.path());
    const pid_t worker = onlyWorkerOf(run.pid());
    ASSERT_GT(worker, 0);
    ASSERT_TRUE(SlowStructure::awaitWorkerOnIt(worker));
    ::kill(run.pid(), GetParam().signal);
    const ProcessResult result = run.wait();

    EXPECT_EQ(result.status, GetParam().status);
    const std::vector<std::string> err = linesOf(result.err);
    ASSERT_EQ(err.size(), 2u) << result.err;
    EXPECT_EQ(err[0], "molframe-batch: stopped by " + std::string(GetParam().name) +
                          "; structures not done are marked not-run");
    EXPECT_TRUE(err[1].starts_with("molframe-batch: " + std::to_string(inputs.size()) + " files, "))
        << err[1];
    EXPECT_TRUE(err[1].ends_with(" ok; " + std::to_string(inputs.size() - 2) + " files not run"))
        << err[1];
    // The molecules of the first two structures, then one row for each structure not done.
    const std::vector<TsvRow> rows = summaryRows(dir.read("out/summary.tsv"));
    std::vector<std::string> written;
    std::size_t k = 0;
    for (; k < rows.size() && rows[k].file != "slow.cif"; ++k) {
        EXPECT_EQ(rows[k].status, "ok") << k;
        EXPECT_TRUE(rows[k].file == inputs[0] || rows[k].file == inputs[1]) << rows[k].file;
        written.push_back(rows[k].results);
    }
    ASSERT_EQ(rows.size() - k, inputs.size() - 2);
    for (std::size_t input = 2; input < inputs.size(); ++input, ++k) {
        EXPECT_EQ(rows[k].file, inputs[input]);
        EXPECT_EQ(rows[k].status, "not-run") << k;
        EXPECT_EQ(rows[k].diagnostic, "stopped by " + std::string(GetParam().name) +
                                          (input == 2 ? " while running" : ""));
    }
    EXPECT_EQ(linesOf(result.out).size(), rows.size() + 1);
    EXPECT_EQ(outputNames(dir.path() / "out"), resultNames(written));
    EXPECT_TRUE(fs::is_empty(dir.path() / "tmp"));
    EXPECT_TRUE(::kill(worker, 0) != 0 && errno == ESRCH);
}

INSTANTIATE_TEST_SUITE_P(Signals, BatchSignalTest,
                         ::testing::Values(SignalCase{SIGTERM, 143, "SIGTERM"},
                                           SignalCase{SIGINT, 130, "SIGINT"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(BatchCommandTest, AStructureThatTakesTooLongIsEndedAndTheOthersGoOn) {
    Scratch dir;
    // The slow structure takes some 20 s of processor time, the others milliseconds: the limit
    // lies far from both, however busy the machine.
    SlowStructure slow(dir.path() / "slow.cif");
    const ProcessResult result = molframe::test::runProgram(
        batch,
        {"--molecules", "-j", "1", "--timeout", "7.5", "-o", "out", corpus("cod-1000004.cif"),
         "slow.cif", corpus("cod-2001826.cif")},
        dir.path());
    EXPECT_EQ(result.status, 1);
    const std::vector<TsvRow> rows = summaryRows(dir.read("out/summary.tsv"));
    std::vector<std::string> written;
    for (const TsvRow& row : rows) {
        if (row.file == "slow.cif") {
            EXPECT_EQ(row.status, "timeout");
            EXPECT_EQ(row.diagnostic, "no result within 7.5 s");
            continue;
        }
        EXPECT_EQ(row.status, "ok") << row.file;
        written.push_back(row.results);
    }
    EXPECT_EQ(outputNames(dir.path() / "out"), resultNames(written));
}

// A worker killed from outside, as the system does when memory runs out: only its structure
// is lost, and the summary of the others is whole.
TEST(BatchCommandTest, AWorkerThatDiesLosesOnlyItsStructure) {
    Scratch dir;
    SlowStructure slow(dir.path() / "slow.cif");
    BackgroundProgram run(batch,
                          {"--molecules", "-j", "1", "--timeout", "0", "-o", "out",
                           corpus("cod-1000004.cif"), "slow.cif", corpus("cod-2001826.cif")},
                          dir.path());
    const pid_t worker = onlyWorkerOf(run.pid());
    ASSERT_GT(worker, 0);
    ASSERT_TRUE(SlowStructure::awaitWorkerOnIt(worker));
    ::kill(worker, SIGKILL);
    const ProcessResult result = run.wait();

    EXPECT_EQ(result.status, 1);
    const std::vector<TsvRow> rows = summaryRows(dir.read("out/summary.tsv"));
    std::vector<std::string> written;
    for (const TsvRow& row : rows) {
        if (row.file == "slow.cif") {
            EXPECT_EQ(row.status, "crashed");
            EXPECT_EQ(row.diagnostic, "ended by signal 9 (Killed)");
            continue;
        }
        EXPECT_EQ(row.status, "ok") << row.file;
        written.push_back(row.results);
    }
    EXPECT_EQ(outputNames(dir.path() / "out"), resultNames(written));
}

// A file-size limit stands for a full disk: each file is written whole or not at all, and a
// summary that cannot be written is not there to speak for results that are not.
TEST(BatchCommandTest, OnAFullDiskEveryFileIsWholeOrAbsent) {
    Scratch dir;
    // Reports of 817 to 19246 bytes, each structure twice; 1536 bytes may be written per file.
    const std::vector<std::string> names = {"cod-2013551.cif", "cod-2016949.cif",
                                            "cod-4003024.cif", "cod-1000049.cif",
                                            "cod-1004001.cif", "cod-2240189.cif"};
    const std::size_t limit = 3 * 512;
    std::vector<std::string> args = {"--asymmetric-unit", "-j", "1", "-o", "full"};
    for (int copy = 0; copy < 2; ++copy) {
        for (const std::string& name : names) args.push_back(corpus(name));
    }
    const ProcessResult unlimited = molframe::test::runProgram(batch, args, dir.path());
    ASSERT_EQ(unlimited.status, 0);
    ASSERT_GT(dir.read("full/summary.tsv").size(), limit);
    fs::rename(dir.path() / "full", dir.path() / "whole");
    fs::create_directory(dir.path() / "full");
    dir.write("full/summary.tsv", dir.read("whole/summary.tsv"));  // an earlier batch's

    // The limit is the batch's alone: its standard output goes through a pipe to a file that
    // may grow, and the shell says the batch's exit status after it.
    std::vector<std::string> limited = {
        "-c", "{ (ulimit -f 3 && exec \"$0\" \"$@\"); echo \"exit status $?\" >&2; } | cat", batch};
    limited.insert(limited.end(), args.begin(), args.end());
    const ProcessResult result = molframe::test::runProgram("/bin/sh", limited, dir.path());
    const std::vector<std::string> err = linesOf(result.err);
    ASSERT_EQ(err.size(), 3u) << result.err;
    EXPECT_EQ(err[0], "molframe-batch: full/summary.tsv: cannot write: File too large");
    EXPECT_TRUE(err[1].starts_with("molframe-batch: 12 files, 12 rows: ")) << err[1];
    EXPECT_EQ(err[2], "exit status 1");
    EXPECT_FALSE(dir.exists("full/summary.tsv"));

    std::vector<std::string> whole;
    for (const fs::path& report : fs::directory_iterator(dir.path() / "whole/results")) {
        if (report.extension() != ".dat") continue;
        const std::string stem = report.stem().string();
        const std::string dat = "results/" + stem + ".dat";
        const std::string xyz = "results/" + stem + ".xyz";
        if (dir.read("whole/" + dat).size() > limit || dir.read("whole/" + xyz).size() > limit) {
            const std::vector<std::string> lines = linesOf(result.out);
            EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
                // The diagnostic as the last column: the note, empty in every row, is not shown.
                return line.find(" write-failed ") != std::string::npos &&
                       line.ends_with("  full/" + dat + ": cannot write: File too large");
            })) << stem;
            continue;
        }
        EXPECT_EQ(dir.read("full/" + dat), dir.read("whole/" + dat));
        EXPECT_EQ(dir.read("full/" + xyz), dir.read("whole/" + xyz));
        whole.push_back(stem);
    }
    EXPECT_EQ(whole.size(), 6u);  // three structures twice
    EXPECT_EQ(outputNames(dir.path() / "full"), resultNames(whole, false));
}

/// The files under a folder, records included, by their path in it, with their texts.
std::map<std::string, std::string> filesUnder(const fs::path& folder) {
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        if (entry.is_regular_file()) {
            files[fs::relative(entry.path(), folder).string()] =
                molframe::test::readFile(entry.path());
        }
    }
    return files;
}

/// The inode of a file: a result written again is a new file renamed over the old one.
ino_t inodeOf(const fs::path& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 ? status.st_ino : 0;
}

/// Copies corpus structures into <dir>/in under their own names; their paths relative to dir.
std::vector<std::string> copiesIn(const Scratch& dir, const std::vector<std::string>& names) {
    fs::create_directories(dir.path() / "in");
    std::vector<std::string> inputs;
    for (const std::string& name : names) {
        fs::copy_file(corpus(name), dir.path() / "in" / name, fs::copy_options::overwrite_existing);
        inputs.push_back("in/" + name);
    }
    return inputs;
}

// A network row and a disordered molecule row (cod-9008434: a framework, and a water oxygen
// sharing its site with potassium) are recorded as any other: resumed, the file is not run
// again and its results stay as they were.
TEST(BatchResumeTest, NetworkAndDisorderedRowsAreCurrentWhenResumed) {
    Scratch dir;
    const std::vector<std::string> inputs = copiesIn(dir, {"cod-9008434.cif"});
    const std::vector<std::string> args = {"--molecules", "-o", "out", inputs[0]};
    const ProcessResult first = molframe::test::runProgram(batch, args, dir.path());
    EXPECT_EQ(first.status, 0);
    const std::string summary = dir.read("out/summary.tsv");
    const std::vector<TsvRow> rows = summaryRows(summary);
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].status, "network");
    EXPECT_EQ(rows[2].status, "disordered");
    const ino_t results = inodeOf(dir.path() / "out/results/cod-9008434-m2.dat");

    std::vector<std::string> resumed = {"--resume"};
    resumed.insert(resumed.end(), args.begin(), args.end());
    const ProcessResult again = molframe::test::runProgram(batch, resumed, dir.path());
    EXPECT_EQ(again.status, 0);
    EXPECT_EQ(again.out, first.out);
    EXPECT_EQ(dir.read("out/summary.tsv"), summary);
    EXPECT_EQ(inodeOf(dir.path() / "out/results/cod-9008434-m2.dat"), results);
}

// A batch stopped by SIGTERM halfway and resumed ends with the summary, results and records of
// one run without a stop; what was done before the stop is not done again.
TEST(BatchResumeTest, ResumeAfterAStopGivesWhatOneUninterruptedRunGives) {
    const std::vector<std::string> names = molframe::test::corpusStructureNames();
    const std::vector<std::string> before = {names[0], names[1], names[2], names[3]};
    const std::vector<std::string> after = {names[4], names[5], names[6], names[7], names[8]};
    Scratch stopped;
    std::vector<std::string> inputs = copiesIn(stopped, before);
    SlowStructure slow(stopped.path() / "in/slow.cif");
    inputs.push_back("in/slow.cif");
    for (const std::string& input : copiesIn(stopped, after)) inputs.push_back(input);
    std::vector<std::string> args = {"--molecules", "-j", "1", "-o", "out"};
    args.insert(args.end(), inputs.begin(), inputs.end());
    {
        BackgroundProgram run(batch, args, stopped.path());
        const pid_t worker = onlyWorkerOf(run.pid());
        ASSERT_GT(worker, 0);
        ASSERT_TRUE(SlowStructure::awaitWorkerOnIt(worker));
        ::kill(run.pid(), SIGTERM);
        EXPECT_EQ(run.wait().status, 143);
    }
    // Results of the structures done before the stop, by their inodes.
    std::map<std::string, ino_t> done;
    for (const TsvRow& row : summaryRows(stopped.read("out/summary.tsv"))) {
        if (row.status == "ok")
            done[row.results] = inodeOf(stopped.path() / "out/results" / (row.results + ".dat"));
    }
    ASSERT_FALSE(done.empty());
    // The slow structure is replaced before the batch goes on; one run without a stop has the
    // same inputs.
    fs::copy_file(corpus(names[9]), stopped.path() / "in/slow.cif",
                  fs::copy_options::overwrite_existing);
    args[2] = "2";
    std::vector<std::string> resumed = {"--resume"};
    resumed.insert(resumed.end(), args.begin(), args.end());
    const ProcessResult again = molframe::test::runProgram(batch, resumed, stopped.path());

    Scratch whole;
    copiesIn(whole, before);
    copiesIn(whole, after);
    fs::copy_file(corpus(names[9]), whole.path() / "in/slow.cif");
    const ProcessResult once = molframe::test::runProgram(batch, args, whole.path());

    EXPECT_EQ(again.status, once.status);
    EXPECT_EQ(again.out, once.out);
    EXPECT_EQ(again.err,
              "molframe-batch: resumed: 4 reused, 6 run again: 6 without a record\n" + once.err);
    EXPECT_EQ(stopped.read("out/summary.tsv"), whole.read("out/summary.tsv"));
    EXPECT_EQ(filesUnder(stopped.path() / "out"), filesUnder(whole.path() / "out"));
    for (const auto& [results, inode] : done) {
        EXPECT_EQ(inodeOf(stopped.path() / "out/results" / (results + ".dat")), inode) << results;
    }
}

struct ResumeCase {
    const char* name;
    std::function<void(const Scratch&)> change;  ///< what changes between the two batches
    std::vector<std::string> options;            ///< of the second batch, beside --resume
    std::vector<std::string> rerun;              ///< the structures that run again
    std::string closing;  ///< the line that says what was reused and why the others ran
};

void PrintTo(const ResumeCase& row, std::ostream* out) {
    *out << row.name;
}

/// The text of a file with the first `from` replaced by `to`.
void replaceIn(const fs::path& path, const std::string& from, const std::string& to) {
    std::string text = molframe::test::readFile(path);
    const std::size_t at = text.find(from);
    ASSERT_NE(at, std::string::npos) << path << ": " << from;
    molframe::test::writeFile(path, text.replace(at, from.size(), to));
}

class BatchResumeCaseTest : public ::testing::TestWithParam<ResumeCase> {};

// A structure runs again when its input, an option or molframe's version is not what its
// results were made from, or when a result or its record is cut; the others are taken as they
// are, and the summary is that of a batch run from scratch on what there is now.
TEST_P(BatchResumeCaseTest, RunsAgainWhatIsNotCurrent) {
    const std::vector<std::string> names = {"cod-2016949.cif", "cod-1000049.cif",
                                            "cod-2013551.cif"};
    const std::vector<std::string> stems = {"cod-2016949", "cod-1000049", "cod-2013551"};
    Scratch dir;
    const std::vector<std::string> inputs = copiesIn(dir, names);
    dir.write("kesp.dat", "\n3 0\n");
    std::vector<std::string> first = {"--asymmetric-unit", "-j", "2", "-o", "out"};
    first.insert(first.end(), inputs.begin(), inputs.end());
    ASSERT_EQ(molframe::test::runProgram(batch, first, dir.path()).status, 0);
    std::map<std::string, ino_t> inodes;
    for (const std::string& stem : stems)
        inodes[stem] = inodeOf(dir.path() / "out/results" / (stem + ".dat"));

    GetParam().change(dir);
    std::vector<std::string> second = {"--resume", "--progress"};
    second.insert(second.end(), GetParam().options.begin(), GetParam().options.end());
    second.insert(second.end(), first.begin(), first.end());
    const ProcessResult resumed = molframe::test::runProgram(batch, second, dir.path());
    EXPECT_EQ(resumed.status, 0) << resumed.err;
    const std::size_t reused = stems.size() - GetParam().rerun.size();
    EXPECT_NE(resumed.err.find("3 of 3 done, 0 failed" +
                               (reused > 0 ? ", " + std::to_string(reused) + " reused" : "")),
              std::string::npos)
        << resumed.err;
    EXPECT_NE(resumed.err.find("\nmolframe-batch: resumed: " + GetParam().closing + "\n"),
              std::string::npos)
        << resumed.err;
    for (const std::string& stem : stems) {
        const bool rerun = std::find(GetParam().rerun.begin(), GetParam().rerun.end(), stem) !=
                           GetParam().rerun.end();
        EXPECT_EQ(inodeOf(dir.path() / "out/results" / (stem + ".dat")) != inodes[stem], rerun)
            << stem;
    }
    // The same as a batch from scratch on the inputs as they are now.
    Scratch fresh;
    copiesIn(fresh, names);
    for (const std::string& input : inputs)
        fs::copy_file(dir.path() / input, fresh.path() / input,
                      fs::copy_options::overwrite_existing);
    fresh.write("kesp.dat", dir.read("kesp.dat"));
    std::vector<std::string> scratch(second.begin() + 2, second.end());
    const ProcessResult once = molframe::test::runProgram(batch, scratch, fresh.path());
    EXPECT_EQ(dir.read("out/summary.tsv"), fresh.read("out/summary.tsv"));
    EXPECT_EQ(once.status, 0);
    // Records included: the one of another build is made again by this one.
    EXPECT_EQ(filesUnder(dir.path() / "out"), filesUnder(fresh.path() / "out"));
}

INSTANTIATE_TEST_SUITE_P(
    Changes, BatchResumeCaseTest,
    ::testing::Values(
        ResumeCase{"NothingChanged", [](const Scratch&) {}, {}, {}, "all 3 reused"},
        ResumeCase{"AnInputChanged",
                   [](const Scratch& dir) {
                       replaceIn(dir.path() / "in/cod-1000049.cif", "data_", "# changed\ndata_");
                   },
                   {},
                   {"cod-1000049"},
                   "2 reused, 1 run again: 1 with a changed input"},
        ResumeCase{"ASelectionGiven",
                   [](const Scratch&) {},
                   {"--kesp", "kesp.dat"},
                   {"cod-2016949", "cod-1000049", "cod-2013551"},
                   "none reused, 3 run again: 3 with other options"},
        // The build that made a record stands in its key: another build's is run again, as
        // after an upgrade.
        ResumeCase{"AnotherBuild",
                   [](const Scratch& dir) {
                       replaceIn(dir.path() / "out/.records/cod-2013551", "\nbuild ", "\nbuild 0");
                   },
                   {},
                   {"cod-2013551"},
                   "2 reused, 1 run again: 1 of another build"},
        ResumeCase{"AResultCut",
                   [](const Scratch& dir) {
                       const fs::path xyz = dir.path() / "out/results/cod-2016949.xyz";
                       fs::resize_file(xyz, fs::file_size(xyz) / 2);
                   },
                   {},
                   {"cod-2016949"},
                   "2 reused, 1 run again: 1 whose record did not check out"},
        ResumeCase{"ARecordCut",
                   [](const Scratch& dir) {
                       const fs::path record = dir.path() / "out/.records/cod-1000049";
                       fs::resize_file(record, fs::file_size(record) - 3);
                   },
                   {},
                   {"cod-1000049"},
                   "2 reused, 1 run again: 1 whose record did not check out"},
        ResumeCase{"ARecordGone",
                   [](const Scratch& dir) { fs::remove(dir.path() / "out/.records/cod-1000049"); },
                   {},
                   {"cod-1000049"},
                   "2 reused, 1 run again: 1 without a record"}),
    [](const auto& info) { return std::string(info.param.name); });

/// What a program wrote to a pseudo-terminal as its standard error (its standard output to
/// /dev/null), and its exit status.
ProcessResult runOnTerminal(const std::string& program, const std::vector<std::string>& args,
                            const fs::path& folder) {
    int terminal = -1;
    const pid_t pid = ::forkpty(&terminal, nullptr, nullptr, nullptr);
    if (pid == 0) {
        const int devNull = ::open("/dev/null", O_WRONLY);
        ::dup2(devNull, STDOUT_FILENO);
        if (::chdir(folder.c_str()) != 0) ::_exit(126);
        std::vector<char*> argv = {const_cast<char*>(program.c_str())};
        for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        ::execv(program.c_str(), argv.data());
        ::_exit(127);
    }
    ProcessResult result;
    if (pid < 0) return result;
    char buffer[4096];
    while (true) {
        const ssize_t got = ::read(terminal, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;  // EIO once the program and its terminal are gone
        result.err.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(terminal);
    int status = 0;
    ::waitpid(pid, &status, 0);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

// The progress line is drawn on a terminal without being asked for, and never on a pipe unless
// --progress asks for it: then as lines of their own, with no return to redraw.
TEST(BatchProgressTest, ShownOnATerminalAndOnAPipeOnlyWhenAskedFor) {
    Scratch dir;
    const std::vector<std::string> args = {"-j",
                                           "2",
                                           "-o",
                                           "out",
                                           corpus("cod-2016949.cif"),
                                           corpus("cod-1000049.cif"),
                                           corpus("cod-2013551.cif")};
    const ProcessResult terminal = runOnTerminal(batch, args, dir.path());
    EXPECT_EQ(terminal.status, 0);
    EXPECT_NE(terminal.err.find("\rmolframe-batch: 3 of 3 done, 0 failed, "), std::string::npos)
        << terminal.err;
    EXPECT_NE(terminal.err.find(" per s, 0 s left"), std::string::npos) << terminal.err;

    const ProcessResult pipe = molframe::test::runProgram(batch, args, dir.path());
    EXPECT_EQ(pipe.status, 0);
    const std::string closing = "molframe-batch: 3 files, 4 rows: 1 ok, 3 networks\n";
    EXPECT_EQ(pipe.err, closing);

    std::vector<std::string> asked = {"--progress"};
    asked.insert(asked.end(), args.begin(), args.end());
    const ProcessResult log = molframe::test::runProgram(batch, asked, dir.path());
    EXPECT_EQ(log.status, 0);
    EXPECT_TRUE(log.err.starts_with("molframe-batch: 3 of 3 done, 0 failed, ")) << log.err;
    EXPECT_TRUE(log.err.ends_with(" per s, 0 s left\n" + closing)) << log.err;
    EXPECT_EQ(log.err.find('\r'), std::string::npos);
}

bool isNumber(const std::string& text) {
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

// --merge: three batches' summaries as one, with one heading, each row whole; VL, VS and VV
// numbers in every row that went through, empty in the others, as pandas reads as numbers.
TEST(BatchMergeTest, ThreeSummariesBecomeOneWithOneHeading) {
    Scratch dir;
    dir.write("broken.cif", "data_b\n");
    const std::vector<std::vector<std::string>> batches = {
        {"--asymmetric-unit", corpus("cod-2016949.cif"), "broken.cif"},
        {"--molecules", corpus("cod-1000006.cif")},
        {"--asymmetric-unit", corpus("cod-1000049.cif"), corpus("cod-2013551.cif")}};
    std::vector<std::string> merge = {"--merge", "all.tsv"};
    std::string rowsOfAll;
    for (std::size_t k = 0; k < batches.size(); ++k) {
        const std::string out = "out-" + std::to_string(k + 1);
        std::vector<std::string> args = {"-o", out};
        args.insert(args.end(), batches[k].begin(), batches[k].end());
        molframe::test::runProgram(batch, args, dir.path());
        const std::string summary = dir.read(out + "/summary.tsv");
        rowsOfAll += summary.substr(summary.find('\n') + 1);
        merge.push_back(out + "/summary.tsv");
    }
    const ProcessResult merged = molframe::test::runProgram(batch, merge, dir.path());
    EXPECT_EQ(merged.status, 0) << merged.err;
    EXPECT_EQ(merged.err, "");
    const std::string all = dir.read("all.tsv");
    EXPECT_EQ(all, summaryHeading + "\n" + rowsOfAll);
    const std::vector<TsvRow> rows = summaryRows(all);
    ASSERT_EQ(rows.size(), 6u);
    for (const TsvRow& row : rows) {
        for (const std::string& extent : {row.vl, row.vs, row.vv}) {
            EXPECT_TRUE(row.status == "ok" ? isNumber(extent) : extent.empty()) << row.file;
        }
    }
    const ProcessResult toOutput = molframe::test::runProgram(
        batch, {"--merge", "-", "out-1/summary.tsv", "out-3/summary.tsv"}, dir.path());
    EXPECT_EQ(toOutput.status, 0);
    EXPECT_EQ(linesOf(toOutput.out).size(), 5u);

    // What is no summary, and a merge that would replace one of its summaries, write nothing.
    const std::pair<std::vector<std::string>, std::string> refused[] = {
        {{"--merge", "bad.tsv", "out-1/summary.tsv", "broken.cif"},
         "molframe-batch: broken.cif: not a summary of molframe-batch (its first line names "
         "the column \"data_b\", which it does not have)\n"},
        {{"--merge", "out-2/summary.tsv", "out-1/summary.tsv", "out-2/summary.tsv"},
         "molframe-batch: out-2/summary.tsv: is an input; not replaced\n"},
        {{"--merge", "bad.tsv", "none.tsv"},
         "molframe-batch: none.tsv: cannot read: No such file or directory\n"},
    };
    const std::string second = dir.read("out-2/summary.tsv");
    for (const auto& [args, message] : refused) {
        const ProcessResult result = molframe::test::runProgram(batch, args, dir.path());
        EXPECT_EQ(result.status, 2);
        EXPECT_EQ(result.err, message);
    }
    EXPECT_FALSE(dir.exists("bad.tsv"));
    EXPECT_EQ(dir.read("out-2/summary.tsv"), second);
}

}  // namespace
}  // namespace molframe
