// Molecule import: the whole molecules of a crystal structure, each as the "at.cif" text that
// molframe reads.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "structure/cell_content.hpp"
#include "structure/import_structure.hpp"
#include "structure/molecules.hpp"

namespace molframe {

/// A computed fractional coordinate as molframe reads it best (it reads at most 7 characters):
/// rounded to the most decimals that fit in 7 characters with its sign ("0.12346", "-0.1235",
/// "1.23457", "-12.346"); a value that rounds to zero is written without a sign.
std::string coordinateText(double value);

/// The molecule as a structure of its own: the data block "<block>_molecule_<number>", the
/// crystal's cell texts, one site per atom with the label and type symbol of its site and its
/// fractional coordinates in the same cell, each the site's own text where the atom is its
/// site unmoved, else coordinateText.
ImportedStructure moleculeStructure(const ImportedStructure& crystal, const Molecule& molecule,
                                    std::size_t number);

/// One molecule of an import, ready to be written.
struct MoleculeFile {
    std::string structureFile;  ///< the "at.cif" text, as formatStructureFile writes it
    std::string formula;        ///< Hill order, e.g. "C23 H21 N O"
    std::size_t atoms = 0;      ///< atoms in the file (its "kesp.dat": formatSelectAllFile)
    /// "disordered: <closePairText>" when the molecule holds alternative positions that could
    /// not be told apart; else "".
    std::string disorder;
    /// "occupancy-weighted formula C5 H4.5 O0.5, atoms C5 H5 O" when the two differ; else "".
    std::string weightedFormula;
    /// What the file's moiety formula says of its formula: "agrees", "differs", "not
    /// understood", or "" when the file states none (MoietyCheck::perFormula).
    std::string moietyCheck = "";
};

/// The remarks of a diagnostic joined by "; ", the empty ones left out.
std::string joinedRemarks(const std::vector<std::string>& remarks);

/// What the diagnostic of a molecule says of it: its disorder and weighted formula, joined
/// by "; "; "" when neither is said.
std::string moleculeRemarks(const MoleculeFile& molecule);

/// What importMolecules finds in one structure file.
struct ImportedMolecules {
    std::vector<MoleculeFile> molecules;  ///< distinct molecules, most atoms first
    std::vector<Network> networks;        ///< distinct extended networks, beside the molecules
    /// The notes of the import and of the molecules, one line each, in that order.
    std::vector<std::string> notes;
    /// Where the file's _chemical_formula_moiety and the formulas found differ
    /// (MoietyCheck::differences); empty when they agree or the file states none.
    std::vector<std::string> moietyCheck;
    /// For each network, what the moiety formula says of it, as MoleculeFile::moietyCheck.
    std::vector<std::string> networkMoietyChecks;
    /// The unit cell's content, every site before alternatives are left out, against the
    /// file's formula sum times Z (checkContent).
    ContentCheck contentCheck;
};

/// What molframe-import says of a molecule import, a line each without its
/// "molframe-import: <file>: " in front: the notes, the differences from the moiety formula and
/// the formula sum,
/// the networks beside the molecules when there are molecules ("note: <description>; not
/// written"), then for each molecule asked for (`chosen` from 1; 0: every one) what its
/// remarks say ("warning: molecule N: ..." when it holds alternatives, else "note: molecule
/// N: ..." for its weighted formula).
std::vector<std::string> moleculeImportMessages(const ImportedMolecules& imported,
                                                std::size_t chosen);

/// Reads the CIF text as importStructure does (sourceName names it in messages, blockName picks
/// the data block), writes type symbols with a charge or suffix as element symbols unless
/// keepTypeSymbols, and grows its molecules and networks (findMolecules): the molecules'
/// structure files numbered from 1 in the order of CrystalMolecules::molecules, the networks
/// beside them, the check against the file's moiety formula and that of the cell's content
/// against its formula sum. Neither molecules nor networks when no site is left
/// to grow from. Throws ImportError as importStructure and
/// findMolecules do, ImportStopped when `stop` is requested on the way.
ImportedMolecules importMolecules(std::string_view cifText, const std::string& sourceName,
                                  const std::optional<std::string>& blockName, bool keepTypeSymbols,
                                  const ImportStop& stop = neverStopped());

}  // namespace molframe
