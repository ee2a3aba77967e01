// Elements of atoms in pictures: the element a type symbol names, its radius and its colour.
#include "structure/elements.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace molframe {
namespace {

using gemmi::El;

struct SymbolCase {
    const char* typeSymbol;
    El element;
};

// Letter case, trailing digits and charges do not hide the element. Symbols that name none, the
// empty one included, give El::X.
TEST(ElementsTest, ElementOfTypeSymbol) {
    const std::vector<SymbolCase> cases = {
        {"C", El::C},     {"c", El::C},   {"Cl", El::Cl},   {"CL", El::Cl}, {"C1", El::C},
        {"Cl1-", El::Cl}, {"O2-", El::O}, {"Fe3+", El::Fe}, {"Gd", El::Gd}, {"D", El::D},
        {"Br", El::Br},   {"B", El::B},   {"Hb", El::X},    {"Wat", El::X}, {"", El::X},
        {"1C", El::X},    {"?", El::X},   {"Q", El::X}};
    for (const SymbolCase& c : cases) {
        // The quotes make an empty symbol visible in a failure message.
        EXPECT_EQ(elementOfTypeSymbol(c.typeSymbol), c.element) << '"' << c.typeSymbol << '"';
    }
}

// El::X has symbol "X" and radius 0.50, so an atom of unknown element still has a size.
TEST(ElementsTest, SymbolsAndCovalentRadii) {
    EXPECT_EQ(elementSymbol(El::Cl), "Cl");
    EXPECT_EQ(elementSymbol(El::X), "X");
    EXPECT_FLOAT_EQ(covalentRadius(El::H), 0.31);
    EXPECT_FLOAT_EQ(covalentRadius(El::C), 0.73);
    EXPECT_FLOAT_EQ(covalentRadius(El::Gd), 1.96);
    EXPECT_FLOAT_EQ(covalentRadius(El::X), 0.50);
}

struct ColourCase {
    El element;
    Rgb colour;
};

// D takes the white of H, and El::X shares its colour with El::Og.
TEST(ElementsTest, UsualColours) {
    const std::vector<ColourCase> cases = {
        {El::H, {255, 255, 255}}, {El::C, {144, 144, 144}}, {El::N, {48, 80, 248}},
        {El::O, {255, 13, 13}},   {El::F, {144, 224, 80}},  {El::P, {255, 128, 0}},
        {El::S, {255, 255, 48}},  {El::Cl, {31, 240, 31}},  {El::Br, {166, 41, 41}},
        {El::I, {148, 0, 148}},   {El::Fe, {224, 102, 51}}, {El::Gd, {69, 255, 199}},
        {El::Mt, {235, 0, 38}},   {El::D, {255, 255, 255}}, {El::X, {255, 20, 147}},
        {El::Og, {255, 20, 147}}};
    for (const ColourCase& c : cases) {
        const Rgb colour = elementColour(c.element);
        // The failure is named by the element's symbol.
        EXPECT_EQ(colour, c.colour) << elementSymbol(c.element);
    }
}

}  // namespace
}  // namespace molframe
