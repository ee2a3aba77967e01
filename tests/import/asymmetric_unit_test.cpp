// The asymmetric unit as molframe reads it: the structure file, its atoms and the notes, and the
// selection of every atom read back by molframe's own selection reader.
#include "import/asymmetric_unit.hpp"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "import/structure_layout.hpp"
#include "prep/selection.hpp"
#include "support/cif_text.hpp"
#include "tables/run_data.hpp"

namespace molframe {
namespace {

/// A 10 A cube with `sites` carbon sites, type symbols "C0+" (written as "C" unless kept).
std::string structureOfSites(int sites) {
    std::string text = "data_many\n" +
                       molframe::test::cellLines({"10.0", "10.0", "10.0", "90", "90", "90"}) +
                       molframe::test::atomSiteColumns();
    for (int i = 1; i <= sites; ++i) text += "C" + std::to_string(i) + " C0+ 0.1 0.2 0.3\n";
    return text;
}

// Every site is written, those beyond the 300 that molframe reads too, with no note of it: the
// note is the importer's when it writes the file for molframe, not the engine's, which reads
// them all.
TEST(ImportAsymmetricUnitTest, SitesBeyondTheCapacityAreWrittenWithoutANote) {
    struct Case {
        int sites;
        bool keepTypeSymbols;
        std::vector<std::string> notes;
    };
    const std::string symbols = "type symbols written as element symbols: C0+ as C";
    const Case cases[] = {
        {300, true, {}},
        {300, false, {symbols}},
        {301, true, {}},
        {301, false, {symbols}},
    };
    for (const Case& c : cases) {
        const ImportedAsymmetricUnit unit = importAsymmetricUnit(structureOfSites(c.sites), "x.cif",
                                                                 std::nullopt, c.keepTypeSymbols);
        EXPECT_EQ(unit.atoms, std::size_t(c.sites));
        EXPECT_EQ(unit.notes, c.notes) << c.sites << " " << c.keepTypeSymbols;
        EXPECT_NE(unit.structureFile.find("C" + std::to_string(c.sites) + " "), std::string::npos);
    }
}

TEST(ImportAsymmetricUnitTest, SyntaxErrorKeepsTheParserLineWithItsRecord) {
    try {
        importAsymmetricUnit("data_x\nloop_\n_a\n_b\n1\n", "x.cif", std::nullopt, false);
        FAIL() << "imported";
    } catch (const ImportError& error) {
        EXPECT_EQ(error.file(), "x.cif");
        ASSERT_TRUE(error.record().has_value());
        const std::string line = "x.cif:" + std::to_string(*error.record()) + ":";
        EXPECT_EQ(error.message().substr(0, line.size()), line);
        EXPECT_EQ(error.message().substr(error.message().size() - error.cause().size()),
                  error.cause());
    }
}

TEST(SelectAllFileReadTest, EveryAtomSelectedWhateverTheTypeGroups) {
    // Blank records for as many flags as atoms: the flag read takes those it needs, the range
    // read passes over the rest, and "n 0" selects atoms 1 to n.
    const int32_t atomCounts[] = {1, 79, 80, 81, 160, 161, 300};
    for (const int32_t atoms : atomCounts) {
        for (const int32_t flags : {0, atoms - 1}) {
            const std::string text = formatSelectAllFile(std::size_t(atoms));
            auto run = std::make_unique<RunData>();
            run->groups.groupCount = flags == 0 ? 1 : 2;
            run->groups.groupSize[0] = flags == 0 ? atoms : flags;
            run->groups.groupSize[1] = flags == 0 ? 0 : atoms - flags;
            run->atomCount = atoms;
            run->selection.flagCount = flags;
            RecordFile control("kesp.dat", text);
            RecordFile report("at.dat");
            readSelection(*run, control, report);
            EXPECT_EQ(run->selection.flagSum, 0) << atoms << " " << flags;
            EXPECT_EQ(run->selection.rangeFirst, 1) << atoms << " " << flags;
            EXPECT_EQ(run->selection.rangeLast, atoms) << atoms << " " << flags;
            EXPECT_GE(control.recordsRead(), flagRecordCount(flags) + 1) << atoms;
        }
    }
}

}  // namespace
}  // namespace molframe
