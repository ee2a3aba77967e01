// The run reads its cell and its sites from "at.cif": the cell line opens the report and the
// sites reach the atom listing behind it.
#include <gtest/gtest.h>

#include <string>

#include "support/cif_text.hpp"
#include "support/scratch.hpp"

namespace molframe {
namespace {

/// The report of a run on a structure of the cell lines and the sites O1 and C1 whose
/// selection file is empty: the run ends at the selection's first read, behind the listing.
std::string listingOf(const std::string& cellLines, const std::string& o1Coordinates) {
    test::Scratch folder;
    folder.write("at.cif", "data_run\n" + cellLines + test::atomSiteHeader() + "O1 O " +
                               o1Coordinates +
                               " . .\n"
                               "C1 C 0.2500(3) 0.7500(4) -0.1250(2) . .\n"
                               "loop_\n");
    folder.write("kesp.dat", "");
    const test::ProcessResult result = test::runMolframeIn(folder.path());
    EXPECT_EQ(result.status, 2);
    return folder.read("at.dat");
}

TEST(CifRunTest, WritesTheCellLineAndListsTheSitesRead) {
    EXPECT_EQ(listingOf(test::alphabeticalCellLines() + "_cell_measurement_reflns_used    5000\n"
                                                        "_cell_measurement_temperature    173(2)\n",
                        "0.12345(6) -0.0123(4) 0.5"),
              "10.1234    9.8765   15.4321    90.0000  104.5230   90.0000\n"
              "   1    0.12345  -0.01230   0.50000    O1   O   \n"
              "   2    0.25000   0.75000  -0.12500    C1   C   \n");
}

/// A structure of four atoms in the traced cell with the given texts of O1 x, y, z and C1 x.
std::string cornerStructure(const std::string& o1, const std::string& c1x) {
    return "data_corners\n" +
           test::alignedCellLines({"10.1234", "9.8765", "15.4321", "90", "104.523", "90"}) +
           test::atomSiteHeader() + "O1 O " + o1 + " . .\n" + "C1 C " + c1x +
           " 0.7500(4) -0.1250(2) . .\n"
           "C2 C 0.3305(2) 0.0931(2) 0.6317(1) . .\n"
           "H1 H 0.3912 0.1820 0.6410 . .\n"
           "loop_\n";
}

// Zero written with an exponent and no mantissa digits, or as a value too small for single
// precision, reads as the plain zero with its sign; only the underflow shows, in the stop note.
TEST(CifRunTest, ZeroWithoutMantissaDigitsOrUnderflowingReadsAsThePlainZero) {
    test::Scratch corners;
    corners.write("at.cif", cornerStructure("0.12345(6) 1e-46 -D7(1)", "E4"));
    corners.write("kesp.dat", "\n4 0\n");
    test::Scratch plain;
    plain.write("at.cif", cornerStructure("0.12345(6) 0.0 -0.0", "0.0"));
    plain.write("kesp.dat", "\n4 0\n");

    const test::ProcessResult cornerRun = test::runMolframeIn(corners.path());
    const test::ProcessResult plainRun = test::runMolframeIn(plain.path());

    ASSERT_EQ(cornerRun.status, 0);
    ASSERT_EQ(plainRun.status, 0);
    EXPECT_EQ(test::linesOf(corners.read("at.dat"))[1],
              "   1    0.12345   0.00000  -0.00000    O1   O   ");
    EXPECT_EQ(corners.read("at.dat"), plain.read("at.dat"));
    EXPECT_EQ(corners.read("mc.xyz"), plain.read("mc.xyz"));
    EXPECT_TRUE(plainRun.err.empty() || plainRun.err == test::mirrorImageWarning) << plainRun.err;
    EXPECT_EQ(cornerRun.err, plainRun.err +
                                 "Note: The following floating-point exceptions are signalling: "
                                 "IEEE_UNDERFLOW_FLAG\n");
}

// Values beyond single precision are +-Infinity, not what a narrower width reads of them.
TEST(CifRunTest, ValuesBeyondSinglePrecisionAreInfinite) {
    EXPECT_EQ(
        listingOf(test::alignedCellLines({"10.1234", "9.8765", "15.4321", "90", "104.523", "1d72"}),
                  "0.12345(6) 1e39 -1e39(5)"),
        "10.1234    9.8765   15.4321    90.0000  104.5230  Infinity\n"
        "   1    0.12345  Infinity -Infinity    O1   O   \n"
        "   2    0.25000   0.75000  -0.12500    C1   C   \n");
}

}  // namespace
}  // namespace molframe
