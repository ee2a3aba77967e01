// Crystal cell: the six cell texts of a structure as the cell gemmi computes with, refused when
// it has no volume.
#pragma once

#include <gemmi/unitcell.hpp>

#include <string>

#include "structure/import_structure.hpp"

namespace molframe {

/// The structure's cell. Throws ImportError naming the data name and its text when a value is
/// no number ("_cell_length_a \"inf\" is not a number: the cell is refused") or an angle is
/// below 1 degree, which molframe would read as 90 and so compute another cell; ImportError
/// "<sourceName>: the cell has no volume, so no molecule can be grown" when an edge is not
/// positive, an angle is not below 180, or the angles leave the cell flat.
gemmi::UnitCell crystalCell(const ImportedStructure& structure, const std::string& sourceName);

}  // namespace molframe
