// Small hand-made structures for the molecule rules: site rows with occupancies, disorder groups
// and assemblies, and the molecules found in them as words a test compares.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "structure/import_structure.hpp"
#include "structure/molecules.hpp"
#include "support/cif_text.hpp"

namespace molframe::test {

/// A structure file: the cell, the symmetry operations, and site rows of label, type symbol,
/// x, y, z, disorder group, occupancy and disorder assembly.
std::string siteRowsStructure(const CellTexts& cell, const std::vector<std::string>& operations,
                              const std::string& rows);

/// A cube of 10 A edges.
inline const CellTexts cubeOf10 = {"10.0", "10.0", "10.0", "90", "90", "90"};

/// A molecule as a test sees it: its formula, each atom as "label operation", and why it is
/// disordered (the close pair first when it holds one).
struct SeenMolecule {
    std::string formula;
    std::vector<std::string> atoms;
    std::vector<std::string> disorder;

    bool operator==(const SeenMolecule&) const = default;
};

void PrintTo(const SeenMolecule& molecule, std::ostream* out);

/// The molecules found in the structure, in their order.
std::vector<SeenMolecule> seenMolecules(const ImportedStructure& structure,
                                        const CrystalMolecules& found);

}  // namespace molframe::test
