// Crystal symmetry: the operations of a structure's space group, from the texts of its file,
// with gemmi's symmetry tables.
#pragma once

#include <gemmi/symmetry.hpp>

#include <string>
#include <vector>

#include "structure/import_structure.hpp"

namespace molframe {

/// Most operations a space group has within one cell: 48 rotations times 4 centring vectors.
inline constexpr std::size_t spaceGroupOrderLimit = 192;

/// The operations of the space group, each once with its translation within the cell, the
/// identity first: the symmetry-operation loop when its operations form a group, with a note
/// when the Hall symbol (else the Hermann-Mauguin name) names another set of operations; the
/// group of the Hall symbol, else of the Hermann-Mauguin name, when the loop's operations form
/// no group, with a note naming a product the loop lacks; without a loop, the group of the
/// Hermann-Mauguin name (alpha and gamma choose between hexagonal and rhombohedral axes), the
/// Hall symbol or the number, else the identity alone, with a note saying which. Throws
/// ImportError naming sourceName for an operation that is not a crystallographic one ("x,y",
/// "x/2,y,z"), or a loop whose operations form no group when no symbol names one (the message
/// names two operations and their product the loop lacks).
std::vector<gemmi::Op> spaceGroupOperations(const SymmetryTexts& symmetry, double alpha,
                                            double gamma, const std::string& sourceName,
                                            std::vector<std::string>& notes);

}  // namespace molframe
