// Molecules of a crystal structure: atoms bonded by their covalent radii, grown from the sites of
// the asymmetric unit by the space group's operations and lattice translations.
#pragma once

#include <gemmi/symmetry.hpp>

#include <array>
#include <cstddef>
#include <string>
#include <vector>

#include "structure/import_structure.hpp"

namespace molframe::tools {

/// Two atoms are bonded when their distance is at most the sum of their covalent radii (gemmi's
/// element table) and this much, in Angstrom, and above sameAtomDistance. Radii of Cordero et
/// al., Dalton Trans. 2008, 2832; the 0.4 Å is the customary tolerance of bond searches in
/// crystal structures (as the Cambridge Structural Database's programs use it).
inline constexpr double bondTolerance = 0.4;

/// Atoms closer than this (Angstrom) are one: a site on a special position and its image.
inline constexpr double sameAtomDistance = 0.1;

/// One atom of a molecule: a site of the asymmetric unit moved by a symmetry operation.
struct MoleculeAtom {
    std::size_t site = 0;           ///< index into ImportedStructure::sites
    gemmi::Op operation;            ///< takes the site to the atom, lattice translation included
    std::array<double, 3> fract{};  ///< fractional coordinates in the structure's cell
};

/// True when the atom is its site where the structure file puts it: identity, no translation.
bool isUnmoved(const MoleculeAtom& atom);

/// A discrete molecule: atoms connected by bonds, none bonded to a lattice translate of another.
struct Molecule {
    /// The sites in place first, in site order; then the images, by symmetry operation (in the
    /// order of the space group's operations, then by translation) and site.
    std::vector<MoleculeAtom> atoms;
    std::string formula;  ///< Hill order, e.g. "C23 H21 N O"
};

/// The molecules of a structure, or the verdict that it is an extended network.
struct CrystalMolecules {
    /// Each distinct molecule once (symmetry images of a molecule are the same molecule), most
    /// atoms first; of two with as many atoms, the one whose first atom's site comes first.
    std::vector<Molecule> molecules;
    /// Not empty for an extended network (a framework, a chain, a layer): the sentence that says
    /// so, e.g. "extended network: the atoms bonded to Si1 reach its lattice translate, so the
    /// structure has no discrete molecule". molecules is then empty.
    std::string network;
    std::vector<std::string> notes;  ///< sites left out, where the symmetry came from
};

/// Grows the molecules of the structure: from each site not yet in a molecule, in site order
/// and where the file puts it, every atom bonded to an atom of the molecule is added, over all
/// images of the sites by the space group's operations and lattice translations, until none is
/// new. Sites of minor disorder parts (a disorder group other than none, "0" and "1"; a
/// negative group counts as its absolute value), sites without numeric coordinates, sites more
/// than a million cell edges from the origin and sites within sameAtomDistance of an earlier
/// site are left out, each kind with a note. Throws
/// ImportError naming sourceName when the cell has no volume (crystalCell) or the symmetry is
/// unusable; ImportStopped when `stop` is requested on the way.
CrystalMolecules findMolecules(const ImportedStructure& structure, const std::string& sourceName,
                               const ImportStop& stop = neverStopped());

}  // namespace molframe::tools
