/*
 * Builds small structure texts for the molecule tests and turns the molecules found in them into
 * words a test can compare. siteRowsStructure writes a data block with the cell lines, a loop of
 * quoted operations, and the atom-site columns followed by disorder group, occupancy and disorder
 * assembly. Each row in rows must therefore give those values in that column order. seenMolecules
 * names each atom by its site's label, and PrintTo lets gtest print a SeenMolecule.
 */
#include "structure/site_rows_support.hpp"

#include "structure/close_pairs.hpp"

namespace molframe::test {

std::string siteRowsStructure(const CellTexts& cell, const std::vector<std::string>& operations,
                              const std::string& rows) {
    std::string text =
        "data_made\n" + cellLines(cell) + "loop_\n_space_group_symop_operation_xyz\n";
    // Each operation is quoted, so a triplet stays one value.
    for (const std::string& op : operations) text += "'" + op + "'\n";
    return text + atomSiteColumns() +
           "_atom_site_disorder_group\n_atom_site_occupancy\n_atom_site_disorder_assembly\n" + rows;
}

void PrintTo(const SeenMolecule& molecule, std::ostream* out) {
    *out << molecule.formula << ":";
    for (const std::string& atom : molecule.atoms) *out << " [" << atom << "]";
    for (const std::string& text : molecule.disorder) *out << " {" << text << "}";
}

std::vector<SeenMolecule> seenMolecules(const ImportedStructure& structure,
                                        const CrystalMolecules& found) {
    std::vector<SeenMolecule> seen;
    for (const Molecule& molecule : found.molecules) {
        SeenMolecule one{molecule.formula, {}, {}};
        for (const MoleculeAtom& atom : molecule.atoms) {
            one.atoms.push_back(structure.sites[atom.site].label + " " + atom.operation.triplet());
        }
        // The close pair goes ahead of the molecule's own disorder texts, so a test lists it
        // first.
        if (molecule.closest) {
            one.disorder.push_back(closePairText(structure, molecule, *molecule.closest));
        }
        one.disorder.insert(one.disorder.end(), molecule.disorder.begin(), molecule.disorder.end());
        seen.push_back(std::move(one));
    }
    return seen;
}

}  // namespace molframe::test
