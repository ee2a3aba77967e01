// Test support for CIF input: "at.cif" and "at.dat" as the run holds them, and the reading
// position of the structure file.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "record/records.hpp"
#include "tables/run_data.hpp"
#include "support/record_capture.hpp"

namespace molframe::testing {

/// The structure file and the report of one phase.
class CifFiles {
  public:
    /// "at.cif" holding text, at its first record.
    RecordFile& structure(const std::string& text);
    /// "at.cif" holding a structure of tests/data/corpus.
    RecordFile& corpusStructure(const std::string& name);
    /// "at.dat" of the phase.
    RecordFile& report();
    /// Everything written to "at.dat" so far.
    std::string reportText();
    /// The diagnostic of a failure as the run prints it after "molframe: ".
    std::string shortened(const std::string& message) const { return message; }

  private:
    RecordFile& openStructure();

    std::string text_;
    std::unique_ptr<RecordFile> structure_;
    std::unique_ptr<test::CapturedRecords> report_;
};

/// What a run reads from the structure file: the cell block, then the atom-site loop behind it.
struct CellAndSites {
    CellParameters cell;
    std::unique_ptr<SiteTable> sites = std::make_unique<SiteTable>();
    int32_t siteCount = 0;
    std::vector<std::string> warnings;  ///< the reading's warning lines
};

/// Reads the cell block (its line to the folder's report) and the atom-site loop behind it.
CellAndSites readCellAndSites(CifFiles& dir, RecordFile& structure);

/// Checks the six cell values bit for bit.
void expectCell(const CellParameters& cell, float a, float b, float c, float alpha, float beta,
                float gamma);

/// The next list-directed item of the structure file: where its reading position stands.
std::string nextItem(RecordFile& structure);

}  // namespace molframe::testing
