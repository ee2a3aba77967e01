// Files of a finished run's molecule for other tools: the XYZ file whose comment line names
// it, and its SD record with the bonds molframe finds.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "draw/finished_run.hpp"
#include "structure/bonds.hpp"

namespace molframe {

/// What names a molecule in the files written of it.
struct MoleculeNaming {
    std::string structure;  ///< the structure file's name without its folder, "cod-1000004.cif"
    std::string molecule;   ///< its number from 1, "" for the asymmetric unit
    std::string formula;    ///< Hill order, "C58 H60 Cu2 I2 P4"
};

/// The comment line of an XYZ file of the run's molecular coordinates, as key="value" items
/// that extended-XYZ readers (ASE) take into the frame's info and people read as they are:
///   structure="cod-1000004.cif" molecule=1 formula="C58 H60 Cu2 I2 P4" frame="VL VS VV,
///   right-handed" (one line), molecule="asymmetric unit" without a number, and "left-handed,
///   the mirror image" for a left-handed frame. Values have " and \ escaped by a backslash,
///   then control characters and bytes that are not UTF-8 as printableText writes them.
std::string xyzCommentLine(const MoleculeNaming& naming, bool leftHanded);

/// The XYZ text with its second line (molframe writes it empty) replaced by the comment line;
/// a text of fewer lines is given back as it is.
std::string withXyzComment(std::string_view xyz, std::string_view comment);

/// The bonds of the run's molecule: molframe-import's rule (findBonds) on the molecular
/// coordinates and the elements of the type symbols (none for a symbol that names no element).
std::vector<Bond> bondsOfRun(const FinishedRun& run);

/// The SD record of the run's molecule (sdRecord): named by the structure and molecule
/// ("cod-1000004.cif molecule 1"), the atoms' elements ("*" for a type symbol that names
/// none) at the molecular coordinates, the bonds of bondsOfRun, and the data items given.
std::string sdRecordOfRun(const FinishedRun& run, const MoleculeNaming& naming,
                          std::vector<std::pair<std::string, std::string>> fields);

}  // namespace molframe
