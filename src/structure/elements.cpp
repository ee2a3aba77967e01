/*
 * Gives the element, covalent radius and display colour of atoms. Element lookup goes through
 * elementSymbolOf, and radii come from gemmi. Colours come from a Jmol table indexed by the gemmi
 * element's numeric value, with X at 0.
 */
#include "structure/elements.hpp"

#include <iterator>

#include "structure/element_symbols.hpp"

namespace molframe {

namespace {

/// Colour of the unknown element and of elements the scheme leaves out.
constexpr uint32_t unknownColour = 0xFF1493;

// Jmol's element colours by atomic number: X (0), then hydrogen (1) to meitnerium (109).
// clang-format off
constexpr uint32_t jmolColours[] = {
    unknownColour,                                                              // X
    0xFFFFFF, 0xD9FFFF,                                                         // H He
    0xCC80FF, 0xC2FF00, 0xFFB5B5, 0x909090, 0x3050F8, 0xFF0D0D, 0x90E050,       // Li-F
    0xB3E3F5,                                                                   // Ne
    0xAB5CF2, 0x8AFF00, 0xBFA6A6, 0xF0C8A0, 0xFF8000, 0xFFFF30, 0x1FF01F,       // Na-Cl
    0x80D1E3,                                                                   // Ar
    0x8F40D4, 0x3DFF00, 0xE6E6E6, 0xBFC2C7, 0xA6A6AB, 0x8A99C7, 0x9C7AC7,       // K-Mn
    0xE06633, 0xF090A0, 0x50D050, 0xC88033, 0x7D80B0, 0xC28F8F, 0x668F8F,       // Fe-Ge
    0xBD80E3, 0xFFA100, 0xA62929, 0x5CB8D1,                                     // As-Kr
    0x702EB0, 0x00FF00, 0x94FFFF, 0x94E0E0, 0x73C2C9, 0x54B5B5, 0x3B9E9E,       // Rb-Tc
    0x248F8F, 0x0A7D8C, 0x006985, 0xC0C0C0, 0xFFD98F, 0xA67573, 0x668080,       // Ru-Sn
    0x9E63B5, 0xD47A00, 0x940094, 0x429EB0,                                     // Sb-Xe
    0x57178F, 0x00C900, 0x70D4FF, 0xFFFFC7, 0xD9FFC7, 0xC7FFC7, 0xA3FFC7,       // Cs-Pm
    0x8FFFC7, 0x61FFC7, 0x45FFC7, 0x30FFC7, 0x1FFFC7, 0x00FF9C, 0x00E675,       // Sm-Er
    0x00D452, 0x00BF38, 0x00AB24, 0x4DC2FF, 0x4DA6FF, 0x2194D6, 0x267DAB,       // Tm-Re
    0x266696, 0x175487, 0xD0D0E0, 0xFFD123, 0xB8B8D0, 0xA6544D, 0x575961,       // Os-Pb
    0x9E4FB5, 0xAB5C00, 0x754F45, 0x428296,                                     // Bi-Rn
    0x420066, 0x007D00, 0x70ABFA, 0x00BAFF, 0x00A1FF, 0x008FFF, 0x0080FF,       // Fr-Np
    0x006BFF, 0x545CF2, 0x785CE3, 0x8A4FE3, 0xA136D4, 0xB31FD4, 0xB31FBA,       // Pu-Fm
    0xB30DA6, 0xBD0D87, 0xC70066, 0xCC0059, 0xD1004F, 0xD90045, 0xE00038,       // Md-Bh
    0xE6002E, 0xEB0026};                                                        // Hs Mt
// clang-format on
static_assert(std::size(jmolColours) == 110, "X and the elements 1 to 109");

// Splits 0xRRGGBB into its parts, each cast keeping the low eight bits; 0x3050F8 gives 48, 80,
// 248.
Rgb rgbOf(uint32_t hex) {
    return {static_cast<uint8_t>(hex >> 16), static_cast<uint8_t>(hex >> 8),
            static_cast<uint8_t>(hex)};
}

}  // namespace

// Uses elementSymbolOf, so both readings of a type symbol agree; an empty result gives X.
gemmi::El elementOfTypeSymbol(std::string_view typeSymbol) {
    const std::string symbol = elementSymbolOf(typeSymbol);
    return symbol.empty() ? gemmi::El::X : gemmi::find_element(symbol.c_str());
}

std::string elementSymbol(gemmi::El element) {
    return gemmi::element_name(element);
}

double covalentRadius(gemmi::El element) {
    return gemmi::covalent_radius(element);
}

Rgb elementColour(gemmi::El element) {
    // Deuterium takes hydrogen's colour rather than its own table entry.
    if (element == gemmi::El::D) return rgbOf(jmolColours[1]);  // deuterium as hydrogen
    // The enum's value serves as the table index, X being 0 and hydrogen 1.
    const auto number = static_cast<std::size_t>(element);
    // Any value past the 110 entries gets the unknown colour.
    return rgbOf(number < std::size(jmolColours) ? jmolColours[number] : unknownColour);
}

}  // namespace molframe
