/*
 * Turns one CIF structure into the structure-file texts of its separate molecules, and words what
 * was found as note and warning lines. importMolecules reads the structure and, unless type
 * symbols are kept, rewrites them as element symbols. It then finds the molecules and networks and
 * checks the cell's content. Each molecule's structure is built with moleculeStructure and
 * formatted. The molecules' and networks' formulas are then checked together against the moiety
 * formula. moleculeImportMessages renders the result as lines, molecules filtered by the chosen
 * number.
 */
#include "import/molecule_import.hpp"

#include <cstdio>

#include "import/number_text.hpp"
#include "import/structure_layout.hpp"
#include "structure/close_pairs.hpp"
#include "structure/crystal_cell.hpp"
#include "structure/crystal_symmetry.hpp"
#include "structure/element_symbols.hpp"
#include "structure/moiety_formula.hpp"

namespace molframe {

std::string coordinateText(double value) {
    return roundedNumberText(value);
}

ImportedStructure moleculeStructure(const ImportedStructure& crystal, const Molecule& molecule,
                                    std::size_t number) {
    ImportedStructure written;
    // Block "abc" with number 2 gives "abc_molecule_2".
    written.blockName = crystal.blockName + "_molecule_" + std::to_string(number);
    written.cellTexts = crystal.cellTexts;
    written.sourceName = crystal.sourceName;
    for (const MoleculeAtom& atom : molecule.atoms) {
        // The copy keeps the site's label and type symbol; only its coordinates may be replaced.
        ImportedSite site = crystal.sites[atom.site];
        // An atom that isUnmoved keeps its site's own coordinate texts, so they are not rounded;
        // other atoms get coordinateText of their computed position.
        if (!isUnmoved(atom)) {
            site.x = coordinateText(atom.fract[0]);
            site.y = coordinateText(atom.fract[1]);
            site.z = coordinateText(atom.fract[2]);
        }
        written.sites.push_back(std::move(site));
    }
    return written;
}

std::string joinedRemarks(const std::vector<std::string>& remarks) {
    std::string joined;
    for (const std::string& remark : remarks) {
        // Empty remarks add nothing, so {"", "x"} gives "x" and {"a", "b"} gives "a; b".
        if (remark.empty()) continue;
        if (!joined.empty()) joined += "; ";
        joined += remark;
    }
    return joined;
}

std::string moleculeRemarks(const MoleculeFile& molecule) {
    return joinedRemarks({molecule.disorder, molecule.weightedFormula});
}

std::vector<std::string> moleculeImportMessages(const ImportedMolecules& imported,
                                                std::size_t chosen) {
    std::vector<std::string> messages;
    for (const std::string& note : imported.notes) messages.push_back("note: " + note);
    for (const std::string& note : imported.moietyCheck) messages.push_back("note: " + note);
    if (!imported.contentCheck.difference.empty()) {
        messages.push_back("note: " + imported.contentCheck.difference);
    }
    // Networks are reported as not written only when some molecule was found.
    if (imported.molecules.empty()) return messages;
    for (const Network& network : imported.networks) {
        messages.push_back("note: " + network.description + "; not written");
    }
    for (std::size_t k = 0; k < imported.molecules.size(); ++k) {
        const MoleculeFile& file = imported.molecules[k];
        const std::string remarks = moleculeRemarks(file);
        // A chosen of 0 reports every molecule; a chosen of 2 reports only k = 1. A molecule
        // without remarks gets no line.
        if ((chosen != 0 && chosen != k + 1) || remarks.empty()) continue;
        // Disorder makes the line a warning, even when a weighted formula is joined to it.
        messages.push_back((file.disorder.empty() ? "note: molecule " : "warning: molecule ") +
                           std::to_string(k + 1) + ": " + remarks);
    }
    return messages;
}

ImportedMolecules importMolecules(std::string_view cifText, const std::string& sourceName,
                                  const std::optional<std::string>& blockName, bool keepTypeSymbols,
                                  const ImportStop& stop) {
    ImportedStructure structure = importStructure(cifText, sourceName, blockName);
    ImportedMolecules imported;
    imported.notes = structure.notes;
    if (!keepTypeSymbols) {
        if (auto note = writeElementSymbols(structure)) imported.notes.push_back(*note);
    }
    CrystalMolecules found = findMolecules(structure, sourceName, stop);
    {
        // The messages of spaceGroupOperations are gathered here and dropped.
        std::vector<std::string> unused;  // findMolecules said all there is to say of these
        // The content check uses every symmetry operation of the cell on the structure as the
        // symbol rewriting left it.
        const gemmi::UnitCell cell = crystalCell(structure, sourceName);
        imported.contentCheck = checkContent(
            structure, cellContent(structure, cell,
                                   spaceGroupOperations(structure.symmetry, cell.alpha, cell.gamma,
                                                        sourceName, unused)));
    }
    imported.notes.insert(imported.notes.end(), found.notes.begin(), found.notes.end());
    imported.networks = found.networks;
    std::vector<FoundFormula> formulas;
    for (std::size_t k = 0; k < found.molecules.size(); ++k) {
        // The stop request is checked once for each molecule before its file is built.
        checkStop(stop, k, 1);
        const Molecule& molecule = found.molecules[k];
        // Disorder, weighted formula and moiety check start empty and are filled below only when
        // there is something to say.
        MoleculeFile file{formatStructureFile(moleculeStructure(structure, molecule, k + 1)),
                          molecule.formula,
                          molecule.atoms.size(),
                          "",
                          "",
                          ""};
        if (molecule.closest) {
            file.disorder = "disordered: " + closePairText(structure, molecule, *molecule.closest);
        }
        if (!molecule.weightedFormula.empty()) {
            file.weightedFormula = "occupancy-weighted formula " + molecule.weightedFormula +
                                   ", atoms " + molecule.formula;
        }
        imported.molecules.push_back(std::move(file));
        // Molecules come first in formulas and networks after them. For 2 molecules and 1 network,
        // perFormula[0..1] go to the molecules and perFormula[2] to networkMoietyChecks[0].
        formulas.push_back({molecule.formula, false});
    }
    for (const Network& network : found.networks) formulas.push_back({network.formula, true});
    const MoietyCheck moiety = checkMoiety(structure.moietyFormula, formulas);
    imported.moietyCheck = moiety.differences;
    for (std::size_t k = 0; k < formulas.size(); ++k) {
        if (k < imported.molecules.size()) {
            imported.molecules[k].moietyCheck = moiety.perFormula[k];
        } else {
            imported.networkMoietyChecks.push_back(moiety.perFormula[k]);
        }
    }
    return imported;
}

}  // namespace molframe
