/*
 * Builds ShapeAtoms from the selected atoms, taking each mass and radius from gemmi's element
 * table, and passes them to shapeDescriptors.
 */
#include "shape/molecule_shape.hpp"

#include <cmath>

#include "structure/elements.hpp"

namespace molframe {

ShapeDescriptors moleculeShape(std::span<const std::string> typeSymbols,
                               std::span<const std::array<double, 3>> positions,
                               const std::vector<bool>& selected) {
    std::vector<ShapeAtom> atoms;
    // Atoms past the shorter of the two spans, or past the end of the selection, are dropped.
    for (std::size_t i = 0; i < positions.size() && i < typeSymbols.size(); ++i) {
        if (i >= selected.size() || !selected[i]) continue;
        ShapeAtom atom;
        atom.position = positions[i];
        const gemmi::Element element(elementOfTypeSymbol(typeSymbols[i]));
        // An unknown element leaves mass and radius empty, which later empties every descriptor
        // that needs them.
        if (element.elem != gemmi::El::X) {
            atom.mass = element.weight();
            // The table holds the radii to two decimals, as single-precision numbers.
            atom.vdwRadius = std::round(double{element.vdw_r()} * 100.0) / 100.0;
        }
        atoms.push_back(atom);
    }
    return shapeDescriptors(atoms);
}

}  // namespace molframe
