/*
 * Implements the CIF test helpers. CifFiles stores the structure text in text_ before opening
 * "at.cif" over it, and creates the captured report on first request. readCellAndSites reads the
 * cell block, then the atom-site loop from where that block left the structure file. expectCell
 * and nextItem check the values and that reading position.
 */
#include "cif/cif_support.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>

#include "cif/atom_site_loop.hpp"
#include "cif/cell_block.hpp"
#include "record/fixed_text.hpp"
#include "support/scratch.hpp"

namespace molframe::testing {

RecordFile& CifFiles::structure(const std::string& text) {
    text_ = text;
    return openStructure();
}

RecordFile& CifFiles::corpusStructure(const std::string& name) {
    text_ = test::readFile(test::corpusPath(name));
    return openStructure();
}

// Resetting structure_ destroys any file opened before, so a reference from an earlier structure
// call no longer refers to a live file.
RecordFile& CifFiles::openStructure() {
    structure_ = std::make_unique<RecordFile>("at.cif", text_);
    return *structure_;
}

RecordFile& CifFiles::report() {
    if (!report_) report_ = std::make_unique<test::CapturedRecords>();
    return report_->file();
}

std::string CifFiles::reportText() {
    return report_ ? report_->text() : "";
}

CellAndSites readCellAndSites(CifFiles& dir, RecordFile& structure) {
    CellAndSites read;
    ReadingWarnings warnings{read.warnings};
    readCellBlock(structure, dir.report(), read.cell, warnings);
    readAtomSiteLoop(structure, *read.sites, read.siteCount, warnings);
    return read;
}

void expectCell(const CellParameters& cell, float a, float b, float c, float alpha, float beta,
                float gamma) {
    // Comparing bit patterns tells 0.0f (0x00000000) from -0.0f (0x80000000), which EXPECT_EQ on
    // floats treats as equal.
    const auto bits = [](float value) { return std::bit_cast<uint32_t>(value); };
    EXPECT_EQ(bits(cell.a), bits(a)) << "a = " << cell.a;
    EXPECT_EQ(bits(cell.b), bits(b)) << "b = " << cell.b;
    EXPECT_EQ(bits(cell.c), bits(c)) << "c = " << cell.c;
    EXPECT_EQ(bits(cell.alpha), bits(alpha)) << "alpha = " << cell.alpha;
    EXPECT_EQ(bits(cell.beta), bits(beta)) << "beta = " << cell.beta;
    EXPECT_EQ(bits(cell.gamma), bits(gamma)) << "gamma = " << cell.gamma;
}

std::string nextItem(RecordFile& structure) {
    FixedText<40> item = blankText<40>();
    if (structure.readList(Exits::endOfFile, item) != ReadStatus::ok) return "<end of file>";
    const std::string_view text = asView(item);
    // Trailing blanks of the 40-character field are cut; an all-blank item gives npos, and npos +
    // 1 wraps to 0, an empty string.
    return std::string(text.substr(0, text.find_last_not_of(' ') + 1));
}

}  // namespace molframe::testing
