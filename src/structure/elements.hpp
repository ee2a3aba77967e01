// Elements of atoms in pictures: which element a type symbol names, its covalent radius and its
// colour.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <gemmi/elem.hpp>

namespace molframe {

/// The element a type symbol names, as molframe-import reads it (elementSymbolOf: "Cl1-" and
/// "CL" give Cl, "C1A" gives C); gemmi::El::X when it names none ("Hb", "Wat", "?").
gemmi::El elementOfTypeSymbol(std::string_view typeSymbol);

/// The element's symbol as chemists write it ("Cl"); "X" for an unknown element.
std::string elementSymbol(gemmi::El element);

/// Covalent radius in Å (Cordero et al. 2008, as gemmi tabulates it); 0.50 for X.
double covalentRadius(gemmi::El element);

/// An sRGB colour, each part 0 to 255.
struct Rgb {
    uint8_t red = 0, green = 0, blue = 0;
    bool operator==(const Rgb&) const = default;
};

/// The element's usual colour (Jmol's scheme: carbon grey, oxygen red, nitrogen blue...);
/// deep pink for X and for elements beyond meitnerium.
Rgb elementColour(gemmi::El element);

}  // namespace molframe
