// molframe-draw run as a program: the picture of a run folder or a batch pair, where it goes,
// the PNG beside it, and one clear line and nothing written for what it cannot draw.
#include "draw/draw_command.hpp"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "draw/finished_run.hpp"
#include "draw/finished_run_support.hpp"
#include "draw/frame_picture.hpp"
#include "draw/picture_svg.hpp"
#include "support/scratch.hpp"

namespace molframe {
namespace {

namespace fs = std::filesystem;
using molframe::test::namesIn;
using molframe::test::ProcessResult;
using molframe::test::Scratch;

const std::string drawer = std::string(MOLFRAME_BINARY_DIR) + "/molframe-draw";

ProcessResult runDrawer(const fs::path& folder, const std::vector<std::string>& args) {
    return molframe::test::runProgram(drawer, args, folder);
}

const std::string pngSignature = "\x89PNG\r\n\x1a\n";

/// The SVG the library draws for the run.
std::string expectedSvg(const FinishedRunFiles& files) {
    return renderSvg(drawFramePicture(readFinishedRun(files)));
}

TEST(DrawCommandTest, RunFolderGivesAPictureNamedAfterIt) {
    Scratch dir;
    const fs::path run = molframe::test::finishedExampleRun(dir, "dk-ml7-66");
    const std::vector<std::string> before = namesIn(dir.path());
    const ProcessResult result = runDrawer(dir.path(), {"dk-ml7-66"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "");
    const std::string svg = dir.read("dk-ml7-66.svg");
    EXPECT_EQ(svg, expectedSvg(runFilesOf(run)));
    EXPECT_NE(svg.find("<title>dk-ml7-66 \u2014 C23 H21 N O</title>"), std::string::npos);
    std::vector<std::string> after = before;
    after.push_back("dk-ml7-66.svg");
    std::sort(after.begin(), after.end());
    EXPECT_EQ(namesIn(dir.path()), after);
}

/// True when the text is well-formed UTF-8 holding no control character but line feeds: what
/// an XML document may hold.
bool isXmlText(const std::string& text) {
    for (std::size_t i = 0; i < text.size();) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 0x80) {
            if (byte < 0x20 && byte != '\n') return false;
            ++i;
            continue;
        }
        const std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : byte >= 0xC2 ? 2 : 0;
        if (length == 0 || i + length > text.size()) return false;
        for (std::size_t k = 1; k < length; ++k) {
            if ((static_cast<unsigned char>(text[i + k]) & 0xC0) != 0x80) return false;
        }
        i += length;
    }
    return true;
}

// A run folder named with control characters, bytes that are not UTF-8 or 250 characters: a
// well-formed picture and a PNG, the name in the title shown escaped.
TEST(DrawCommandTest, AnyFolderNameGivesAWellFormedPicture) {
    const struct {
        std::string name;
        std::string shown;
    } cases[] = {
        {"ctl\x01\x1b[2Jname", "ctl\\x01\\x1B[2Jname"},
        {"latin\xe9", "latin\\xE9"},
        {"line\nfeed", "line\\x0Afeed"},
        {"M\xc3\xbcller", "M\xc3\xbcller"},
        {std::string(250, 'n'), std::string(250, 'n')},
    };
    for (const auto& c : cases) {
        Scratch dir;
        const fs::path run = molframe::test::finishedExampleRun(dir, "dk-ml7-66");
        fs::rename(run, dir.path() / c.name);
        const ProcessResult result = runDrawer(dir.path(), {c.name, "--png"});
        EXPECT_EQ(result.status, 0) << c.shown << ": " << result.err;
        const std::string svg = dir.read(c.name + ".svg");
        EXPECT_TRUE(isXmlText(svg)) << c.shown;
        EXPECT_NE(svg.find("<title>" + c.shown + " \u2014 C23 H21 N O</title>"), std::string::npos)
            << c.shown;
        EXPECT_EQ(dir.read(c.name + ".png").substr(0, 8), pngSignature) << c.shown;
    }
}

TEST(DrawCommandTest, PngBesideTheSvg) {
    Scratch dir;
    molframe::test::finishedExampleRun(dir, "esser-jw367");
    fs::create_directory(dir.path() / "pictures");
    for (const auto& [output, png] : {std::pair{"pictures/frame.svg", "pictures/frame.png"},
                                      std::pair{"pictures/frame", "pictures/frame.png"}}) {
        const ProcessResult result = runDrawer(dir.path(), {"esser-jw367", "-o", output, "--png"});
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(dir.read(output).rfind("<?xml", 0), 0u) << output;
        EXPECT_EQ(dir.read(png).substr(0, 8), pngSignature) << png;
    }
    EXPECT_EQ(namesIn(dir.path() / "pictures"),
              (std::vector<std::string>{"frame", "frame.png", "frame.svg"}));
}

TEST(DrawCommandTest, BatchPairToStandardOutput) {
    Scratch dir;
    const fs::path run = molframe::test::finishedExampleRun(dir, "cod-1100772");
    fs::create_directory(dir.path() / "results");
    fs::copy_file(run / "at.dat", dir.path() / "results" / "gd complex.dat");
    fs::copy_file(run / "mc.xyz", dir.path() / "results" / "gd complex.xyz");
    for (const char* given : {"results/gd complex.dat", "results/gd complex.xyz"}) {
        const ProcessResult result = runDrawer(dir.path(), {given, "-o", "-"});
        EXPECT_EQ(result.status, 0) << result.err;
        EXPECT_EQ(result.out, expectedSvg(runFilesOf(dir.path() / given)));
        EXPECT_NE(result.out.find("<title>gd complex \u2014 C6 H11 Gd2 N O6 P</title>"),
                  std::string::npos);
    }
    EXPECT_EQ(namesIn(dir.path() / "results"),
              (std::vector<std::string>{"gd complex.dat", "gd complex.xyz"}));
}

TEST(DrawCommandTest, HelpPrintsTheUsage) {
    Scratch dir;
    const ProcessResult result = runDrawer(dir.path(), {"--help"});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(
        result.out.rfind("usage: molframe-draw RUN [-o FILE.svg] [--png] [--legacy-frame]\n", 0),
        0u);
    EXPECT_EQ(result.err, "");
}

struct FailureCase {
    const char* name;
    std::vector<std::string> args;
    std::string firstLine;  ///< of standard error
};

TEST(DrawCommandTest, FailuresSayWhyAndWriteNothing) {
    Scratch dir;
    const fs::path run = molframe::test::finishedExampleRun(dir, "dk-ml7-66");
    fs::create_directory(dir.path() / "empty");
    fs::create_directory(dir.path() / "half");
    fs::copy_file(run / "at.dat", dir.path() / "half" / "at.dat");
    fs::create_directory(dir.path() / "cif");
    fs::copy_file(run / "at.cif", dir.path() / "cif" / "at.dat");
    fs::copy_file(run / "mc.xyz", dir.path() / "cif" / "mc.xyz");
    // molframe without "kesp.dat" stops after the atom listing and leaves "mc.xyz" empty.
    fs::create_directory(dir.path() / "unfinished");
    fs::copy_file(run / "at.cif", dir.path() / "unfinished" / "at.cif");
    EXPECT_EQ(molframe::test::runMolframeIn(dir.path() / "unfinished").status, 2);
    const std::vector<FailureCase> cases = {
        {"unfinished run",
         {"unfinished", "-o", "x.svg"},
         "molframe-draw: unfinished/at.dat: not a finished molframe report: no orientation "
         "vectors"},
        {"empty folder",
         {"empty", "-o", "x.svg"},
         "molframe-draw: empty/at.dat: cannot read: No such file or directory"},
        {"no mc.xyz",
         {"half", "-o", "x.svg", "--png"},
         "molframe-draw: half/mc.xyz: cannot read: No such file or directory"},
        {"a CIF for a report",
         {"cif", "-o", "x.svg"},
         "molframe-draw: cif/at.dat: not a finished molframe report: no orientation vectors"},
        {"no such folder",
         {"nowhere", "-o", "x.svg"},
         "molframe-draw: nowhere: neither a run folder nor a <name>.dat or <name>.xyz file"},
        {"output folder missing",
         {"dk-ml7-66", "-o", "missing/x.svg", "--png"},
         "molframe-draw: missing/x.svg: cannot write: the folder missing does not exist"},
        {"no run", {"-o", "x.svg"}, "molframe-draw: no run folder"},
        {"two runs", {"dk-ml7-66", "half"}, "molframe-draw: more than one run (dk-ml7-66, half)"},
        {"unknown option", {"dk-ml7-66", "--pdf"}, "molframe-draw: unknown option --pdf"},
        {"-o without a value", {"dk-ml7-66", "-o"}, "molframe-draw: -o needs a value"},
        {"PNG to standard output",
         {"dk-ml7-66", "-o", "-", "--png"},
         "molframe-draw: --png needs an output file, not -"},
    };
    const std::vector<std::string> before = namesIn(dir.path());
    for (const FailureCase& c : cases) {
        const ProcessResult result = runDrawer(dir.path(), c.args);
        EXPECT_EQ(result.status, drawFailureStatus) << c.name;
        EXPECT_EQ(result.err.substr(0, result.err.find('\n')), c.firstLine) << c.name;
        EXPECT_EQ(result.out, "") << c.name;
        EXPECT_EQ(namesIn(dir.path()), before) << c.name;
    }
}

TEST(DrawCommandTest, PngPathBesideTheSvg) {
    EXPECT_EQ(pngPathOf("a/b.svg"), "a/b.png");
    EXPECT_EQ(pngPathOf("a/b"), "a/b.png");
    EXPECT_EQ(pngPathOf("a.b/c.SVG"), "a.b/c.SVG.png");
}

/// Compares a committed picture of an example with the one the documented commands make now.
TEST(DrawCommandTest, ExamplePicturesAreWhatTheDocumentedCommandsMake) {
    // make pictures: molframe in a scratch folder named after the example, then
    // molframe-draw FOLDER -o examples/<name>/frame.svg --png.
    Scratch dir;
    for (const std::string& name : molframe::test::exampleNames) {
        const fs::path run = molframe::test::finishedExampleRun(dir, name);
        const ProcessResult result =
            runDrawer(dir.path(), {name, "-o", name + "/frame.svg", "--png"});
        ASSERT_EQ(result.status, 0) << result.err;
        const fs::path committed = molframe::test::sourcePath("examples/" + name);
        // Whole files compared; a difference is told by name, not printed.
        EXPECT_TRUE(molframe::test::readFile(committed / "frame.svg") ==
                    dir.read(name + "/frame.svg"))
            << "examples/" << name << "/frame.svg is not what make pictures makes";
        // The PNG's glyphs depend on the installed fonts: its header and size are compared.
        EXPECT_EQ(molframe::test::readFile(committed / "frame.png").substr(0, 24),
                  dir.read(name + "/frame.png").substr(0, 24))
            << "examples/" << name << "/frame.png";
    }
    // The README's picture: dk-ml7-66 with every atom selected, by molframe-import --kesp all.
    const fs::path all = dir.path() / "all" / "dk-ml7-66";
    fs::create_directories(all);
    ASSERT_EQ(
        molframe::test::runProgram(
            std::string(MOLFRAME_BINARY_DIR) + "/molframe-import",
            {"--kesp", "all", molframe::test::sourcePath("examples/dk-ml7-66/at.cif").string(),
             "-o", (all / "at.cif").string()},
            dir.path())
            .status,
        0);
    ASSERT_EQ(molframe::test::runMolframeIn(all).status, 0);
    ASSERT_EQ(runDrawer(dir.path(), {all.string(), "-o", "shape.svg"}).status, 0);
    EXPECT_TRUE(molframe::test::readFile(molframe::test::sourcePath(
                    "examples/dk-ml7-66/shape.svg")) == dir.read("shape.svg"))
        << "examples/dk-ml7-66/shape.svg is not what make pictures makes";
}

// A run in a left-handed frame (esser-jw367's axes are) is drawn as molframe --right-handed
// would have left it, the molecule and not its mirror image; --legacy-frame draws the files as
// they are. A right-handed run is drawn alike either way.
TEST(DrawCommandTest, DrawsInTheRightHandedFrameUnlessLegacyFrame) {
    Scratch legacy;
    Scratch right;
    for (const std::string name : {"esser-jw367", "dk-ml7-66"}) {
        molframe::test::finishedExampleRun(legacy, name);
        const fs::path folder = molframe::test::finishedExampleRun(right, name);
        ASSERT_EQ(molframe::test::runMolframeIn(folder, {"--right-handed"}).status, 0);
        const bool leftHanded = name == "esser-jw367";
        EXPECT_EQ(right.read(name + "/at.dat").find("Right-handed frame") != std::string::npos,
                  leftHanded);
        for (const Scratch* dir : {&legacy, &right}) {
            ASSERT_EQ(runDrawer(dir->path(), {name, "-o", name + ".svg"}).status, 0);
            ASSERT_EQ(
                runDrawer(dir->path(), {name, "-o", name + "-legacy.svg", "--legacy-frame"}).status,
                0);
        }
        EXPECT_EQ(legacy.read(name + ".svg"), right.read(name + ".svg")) << name;
        EXPECT_EQ(legacy.read(name + ".svg") == legacy.read(name + "-legacy.svg"), !leftHanded)
            << name;
        EXPECT_EQ(right.read(name + "-legacy.svg"), right.read(name + ".svg")) << name;
        EXPECT_EQ(legacy.read(name + "-legacy.svg").find("left-handed frame: a mirror image") !=
                      std::string::npos,
                  leftHanded);
    }
}

// A run whose report is a FIFO is refused at once: molframe-draw does not wait for a writer
// that never comes (the timeout ends it, with status 124, if it does) and leaves the FIFO be.
TEST(DrawCommandTest, AFifoForTheReportIsRefusedWithoutWaiting) {
    Scratch dir;
    const fs::path run = molframe::test::finishedExampleRun(dir, "dk-ml7-66");
    fs::remove(run / "at.dat");
    ASSERT_EQ(::mkfifo((run / "at.dat").c_str(), 0600), 0);
    const ProcessResult result =
        molframe::test::runProgram("/usr/bin/timeout", {"20", drawer, "dk-ml7-66"}, dir.path());
    EXPECT_EQ(result.status, 2);
    EXPECT_EQ(result.err, "molframe-draw: dk-ml7-66/at.dat: cannot read: not a regular file\n");
    EXPECT_TRUE(fs::is_fifo(run / "at.dat"));
    EXPECT_FALSE(fs::exists(run / "dk-ml7-66.svg"));
}

}  // namespace
}  // namespace molframe
