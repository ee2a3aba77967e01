// Crystal cell: the six cell texts of a structure as the cell gemmi computes with, refused when
// it has no volume.
#pragma once

#include <gemmi/unitcell.hpp>

#include <string>

#include "structure/import_structure.hpp"

namespace molframe {

/// The structure's cell; an angle below 1 degree is 90, as molframe reads it. Throws
/// ImportError "<sourceName>: the cell has no volume, so no molecule can be grown" when an edge
/// is not a positive finite number, an angle is not below 180, or the angles leave the cell
/// flat.
gemmi::UnitCell crystalCell(const ImportedStructure& structure, const std::string& sourceName);

}  // namespace molframe
