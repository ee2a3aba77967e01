#include "import/molecule_import.hpp"

#include <cstdio>

#include "import/number_text.hpp"
#include "import/structure_layout.hpp"
#include "structure/element_symbols.hpp"

namespace molframe::tools {

std::string coordinateText(double value) {
    return roundedNumberText(value);
}

ImportedStructure moleculeStructure(const ImportedStructure& crystal, const Molecule& molecule,
                                    std::size_t number) {
    ImportedStructure written;
    written.blockName = crystal.blockName + "_molecule_" + std::to_string(number);
    written.cellTexts = crystal.cellTexts;
    written.sourceName = crystal.sourceName;
    for (const MoleculeAtom& atom : molecule.atoms) {
        ImportedSite site = crystal.sites[atom.site];
        if (!isUnmoved(atom)) {
            site.x = coordinateText(atom.fract[0]);
            site.y = coordinateText(atom.fract[1]);
            site.z = coordinateText(atom.fract[2]);
        }
        written.sites.push_back(std::move(site));
    }
    return written;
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
    imported.notes.insert(imported.notes.end(), found.notes.begin(), found.notes.end());
    imported.network = found.network;
    for (std::size_t k = 0; k < found.molecules.size(); ++k) {
        checkStop(stop, k, 1);
        const Molecule& molecule = found.molecules[k];
        imported.molecules.push_back(
            {formatStructureFile(moleculeStructure(structure, molecule, k + 1)), molecule.formula,
             molecule.atoms.size()});
    }
    return imported;
}

}  // namespace molframe::tools
