// Molecules of a crystal structure: atoms bonded by their covalent radii, grown from the sites of
// the asymmetric unit by the space group's operations and lattice translations.
#pragma once

#include <gemmi/symmetry.hpp>

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "structure/import_structure.hpp"

namespace molframe {

/// Two atoms are bonded when their distance is at most the sum of their covalent radii (gemmi's
/// element table) and this much, in Angstrom, and above sameAtomDistance. Radii of Cordero et
/// al., Dalton Trans. 2008, 2832; the 0.4 Å is the customary tolerance of bond searches in
/// crystal structures (as the Cambridge Structural Database's programs use it).
inline constexpr double bondTolerance = 0.4;

/// Atoms closer than this (Angstrom) are one: a site on a special position and its image.
inline constexpr double sameAtomDistance = 0.1;

/// Two atoms of one molecule closer than this fraction of the sum of their covalent radii are
/// alternative positions left together: no bond is that short.
inline constexpr double overlapFraction = 0.6;

/// One atom of a molecule: a site of the asymmetric unit moved by a symmetry operation.
struct MoleculeAtom {
    std::size_t site = 0;           ///< index into ImportedStructure::sites
    gemmi::Op operation;            ///< takes the site to the atom, lattice translation included
    std::array<double, 3> fract{};  ///< fractional coordinates in the structure's cell
};

/// True when the atom is its site where the structure file puts it: identity, no translation.
bool isUnmoved(const MoleculeAtom& atom);

/// Two atoms of a molecule closer than overlapFraction of the sum of their covalent radii.
struct ClosePair {
    std::size_t first = 0;   ///< index into Molecule::atoms
    std::size_t second = 0;  ///< index into Molecule::atoms, above first
    double distance = 0.0;   ///< Angstrom
    double limit = 0.0;      ///< overlapFraction of the sum of their covalent radii
};

/// A discrete molecule: atoms connected by bonds, none bonded to a lattice translate of another.
struct Molecule {
    /// The sites in place first, in site order; then the images, by symmetry operation (in the
    /// order of the space group's operations, then by translation) and site.
    std::vector<MoleculeAtom> atoms;
    std::string formula;  ///< Hill order, e.g. "C23 H21 N O"
    /// The element counts weighted by the sites' occupancies, in Hill order ("C5 H4.5 O0.5"),
    /// when they differ from the atom counts of `formula`; else "".
    std::string weightedFormula;
    /// The closest pair of its atoms that are alternative positions rather than bonded atoms;
    /// none when the molecule holds no such pair.
    std::optional<ClosePair> closest;
};

/// A connected set of atoms that reaches its own lattice translates: a chain, a layer or a
/// framework.
struct Network {
    /// Hill formula of its atoms in the cell, the counts divided by their greatest common
    /// divisor: the network's own formula unit, e.g. "O2 Si".
    std::string formula;
    int translations = 0;  ///< independent lattice translations it reaches: 1, 2 or 3
    /// The sentence that names it, e.g. "extended network O2 Si, a framework: the atoms bonded to
    /// Si1 reach their own lattice translates along 3 independent directions".
    std::string description;
};

/// The molecules and the networks of a structure.
struct CrystalMolecules {
    /// Each distinct molecule once (symmetry images of a molecule are the same molecule), most
    /// atoms first; of two with as many atoms, the one whose first atom's site comes first.
    std::vector<Molecule> molecules;
    /// Each distinct network once, in the order of the site it was grown from.
    std::vector<Network> networks;
    std::vector<std::string> notes;  ///< sites left out, where the symmetry came from
};

/// Grows the molecules of the structure: from each site not yet in a molecule, in site order
/// and where the file puts it, every atom bonded to an atom of the molecule is added, over all
/// images of the sites by the space group's operations and lattice translations, until none is
/// new; a set that reaches its own lattice translate is a network instead.
///
/// Disorder is resolved before: of sites given at one place (a mixed site, within
/// sameAtomDistance under symmetry) the one of highest occupancy is kept, the first of equal
/// ones. Each disorder group (other than none and "0") splits into pieces, its sites bonded
/// among themselves under symmetry; two pieces of different groups are alternatives when an
/// atom of one lies within bonding distance of an atom of the other. Pieces are kept by mean
/// occupancy, highest first (ties: smaller |group|, then earlier in the file), each unless it
/// overlaps a piece kept already. A piece of a negative group lies on a special position: a
/// molecule takes it once, in one placement, and none of its symmetry images that overlap it.
/// Sites without numeric coordinates, sites more than a million cell edges from the origin,
/// and the sites left out as alternatives are left out, each kind with a note. Throws
/// ImportError naming sourceName when the cell has no volume (crystalCell) or the symmetry is
/// unusable; ImportStopped when `stop` is requested on the way.
CrystalMolecules findMolecules(const ImportedStructure& structure, const std::string& sourceName,
                               const ImportStop& stop = neverStopped());

}  // namespace molframe
