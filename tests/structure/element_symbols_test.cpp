// Element symbols of type symbols, and their use in the structure files the importer writes.
#include "structure/element_symbols.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace molframe {
namespace {

// The cases pair each type symbol with the element symbol expected, and "" with none. A leading
// element is found whatever its letter case and written in standard case ("NA" and "cl" give "Na"
// and "Cl"), and trailing charges and digits drop off. A two-letter start that names no element,
// as in "Ow", gives "" rather than its first letter.
TEST(ElementSymbolOfTest, TheElementATypeSymbolBeginsWith) {
    const std::pair<const char*, const char*> cases[] = {
        {"C", "C"}, {"Na1+", "Na"}, {"O2-", "O"}, {"Si4+", "Si"}, {"NA", "Na"}, {"cl", "Cl"},
        {"Ow", ""}, {"Wat", ""},    {"D", "D"},   {"Cs", "Cs"},   {"C1A", "C"}, {"Fe3+", "Fe"},
        {"?", ""},  {"1X", ""},     {"Q1", ""},   {"", ""},       {"X", ""},    {"Jq", ""}};
    // The type symbol is streamed into the failure so the failing case is named.
    for (const auto& [type, element] : cases) EXPECT_EQ(elementSymbolOf(type), element) << type;
}

// Every site gets the same label and coordinates, so only the type symbol differs between them.
ImportedStructure withTypes(std::initializer_list<const char*> types) {
    ImportedStructure structure;
    for (const char* type : types) structure.sites.push_back({"A", type, "0", "0", "0", "", ""});
    return structure;
}

// The symbols are read back in site order after writeElementSymbols has changed them in place.
std::vector<std::string> typesOf(const ImportedStructure& structure) {
    std::vector<std::string> types;
    for (const ImportedSite& site : structure.sites) types.push_back(site.typeSymbol);
    return types;
}

TEST(WriteElementSymbolsTest, ChargesAndSuffixesGoAndTheNoteNamesEachOnce) {
    ImportedStructure structure =
        withTypes({"Na1+", "C", "O2-", "Na1+", "c", "Cl", "Q", "Ow", "C1A"});
    // Na1+ occurs twice but is named once in the note, in the order first met. The symbols c, Cl,
    // Q and Ow are not named because they are left as they are.
    EXPECT_EQ(writeElementSymbols(structure),
              "type symbols written as element symbols: Na1+ as Na, O2- as O, C1A as C");
    // Symbols that are an element alone or name none stay as written, letter case included.
    EXPECT_EQ(typesOf(structure),
              (std::vector<std::string>{"Na", "C", "O", "Na", "c", "Cl", "Q", "Ow", "C"}));
}

TEST(WriteElementSymbolsTest, NothingToChangeGivesNoNote) {
    ImportedStructure structure = withTypes({"C", "H", "Cl", "?"});
    // When no site's symbol changes, the result is nullopt, not an empty note.
    EXPECT_EQ(writeElementSymbols(structure), std::nullopt);
    EXPECT_EQ(typesOf(structure), (std::vector<std::string>{"C", "H", "Cl", "?"}));
}

}  // namespace
}  // namespace molframe
