// molframe-import run as a program: where it writes, what it says, and that a failure writes
// nothing.
#include "import/import_command.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <vector>

#include "import/molecule_import.hpp"
#include "support/cif_text.hpp"
#include "support/scratch.hpp"

namespace molframe {
namespace {

namespace fs = std::filesystem;
using molframe::test::namesIn;
using molframe::test::ProcessResult;
using molframe::test::Scratch;

// The built molframe-import program. Each test here runs it as a separate process and checks only
// its exit status, its two output streams and the files it leaves.
const std::string importer = std::string(MOLFRAME_BINARY_DIR) + "/molframe-import";

// Runs the importer with the scratch folder as its working folder. Relative paths such as
// "in.cif", "run/x.cif" or "pipe" are therefore resolved inside that folder, and the expected
// messages quote them exactly as given.
ProcessResult runImporter(const Scratch& dir, const std::vector<std::string>& args) {
    return molframe::test::runProgram(importer, args, dir.path());
}

// The corpus path as a string, so that it can be passed as an argument and also spliced into
// expected messages, which repeat the input path as it was given.
std::string corpus(const std::string& name) {
    return molframe::test::corpusPath(name).string();
}

/// The silicon cell, the same in the input and the output.
const molframe::test::CellTexts silicon{"5.4307(1)", "5.4307(1)", "5.4307(1)", "90", "90", "90"};

/// A small public file with CRLF line ends and no disorder columns.
const std::string smallCif = molframe::test::withCarriageReturns(
    "data_small\n" + molframe::test::cellLines(silicon) + molframe::test::atomSiteColumns() +
    "Si1 Si 0 0 0\nSi2 Si 0.25 0.25 0.25\n");

/// What molframe-import writes for smallCif.
const std::string smallAtCif = "data_small\n" + molframe::test::alignedCellLines(silicon) +
                               molframe::test::atomSiteHeader() +
                               "Si1 Si 0 0 0 . .\n"
                               "Si2 Si 0.25 0.25 0.25 . .\n"
                               "loop_\n_atom_type_symbol\nSi\n";

/// One site without a type symbol: an atom-site loop the importer reads.
const std::string sitesWithoutTypes =
    molframe::test::labelAndCoordinateColumns() + "O1 0.1 0.2 0.3\n";

// With only an input, the importer writes at.cif into the working folder and prints nothing.
// Comparing with smallAtCif checks that the CRLF line ends are gone, the cell lines are aligned,
// two "." columns are added to each row and a type-symbol loop is appended. The folder listing
// shows that no kesp.dat is written without --kesp.
TEST(ImportCommandTest, WritesAtCifInTheWorkingFolderByDefault) {
    Scratch dir;
    dir.write("in.cif", smallCif);
    const ProcessResult result = runImporter(dir, {"in.cif"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(dir.read("at.cif"), smallAtCif);
    EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"at.cif", "in.cif"}));
}

// kesp.dat is written into the folder of the -o file, not the working folder. Its content "\n2
// 0\n" is one blank record, then the count of the two sites and 0.
TEST(ImportCommandTest, KespAllGoesBesideTheOutput) {
    Scratch dir;
    dir.write("in.cif", smallCif);
    fs::create_directory(dir.path() / "run");
    const ProcessResult result = runImporter(dir, {"--kesp", "all", "in.cif", "-o", "run/x.cif"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(dir.read("run/x.cif"), smallAtCif);
    EXPECT_EQ(dir.read("run/kesp.dat"), "\n2 0\n");
    EXPECT_EQ(namesIn(dir.path() / "run"), (std::vector<std::string>{"kesp.dat", "x.cif"}));
}

// With "-o -" the structure goes to standard output. kesp.dat is still written, into the working
// folder, and the options are accepted in any order around the input.
TEST(ImportCommandTest, DashWritesToStandardOutput) {
    Scratch dir;
    dir.write("in.cif", smallCif);
    const ProcessResult result = runImporter(dir, {"-o", "-", "--kesp", "all", "in.cif"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, smallAtCif);
    EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"in.cif", "kesp.dat"}));
}

// Notes do not fail the run: each is one line on standard error, prefixed by the program name, the
// input path as given and "note: ". The capacity note appears because all 385 sites are written.
TEST(ImportCommandTest, NotesGoToStandardErrorAndTheRunSucceeds) {
    Scratch dir;
    const ProcessResult result =
        runImporter(dir, {"--kesp", "all", corpus("cod-9014915.cif"), "-o", "at.cif"});
    EXPECT_EQ(result.status, 0);
    const std::string prefix = "molframe-import: " + corpus("cod-9014915.cif") + ": note: ";
    EXPECT_EQ(result.err,
              prefix + "385 of 385 sites without _atom_site_type_symbol: taken from the label\n" +
                  prefix + "6 sites of symbol Wat read as O (water oxygen)\n" + prefix +
                  "385 sites written; molframe reads the first 300\n");
    // The line count is the data line, six cell lines, the eight lines of the atom-site header,
    // one row per site (385), "loop_" and "_atom_type_symbol", then one line per distinct symbol.
    // If Wat were kept as a symbol, the count and the " Wa " search would both fail.
    const std::string atCif = dir.read("at.cif");
    // The water oxygens are O: eight distinct type symbols
    EXPECT_EQ(std::count(atCif.begin(), atCif.end(), '\n'), 1 + 6 + 8 + 385 + 2 + 8);
    EXPECT_EQ(atCif.find(" Wa "), std::string::npos);
    // The selection range stops at the 300 atoms molframe reads, not at 385. The file also opens
    // with four blank records, where the two-site file had one.
    EXPECT_EQ(dir.read("kesp.dat"), "\n\n\n\n300 0\n");
}

TEST(ImportCommandTest, TwoDataBlocksOfARealFile) {
    // cod-1000000: a global block without a cell, then the structure; CRLF line ends.
    Scratch dir;
    // Without --block, the importer passes over the global block, which has no cell, and writes
    // the structure block. It also drops the file's carriage returns.
    ProcessResult result = runImporter(dir, {corpus("cod-1000000.cif")});
    EXPECT_EQ(result.status, 0) << result.err;
    const std::string atCif = dir.read("at.cif");
    EXPECT_EQ(atCif.substr(0, atCif.find('\n')), "data_C5H17AlN2O8P2");
    EXPECT_EQ(atCif.find('\r'), std::string::npos);

    // The block named in lower case selects the same block whose data line is mixed case, and the
    // standard-output text equals the at.cif written by default.
    result = runImporter(dir, {"--block", "c5h17aln2o8p2", corpus("cod-1000000.cif"), "-o", "-"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, atCif);
}

/// A 10 A cube in P -1 holding half of O=C-C=O on the inversion centre at 1/2,1/2,1/2, and
/// a water; charges on the type symbols.
const std::string halfAndWater =
    "data_hw\n" + molframe::test::cellLines({"10.0", "10.0", "10.0", "90", "90", "90"}) +
    "loop_\n_space_group_symop_operation_xyz\n'x, y, z'\n'-x, -y, -z'\n" +
    molframe::test::atomSiteColumns() +
    "O9 O2- 0.2 0.2 0.2\nH91 H1+ 0.296 0.2 0.2\nH92 H1+ 0.176 0.293 0.2\n"
    "C1 C 0.5750(3) 0.5 0.5\nO1 O2- 0.695 0.5 0.5\n";

/// The at.cif of a molecule of halfAndWater: the block name, then the rows.
std::string moleculeFile(const std::string& block, const std::string& rows,
                         const std::string& types) {
    // The expected at.cif of one molecule: its block name, the aligned cell, the atom-site header,
    // the rows with their two "." columns, then the type loop listing `types`.
    return "data_" + block + "\n" +
           molframe::test::alignedCellLines({"10.0", "10.0", "10.0", "90", "90", "90"}) +
           molframe::test::atomSiteHeader() + rows + "loop_\n_atom_type_symbol\n" + types;
}

/// The whole molecule on the inversion centre: twice the two sites of the file.
const std::string wholeMolecule = moleculeFile("hw_molecule_1",
                                               "C1 C 0.5750(3) 0.5 0.5 . .\n"
                                               "O1 O 0.695 0.5 0.5 . .\n"
                                               "C1 C 0.42500 0.50000 0.50000 . .\n"
                                               "O1 O 0.30500 0.50000 0.50000 . .\n",
                                               "C\nO\n");

// Molecule 2 of halfAndWater is the three-atom water, so it is ranked after the four-atom
// molecule. Its charged type symbols are written as element symbols.
const std::string water = moleculeFile("hw_molecule_2",
                                       "O9 O 0.2 0.2 0.2 . .\n"
                                       "H91 H 0.296 0.2 0.2 . .\n"
                                       "H92 H 0.176 0.293 0.2 . .\n",
                                       "O\nH\n");

// The one note halfAndWater gives whenever type symbols are not kept. Several expected messages
// below begin with it.
const std::string typeNote =
    "molframe-import: hw.cif: note: type symbols written as element symbols: O2- as O, H1+ as H\n";

// The molecule on the inversion centre is its two sites plus their images under -x,-y,-z moved
// back by a lattice translation: 1 - 0.575 = 0.425 and 1 - 0.695 = 0.305. The images are written
// to five decimals, while the file's own sites keep their text, "(3)" included. With four atoms it
// outranks the water, and kesp.dat selects "4 0".
TEST(ImportMoleculeTest, LargestIsTheWholeMoleculeOnTheInversionCentre) {
    Scratch dir;
    dir.write("hw.cif", halfAndWater);
    const ProcessResult result =
        runImporter(dir, {"--molecule", "largest", "--kesp", "all", "hw.cif"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, typeNote);
    EXPECT_EQ(dir.read("at.cif"), wholeMolecule);
    EXPECT_EQ(dir.read("kesp.dat"), "\n4 0\n");
}

// Molecule numbers count from 1 in the same largest-first order, so 2 is the water and 1 is what
// "largest" wrote.
TEST(ImportMoleculeTest, ANumberPicksOneLargestFirst) {
    Scratch dir;
    dir.write("hw.cif", halfAndWater);
    ProcessResult result = runImporter(dir, {"--molecule", "2", "hw.cif", "-o", "-"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, water);
    result = runImporter(dir, {"--molecule", "1", "hw.cif", "-o", "-"});
    EXPECT_EQ(result.out, wholeMolecule);
}

// --molecule all writes no at.cif of its own. It writes one folder m1, m2, … per molecule beside
// the -o file, each holding that molecule's at.cif and kesp.dat, plus a ".molframe-molecules"
// entry.
TEST(ImportMoleculeTest, AllWritesOneFolderPerMoleculeBesideTheOutput) {
    Scratch dir;
    dir.write("hw.cif", halfAndWater);
    fs::create_directory(dir.path() / "run");
    const ProcessResult result =
        runImporter(dir, {"--molecule", "all", "--kesp", "all", "hw.cif", "-o", "run/at.cif"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(namesIn(dir.path() / "run"),
              (std::vector<std::string>{".molframe-molecules", "m1", "m2"}));
    EXPECT_EQ(dir.read("run/m1/at.cif"), wholeMolecule);
    EXPECT_EQ(dir.read("run/m1/kesp.dat"), "\n4 0\n");
    EXPECT_EQ(dir.read("run/m2/at.cif"), water);
    EXPECT_EQ(dir.read("run/m2/kesp.dat"), "\n3 0\n");
}

// A later --molecule all to the same output with fewer molecules removes the folders of the
// earlier one beyond them (with what molframe wrote there), and only those it recorded; a
// folder that holds anything else is named and nothing is written.
TEST(ImportMoleculeTest, AllRemovesTheFoldersOfAnEarlierImportBeyondItsMolecules) {
    // smallCif has no symmetry operations, so every import of it prints this note first. This
    // holds even when the import is then refused.
    const std::string latticeNote =
        "molframe-import: small.cif: note: no symmetry operations and no known space group: "
        "lattice translations only\n";
    // The same scenario is run twice: once where m2 holds only the importer's and molframe's
    // files, and once where it also holds a file of the user's.
    for (const bool otherFile : {false, true}) {
        Scratch dir;
        dir.write("hw.cif", halfAndWater);
        dir.write("small.cif", smallCif);
        // m3 is created by hand, so the importer did not record it. It must survive even though
        // the later import also has fewer than three molecules.
        fs::create_directories(dir.path() / "run/m3");  // the user's own, not the importer's
        ASSERT_EQ(
            runImporter(dir, {"--molecule", "all", "--kesp", "all", "hw.cif", "-o", "run/at.cif"})
                .status,
            0);
        dir.write("run/m2/at.dat", "a report of molframe\n");
        dir.write("run/m2/mc.xyz", "  3\n\n");
        if (otherFile) dir.write("run/m2/notes.txt", "mine\n");
        // small.cif gives a single molecule, so the earlier m2 is now beyond the molecules
        // written.
        const ProcessResult result =
            runImporter(dir, {"--molecule", "all", "small.cif", "-o", "run/at.cif"});
        // A folder that holds a file the importer does not account for stops the whole import with
        // status 2. It is checked before anything is written, so m1 still holds the earlier
        // water-and-molecule result and m2 keeps all five files.
        if (otherFile) {
            EXPECT_EQ(result.status, 2);
            EXPECT_EQ(result.err,
                      latticeNote +
                          "molframe-import: the molecule folders run/m2 of an earlier import to "
                          "run/at.cif hold other files; not replaced (remove them, or write "
                          "elsewhere)\n");
            EXPECT_EQ(dir.read("run/m1/at.cif"), wholeMolecule);
            EXPECT_EQ(
                namesIn(dir.path() / "run/m2"),
                (std::vector<std::string>{"at.cif", "at.dat", "kesp.dat", "mc.xyz", "notes.txt"}));
            continue;
        }
        // Without the extra file, m2 is removed together with molframe's outputs and a note says
        // so. m3 stays, and m1 is rewritten with only at.cif and kesp.dat, since --kesp all is
        // given.
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.err,
                  latticeNote +
                      "molframe-import: small.cif: note: run/m2 of an earlier import removed: the "
                      "structure has fewer molecules now\n");
        EXPECT_EQ(namesIn(dir.path() / "run"),
                  (std::vector<std::string>{".molframe-molecules", "m1", "m3"}));
        EXPECT_EQ(namesIn(dir.path() / "run/m1"), (std::vector<std::string>{"at.cif", "kesp.dat"}));
    }
}

// A water in the pore of a framework (Si and O along each edge of a small cell), and a
// molecule whose C2 has two positions of half occupancy and no disorder group: the molecules
// are written, the network is named, and the molecule holding both positions is warned of.
TEST(ImportMoleculeTest, AllNamesTheNetworksAndWarnsOfAlternatives) {
    // An explicit identity-only symmetry loop, so these structures get no lattice-translation
    // note.
    const std::string p1Loop = "loop_\n_space_group_symop_operation_xyz\nx,y,z\n";
    Scratch dir;
    // In the 3.2 Å cube, each O sits 1.6 Å from the corner Si and from its translate along one
    // axis. Si and O thus join along all three directions: a framework, which is noted but not
    // written. O9 at the body centre is the one discrete molecule, m1.
    dir.write("pore.cif", "data_pore\n" +
                              molframe::test::cellLines({"3.2", "3.2", "3.2", "90", "90", "90"}) +
                              p1Loop + molframe::test::atomSiteColumns() +
                              "Si1 Si 0 0 0\nO1 O 0.5 0 0\nO2 O 0 0.5 0\nO3 O 0 0 0.5\n"
                              "O9 O 0.5 0.5 0.5\n");
    // C2 and C2A differ by 0.005 and 0.03 in fractions of 10 Å, so they are sqrt(0.05² + 0.3²) =
    // 0.30 Å apart. Their occupancies 1 + 0.5 + 0.5 give the formula C2, while three sites are
    // counted as atoms.
    dir.write("half.cif", "data_half\n" +
                              molframe::test::cellLines({"10", "10", "10", "90", "90", "90"}) +
                              p1Loop + molframe::test::atomSiteColumns() +
                              "_atom_site_occupancy\nC1 C 0.1 0.1 0.1 1\n"
                              "C2 C 0.25 0.1 0.1 0.5\nC2A C 0.255 0.13 0.1 0.5\n");
    ProcessResult result = runImporter(dir, {"--molecule", "all", "pore.cif"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err,
              "molframe-import: pore.cif: note: extended network O3 Si, a framework: the atoms "
              "bonded to Si1 reach their own lattice translates along 3 independent directions; "
              "not written\n");
    EXPECT_NE(dir.read("m1/at.cif").find("O9 O 0.5 0.5 0.5"), std::string::npos);

    // The warning for the close pair carries status 0. The molecule is still written with both
    // positions, as the next check shows.
    result = runImporter(dir, {"--molecule", "1", "half.cif", "-o", "-"});
    EXPECT_EQ(result.status, 0) << result.err;
    EXPECT_EQ(result.err,
              "molframe-import: half.cif: warning: molecule 1: disordered: C2 and C2A are 0.30 A "
              "apart, closer than 0.6 times the sum of their covalent radii (0.88 A); "
              "occupancy-weighted formula C2, atoms C3\n");
    EXPECT_NE(result.out.find("C2A C 0.255 0.13 0.1"), std::string::npos);
}
// With --keep-type-symbols there is no type note. The charged symbols stay in both the rows and
// the type loop.
TEST(ImportMoleculeTest, KeepTypeSymbolsKeepsTheTextOfTheFile) {
    Scratch dir;
    dir.write("hw.cif", halfAndWater);
    const ProcessResult result =
        runImporter(dir, {"--keep-type-symbols", "--molecule", "2", "hw.cif", "-o", "-"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(result.out, moleculeFile("hw_molecule_2",
                                       "O9 O2- 0.2 0.2 0.2 . .\n"
                                       "H91 H1+ 0.296 0.2 0.2 . .\n"
                                       "H92 H1+ 0.176 0.293 0.2 . .\n",
                                       "O2-\nH1+\n"));
}

// Without --molecule the asymmetric unit is written as read: block name unchanged, sites in file
// order, no symmetry images. The type loop has one entry per element symbol.
TEST(ImportMoleculeTest, WithoutMoleculeTheAsymmetricUnitWithElementSymbols) {
    Scratch dir;
    dir.write("hw.cif", halfAndWater);
    const ProcessResult result = runImporter(dir, {"hw.cif", "-o", "-"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.err, typeNote);
    EXPECT_EQ(result.out, moleculeFile("hw",
                                       "O9 O 0.2 0.2 0.2 . .\n"
                                       "H91 H 0.296 0.2 0.2 . .\n"
                                       "H92 H 0.176 0.293 0.2 . .\n"
                                       "C1 C 0.5750(3) 0.5 0.5 . .\n"
                                       "O1 O 0.695 0.5 0.5 . .\n",
                                       "O\nH\nC\n"));
}

/// A chain of `atoms` hydrogen atoms 0.9 A apart along a 300 A edge, one molecule, and a neon
/// atom 7 A away from it, a molecule of its own: atoms + 1 sites.
std::string chainAndNeon(int atoms) {
    // Every site is given explicitly in a cell that holds only the identity operation. The
    // molecules are therefore the chain and the neon atom, as the test below relies on.
    std::string text =
        "data_chain\n" + molframe::test::cellLines({"300", "10", "10", "90", "90", "90"}) +
        "loop_\n_symmetry_equiv_pos_as_xyz\nx,y,z\n" + molframe::test::atomSiteColumns();
    // Steps of 0.003 along 300 Å are 0.9 Å. For 301 atoms the last H is at 0.901, so the gap to
    // the first H's translate at 1.001 is 0.1 × 300 = 30 Å, and the chain stays a discrete
    // molecule. The neon at (150, 0, 0) Å is at least sqrt(5² + 5²) ≈ 7 Å from any H.
    for (int i = 0; i < atoms; ++i) {
        text +=
            "H" + std::to_string(i + 1) + " H " + coordinateText(0.001 + i * 0.003) + " 0.5 0.5\n";
    }
    return text + "Ne1 Ne 0.5 0 0\n";
}

// The note that molframe reads the first 300 atom rows comes for a file written with more, and
// only for it: not for a structure of more sites whose written molecules are smaller.
TEST(ImportCommandTest, TheNoteOfMolframesCapacityOnlyForAFileOfMoreRows) {
    // The cases cover the three kinds of file written. The asymmetric unit gets a note when chain
    // + 1 exceeds 300 (301 yes, 300 no). A molecule gets a note only when it alone has more than
    // 300 atoms, and molecule 2 is the neon, which gets no note.
    const std::string prefix = "molframe-import: chain.cif: note: ";
    const struct {
        int chain;
        std::vector<std::string> options;
        std::string notes;
    } cases[] = {
        {300, {}, prefix + "301 sites written; molframe reads the first 300\n"},
        {299, {}, ""},
        {300, {"--molecule", "all"}, ""},
        {301,
         {"--molecule", "largest"},
         prefix + "molecule 1: 301 atoms written; molframe reads the first 300\n"},
        {301, {"--molecule", "2"}, ""},
        {301,
         {"--molecule", "all"},
         prefix + "molecule 1: 301 atoms written; molframe reads the first 300\n"},
    };
    for (const auto& c : cases) {
        Scratch dir;
        dir.write("chain.cif", chainAndNeon(c.chain));
        std::vector<std::string> args = c.options;
        args.insert(args.end(), {"chain.cif", "-o", "out/at.cif"});
        // The output folder must exist beforehand, because an -o into a missing folder is refused.
        fs::create_directory(dir.path() / "out");
        const ProcessResult result = runImporter(dir, args);
        EXPECT_EQ(result.status, 0) << c.chain << " " << result.err;
        EXPECT_EQ(result.err, c.notes) << c.chain << " " << args[0];
    }
}

// Devices, FIFOs and open descriptors are refused, never written to or replaced: standard
// output is "-o -".
TEST(ImportOutputTest, DevicesFifosAndDescriptorsAreRefused) {
    Scratch dir;
    dir.write("in.cif", smallCif);
    // A named pipe as a target. If the importer opened it for writing without a reader, it would
    // block.
    ASSERT_EQ(::mkfifo(dir.file("pipe").c_str(), 0600), 0);
    // As /dev/stdout is: a link to the open descriptor, here a regular file.
    fs::create_symlink("/proc/self/fd/1", dir.path() / "stdout");
    // Each target is refused before it is opened. symlink_status does not follow links, so the
    // final check shows that the "stdout" link itself was neither replaced nor turned into a
    // regular file.
    for (const char* target : {"stdout", "/dev/null", "/dev/full", "pipe"}) {
        const fs::file_type kind = fs::symlink_status(fs::path(dir.path()) / target).type();
        const ProcessResult result = runImporter(dir, {"in.cif", "-o", target});
        EXPECT_EQ(result.status, 2) << target;
        EXPECT_EQ(result.err, "molframe-import: " + std::string(target) +
                                  ": cannot write: not a regular file\n");
        EXPECT_EQ(fs::symlink_status(fs::path(dir.path()) / target).type(), kind) << target;
    }
    // No temporary or partial file is left beside the targets.
    EXPECT_EQ(namesIn(dir.path()), (std::vector<std::string>{"in.cif", "pipe", "stdout"}));
}

// A FIFO given as the CIF is refused at once, never waited on.
TEST(ImportOutputTest, AFifoAsInputIsRefused) {
    // The input is a FIFO with no writer. An open for reading would wait forever, so the expected
    // status 2 also shows that the importer returns at once.
    Scratch dir;
    ASSERT_EQ(::mkfifo(dir.file("in.cif").c_str(), 0600), 0);
    const ProcessResult result = runImporter(dir, {"in.cif", "-o", "at.cif"});
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, "molframe-import: in.cif: cannot read: not a regular file\n");
}

// The shell makes the redirection, so the importer's standard output is /dev/full. Every write
// there fails with ENOSPC, and the failure must come back as status 2 with the system's message,
// not as silent success.
TEST(ImportOutputTest, AFailingStandardOutputIsAnError) {
    Scratch dir;
    dir.write("in.cif", smallCif);
    const ProcessResult result = molframe::test::runProgram(
        "/bin/sh", {"-c", "'" + importer + "' in.cif -o - > /dev/full"}, dir.path());
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, "molframe-import: -: cannot write: No space left on device\n");
}

/// One structure with every number in exponent form, and the same in fixed point.
const std::string exponentCif =
    "data_e\n" +
    molframe::test::cellLines({"1.00000e1", "1.25E1", "1.5e+1", "9e1", "1.05e2", "90"}) +
    molframe::test::atomSiteColumns() +
    "C1 C 1.2345e-01 5e-1 2.5E-1\nC2 C 2.5e-1 5.0e-1 2.5e-1\nC3 C 2.5e-1 6.0e-01 2.5e-1\n"
    "O4 O 2.5e-1 6e-1 3.5e-1\n";
// The same values as exponentCif: 1.00000e1 = 10, 1.25E1 = 12.5, 1.5e+1 = 15, 9e1 = 90, 1.05e2 =
// 105 and 1.2345e-01 = 0.12345.
const std::string fixedPointCif =
    "data_e\n" + molframe::test::cellLines({"10", "12.5", "15", "90", "105", "90"}) +
    molframe::test::atomSiteColumns() +
    "C1 C 0.12345 0.5 0.25\nC2 C 0.25 0.5 0.25\nC3 C 0.25 0.6 0.25\nO4 O 0.25 0.6 0.35\n";

// Numbers in exponent form are imported so that molframe reads the values they mean: its
// report is that of the same structure written in fixed point.
TEST(ImportCommandTest, NumbersInExponentFormGiveTheResultsOfFixedPoint) {
    // Each structure is imported into a folder of its own, and molframe is then run there with no
    // warnings.
    Scratch dir;
    dir.write("exponent.cif", exponentCif);
    dir.write("fixed.cif", fixedPointCif);
    for (const std::string name : {"exponent", "fixed"}) {
        fs::create_directory(dir.path() / name);
        const ProcessResult imported =
            runImporter(dir, {"--kesp", "all", name + ".cif", "-o", name + "/at.cif"});
        ASSERT_EQ(imported.status, 0) << imported.err;
        const ProcessResult run = molframe::test::runMolframeIn(dir.path() / name);
        ASSERT_EQ(run.status, 0) << run.err;
        EXPECT_EQ(run.err, "") << name;
    }
    // The comparisons that follow would also pass if both reports were empty, so a non-empty
    // report is required first.
    EXPECT_NE(dir.read("exponent/at.dat"), "");
    EXPECT_EQ(dir.read("exponent/at.dat"), dir.read("fixed/at.dat"));
    EXPECT_EQ(dir.read("exponent/mc.xyz"), dir.read("fixed/mc.xyz"));
}

// One refusal: a case name for listings, the importer's arguments, and the exact standard error
// expected.
struct FailureCase {
    const char* name;
    std::vector<std::string> args;
    std::string message;  ///< the whole of standard error
};

// Names the case by its row name in test listings and failure messages.
void PrintTo(const FailureCase& row, std::ostream* out) {
    *out << row.name;
}

class ImportFailureTest : public ::testing::TestWithParam<FailureCase> {};

// Each failure: one line on standard error, status 2, and the folder exactly as it was.
TEST_P(ImportFailureTest, SaysWhyAndWritesNothing) {
    // Every case gets the same set of files, including an at.cif and a kesp.dat with old content,
    // so that any write or replacement by a failing run shows up.
    Scratch dir;
    dir.write("at.cif", "old structure\n");
    dir.write("kesp.dat", "old selection\n");
    // The loop has two names but three values, and the parser reports this at the loop's own line
    // and column.
    dir.write("broken.cif", "data_b\n_cell_length_a 1\nloop_\n_a\n_b\n1 2 3\n");
    // Two cell lengths but no _cell_length_c. The sites have no type symbols, which the importer
    // accepts.
    dir.write("nocell.cif", "data_n\n_cell_length_a 5\n_cell_length_b 5\n" + sitesWithoutTypes);
    // A cell length but no atom-site loop at all.
    dir.write("nosites.cif", "data_s\n_cell_length_a 5\n");
    dir.write("hw.cif", halfAndWater);
    // Along the 2.6 Å edge, Cl1 is sqrt(1.3² + 1²) ≈ 1.64 Å from Cu1 and from Cu1's translate at x
    // = 1. Cu–Cl thus repeats along a as a chain with no discrete molecule.
    dir.write("chain.cif",
              "data_c\n" + molframe::test::cellLines({"2.6", "10", "10", "90", "90", "90"}) +
                  "loop_\n_symmetry_equiv_pos_as_xyz\nx,y,z\n" + molframe::test::atomSiteColumns() +
                  "Cu1 Cu 0 0 0\nCl1 Cl 0.5 0.1 0\n");
    // Cells refused: values that are not numbers, not positive, angles that leave the cell flat.
    const molframe::test::CellTexts flatCells[] = {
        {"nan", "10", "10", "90", "90", "90"}, {"10", "inf", "10", "90", "90", "90"},
        {"10", "10", "-10", "90", "90", "90"}, {"10", "10", "10", "150", "150", "150"},
        {"10", "10", "10", "90", "90", "180"},
    };
    // The file names carry the index, so flat3.cif is the cell whose three angles are all 150
    // degrees.
    for (std::size_t k = 0; k < std::size(flatCells); ++k) {
        dir.write("flat" + std::to_string(k) + ".cif",
                  "data_f\n" + molframe::test::cellLines(flatCells[k]) +
                      molframe::test::atomSiteColumns() + "C1 C 0.1 0.2 0.3\n");
    }
    // 2.5e7 in fixed point has more digits than the 7 characters molframe reads, so this file is
    // refused rather than written with a cut value.
    dir.write("huge.cif", "data_h\n" +
                              molframe::test::cellLines({"10", "10", "10", "90", "90", "90"}) +
                              molframe::test::atomSiteColumns() + "C1 C 0.1 2.5e7 0.3\n");
    // The listing is taken after all the fixtures are written, so any file the importer adds or
    // removes changes it.
    const std::vector<std::string> before = namesIn(dir.path());

    const ProcessResult result = runImporter(dir, GetParam().args);
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, GetParam().message);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(namesIn(dir.path()), before);
    EXPECT_EQ(dir.read("at.cif"), "old structure\n");
    EXPECT_EQ(dir.read("kesp.dat"), "old selection\n");
}

// The line appended after every argument error, and only after those.
const std::string usageLine =
    "usage: molframe-import [--block NAME] [--kesp all] [--molecule largest|N|all] "
    "[--keep-type-symbols] INPUT.cif [-o OUTPUT]\n";

// Input and structure errors name the path as given. Argument errors add the usage line. In
// noSuchMolecule the type note comes first, so notes are printed before the refusal, and the
// folder check shows that nothing was written.
INSTANTIATE_TEST_SUITE_P(
    Cases, ImportFailureTest,
    ::testing::Values(
        FailureCase{"missingFile",
                    {"--kesp", "all", "none.cif"},
                    "molframe-import: none.cif: cannot read: No such file or directory\n"},
        FailureCase{"folder", {"."}, "molframe-import: .: cannot read: not a regular file\n"},
        FailureCase{"syntaxError",
                    {"--kesp", "all", "broken.cif"},
                    "molframe-import: broken.cif:3:1: Wrong number of values in the loop\n"},
        FailureCase{"syntaxErrorOfARealFile",
                    {corpus("structurefinder-breit_tb13_85.cif")},
                    "molframe-import: " + corpus("structurefinder-breit_tb13_85.cif") +
                        ":55 in data_Breit_TB13_85: _cell_volume has no value\n"},
        FailureCase{"noSuitableBlock",
                    {"--kesp", "all", "nosites.cif"},
                    "molframe-import: nosites.cif: no data block with an atom-site loop of "
                    "_atom_site_fract_x, _y and _z\n"},
        FailureCase{"missingCellLength",
                    {"--kesp", "all", "nocell.cif"},
                    "molframe-import: nocell.cif: data_n: no value for _cell_length_c\n"},
        FailureCase{"notANumberCell",
                    {"flat0.cif"},
                    "molframe-import: flat0.cif: _cell_length_a \"nan\" is not a number: the cell "
                    "is refused\n"},
        FailureCase{"infiniteCell",
                    {"flat1.cif"},
                    "molframe-import: flat1.cif: _cell_length_b \"inf\" is not a number: the cell "
                    "is refused\n"},
        FailureCase{"negativeCell",
                    {"--kesp", "all", "flat2.cif"},
                    "molframe-import: flat2.cif: the cell has no volume, so no molecule can be "
                    "grown\n"},
        FailureCase{"obtuseAnglesCell",
                    {"flat3.cif"},
                    "molframe-import: flat3.cif: the cell has no volume, so no molecule can be "
                    "grown\n"},
        FailureCase{"straightAngleCell",
                    {"flat4.cif"},
                    "molframe-import: flat4.cif: the cell has no volume, so no molecule can be "
                    "grown\n"},
        FailureCase{"straightAngleCellOfMolecules",
                    {"--molecule", "all", "flat4.cif"},
                    "molframe-import: flat4.cif: the cell has no volume, so no molecule can be "
                    "grown\n"},
        FailureCase{"coordinateBeyondSevenCharacters",
                    {"huge.cif"},
                    "molframe-import: huge.cif: data_h: _atom_site_fract_y of C1 \"2.5e7\" "
                    "cannot be written in the 7 characters that molframe reads\n"},
        FailureCase{"unknownBlock",
                    {"--block", "x", "nocell.cif"},
                    "molframe-import: nocell.cif: no data block named x\n"},
        FailureCase{"missingOutputFolder",
                    {"--kesp", "all", corpus("cod-2016949.cif"), "-o", "no/at.cif"},
                    "molframe-import: no/at.cif: cannot write: the folder no does not exist\n"},
        FailureCase{"noInput", {}, "molframe-import: no input file\n" + usageLine},
        FailureCase{"twoInputs",
                    {"a.cif", "b.cif"},
                    "molframe-import: more than one input file (a.cif, b.cif)\n" + usageLine},
        FailureCase{"kespOtherThanAll",
                    {"--kesp", "5", "a.cif"},
                    "molframe-import: --kesp takes only \"all\", not \"5\"\n" + usageLine},
        FailureCase{"optionWithoutValue",
                    {"a.cif", "-o"},
                    "molframe-import: -o needs a value\n" + usageLine},
        FailureCase{
            "unknownOption", {"-x", "a.cif"}, "molframe-import: unknown option -x\n" + usageLine},
        FailureCase{"network",
                    {"--molecule", "all", "--kesp", "all", "chain.cif"},
                    "molframe-import: chain.cif: extended network Cl Cu, a chain: the atoms "
                    "bonded to Cu1 reach their own lattice translates along 1 direction; no "
                    "discrete molecule\n"},
        FailureCase{"noSuchMolecule",
                    {"--molecule", "3", "--kesp", "all", "hw.cif"},
                    typeNote + "molframe-import: hw.cif: no molecule 3: the structure has 2\n"},
        FailureCase{"moleculeZero",
                    {"--molecule", "0", "hw.cif"},
                    "molframe-import: --molecule takes \"largest\", \"all\" or a molecule number "
                    "from 1, not \"0\"\n" +
                        usageLine},
        FailureCase{"allToStandardOutput",
                    {"--molecule", "all", "hw.cif", "-o", "-"},
                    "molframe-import: --molecule all writes one folder per molecule, not to "
                    "standard output\n" +
                        usageLine}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace molframe
