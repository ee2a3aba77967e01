// SD files: molecules with their atoms, bonds and data fields as MDL molfile records (V2000,
// V3000 beyond 999 atoms or bonds), the format RDKit, Open Babel and molecule viewers read.
#pragma once

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "structure/bonds.hpp"

namespace molframe {

/// One molecule of an SD file.
struct SdMolecule {
    std::string name;                             ///< the record's first line
    std::vector<std::string> elements;            ///< element symbol of each atom, "*" for none
    std::vector<std::array<double, 3>> position;  ///< Å
    std::vector<Bond> bonds;                      ///< between atoms counted from 0
    /// Data items after the molecule, "> <name>" and its value, in their order.
    std::vector<std::pair<std::string, std::string>> fields;
};

/// Bond type "any" of the molfile's bond block: bonds found from distances, whose order the
/// atoms' places alone do not tell.
inline constexpr int anyBondType = 8;

/// The SD record of the molecule: header (name, program line "  molframe", empty comment),
/// counts line, atom block (coordinates with four decimals, the element symbol), bond block
/// (each bond of type anyBondType), "M  END", then each data item ("> <name>", the value, an
/// empty line) and "$$$$". V2000 up to 999 atoms and 999 bonds, V3000 beyond. Line ends in the
/// name, field names and values are written as blanks, so that each stays one line.
std::string sdRecord(const SdMolecule& molecule);

}  // namespace molframe
