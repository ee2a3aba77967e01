// Elements of type symbols: which element, its covalent radius, its colour, and the formula.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <gemmi/elem.hpp>

namespace molframe::tools {

/// The element a type symbol names: its leading letters, two when they name an element
/// ("Cl", "CL", "Cl1-"), else the first one ("C1", "Hb" as "H"); gemmi::El::X when none.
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

/// The distinct elements in Hill order: with carbon, C, then H, then the rest alphabetically by
/// symbol; without carbon, all alphabetically.
std::vector<gemmi::El> hillOrder(std::span<const gemmi::El> elements);

/// The formula of the atoms in Hill order, counts of 1 left out: with carbon, C then H then
/// the rest alphabetically ("C23 H21 N O"); without carbon, all alphabetically ("Cl2 Gd H O").
std::string hillFormula(std::span<const gemmi::El> elements);

}  // namespace molframe::tools
