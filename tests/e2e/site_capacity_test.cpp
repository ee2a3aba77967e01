// molframe's 300 atom rows: a structure file of more gives the report of its first 300, byte
// for byte, and molframe says on standard error how many rows it left out.
#include <gtest/gtest.h>

#include <string>

#include "support/cif_text.hpp"
#include "support/scratch.hpp"

namespace molframe {
namespace {

using test::runMolframeIn;
using test::Scratch;

/// A 40 Å cube with `rows` atom rows of three type symbols, then `after`.
std::string structureOfRows(int rows, const std::string& after) {
    std::string text = "data_rows\n" +
                       test::alignedCellLines({"40.0", "40.0", "40.0", "90", "90", "90"}) +
                       test::atomSiteHeader();
    const char* const types[] = {"C", "N", "O"};
    for (int i = 1; i <= rows; ++i) {
        const std::string type = types[i % 3];
        text += type + std::to_string(i) + " " + type + " 0." + std::to_string(1000 + 3 * i) +
                " 0." + std::to_string(5000 + (i * 37) % 1000) + " 0." +
                std::to_string(2000 + (i * 91) % 3000) + " . .\n";
    }
    return text + after;
}

const std::string selectAll = "\n\n\n\n300 0\n";

TEST(SiteCapacity, RowsBeyondTheThreeHundredthAreLeftOutWithAWarning) {
    Scratch first300;
    first300.write("at.cif", structureOfRows(300, "loop_\n_atom_type_symbol\nC\nN\nO\n"));
    first300.write("kesp.dat", selectAll);
    const test::ProcessResult reference = runMolframeIn(first300.path());
    ASSERT_EQ(reference.status, 0);
    // Nothing to say but, where the frame is left-handed, that mc.xyz is a mirror image.
    const std::string mirror = reference.err;
    EXPECT_TRUE(mirror.empty() || mirror == test::mirrorImageWarning) << mirror;

    const struct {
        int rows;
        std::string after;
        std::string warning;
    } cases[] = {
        {301, "loop_\n_atom_type_symbol\nC\n", "301 rows and molframe reads the first 300: 1 row"},
        {301, "", "301 rows and molframe reads the first 300: 1 row"},
        {450, "loop_\nC999 C 0.5 0.5 0.5\n", "450 rows and molframe reads the first 300: 150 rows"},
    };
    for (const auto& c : cases) {
        Scratch more;
        more.write("at.cif", structureOfRows(c.rows, c.after));
        more.write("kesp.dat", selectAll);
        const test::ProcessResult run = runMolframeIn(more.path());
        EXPECT_EQ(run.status, 0) << c.rows;
        EXPECT_EQ(run.err, "molframe: at.cif: the atom-site loop has " + c.warning +
                               " left out (molframe-batch and the Python module read every row)\n" +
                               mirror);
        EXPECT_EQ(more.read("at.dat"), first300.read("at.dat")) << c.rows;
        EXPECT_EQ(more.read("mc.xyz"), first300.read("mc.xyz")) << c.rows;
    }
}

}  // namespace
}  // namespace molframe
