#include "structure/element_symbols.hpp"

#include <gemmi/elem.hpp>

#include <algorithm>
#include <cctype>
#include <utility>
#include <vector>

namespace molframe {

namespace {

bool isLetter(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) != 0;
}

/// The element named by exactly these one or two letters, any letter case; X when none.
gemmi::El elementNamed(std::string_view letters) {
    const std::string text(letters);
    const gemmi::El element = gemmi::find_element(text.c_str());
    if (element == gemmi::El::X) return element;
    const std::string_view name = gemmi::element_name(element);
    const bool same = name.size() == letters.size() &&
                      std::equal(name.begin(), name.end(), letters.begin(), [](char a, char b) {
                          return std::toupper(static_cast<unsigned char>(a)) ==
                                 std::toupper(static_cast<unsigned char>(b));
                      });
    return same ? element : gemmi::El::X;
}

/// How many leading characters of the type symbol name its element: its one or two leading
/// letters when they name an element and no letter follows; 0 for none ("Wat", "Ow", "?").
std::size_t elementLength(std::string_view typeSymbol) {
    const std::size_t letters =
        std::find_if_not(typeSymbol.begin(), typeSymbol.end(), isLetter) - typeSymbol.begin();
    if (letters == 0 || letters > 2) return 0;
    return elementNamed(typeSymbol.substr(0, letters)) != gemmi::El::X ? letters : 0;
}

}  // namespace

std::string elementSymbolOf(std::string_view typeSymbol) {
    const std::size_t length = elementLength(typeSymbol);
    if (length == 0) return "";
    return gemmi::element_name(elementNamed(typeSymbol.substr(0, length)));
}

std::optional<std::string> writeElementSymbols(ImportedStructure& structure) {
    std::vector<std::pair<std::string, std::string>> changed;
    for (ImportedSite& site : structure.sites) {
        const std::size_t length = elementLength(site.typeSymbol);
        if (length == 0 || length == site.typeSymbol.size()) continue;
        std::pair<std::string, std::string> change{site.typeSymbol,
                                                   elementSymbolOf(site.typeSymbol)};
        site.typeSymbol = change.second;
        if (std::find(changed.begin(), changed.end(), change) == changed.end()) {
            changed.push_back(std::move(change));
        }
    }
    if (changed.empty()) return std::nullopt;
    std::string note = "type symbols written as element symbols:";
    for (std::size_t k = 0; k < changed.size(); ++k) {
        note += (k == 0 ? " " : ", ") + changed[k].first + " as " + changed[k].second;
    }
    return note;
}

}  // namespace molframe
