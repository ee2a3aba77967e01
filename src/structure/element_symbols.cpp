/*
 * Reads the element of an atom site from its type symbol or label, using gemmi's element table.
 * elementNamed is the shared test that some letters, in any case, are exactly one element's
 * symbol. elementLength and elementSymbolOf apply the strict type-symbol reading. siteElement adds
 * the dummy and water conventions and settles one-letter against two-letter readings, using the
 * formula sum where it can. writeElementSymbols rewrites the structure's type symbols and builds a
 * note listing the distinct changes.
 */
#include "structure/element_symbols.hpp"

#include <gemmi/elem.hpp>

#include <algorithm>
#include <array>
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
    // find_element takes a null-terminated string, hence the copy.
    const std::string text(letters);
    const gemmi::El element = gemmi::find_element(text.c_str());
    // Whatever find_element returns is accepted only if the table's name matches these letters in
    // full, ignoring case.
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
    // Three or more letters give 0 ("Wat"), as do two that name no element ("Ow").
    if (letters == 0 || letters > 2) return 0;
    return elementNamed(typeSymbol.substr(0, letters)) != gemmi::El::X ? letters : 0;
}

std::string lowerCase(std::string_view text) {
    std::string lower(text);
    for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return lower;
}

/// Leading letters of symbols that stand for no atom: centroids, dummies, lone pairs,
/// residual peaks, metal-site placeholders and unknowns.
constexpr std::array<std::string_view, 12> dummyLetters = {"cg",  "cp", "cen", "cnt", "ctr", "du",
                                                           "dum", "lp", "m",   "q",   "x",   "xx"};

/// Leading letters of water oxygens, read as O.
constexpr std::array<std::string_view, 2> waterOxygenLetters = {"ow", "wat"};

bool inFormulaSum(const ElementCounts& formulaSum, gemmi::El element) {
    // Deuterium is looked up as H, because formula sums count D under "H".
    const std::string name =
        element == gemmi::El::D ? std::string("H") : std::string(gemmi::element_name(element));
    return formulaSum.count(name) > 0;
}

/// The element of the letters by the rules of siteElement, before deuterium is read as H.
gemmi::El elementOfLetters(std::string_view letters, bool fromLabel,
                           const ElementCounts& formulaSum) {
    const gemmi::El one = elementNamed(letters.substr(0, 1));
    const gemmi::El two = letters.size() >= 2 ? elementNamed(letters.substr(0, 2)) : gemmi::El::X;
    // A type symbol with more than two leading letters names no element; a label may have more.
    if (!fromLabel && letters.size() > 2) return gemmi::El::X;
    if (two == gemmi::El::X) return one;
    if (one == gemmi::El::X) return two;
    // The formula sum decides before letter case, trying two letters first: with Co in the formula
    // "CO1" is Co, and with only C it is C.
    if (inFormulaSum(formulaSum, two)) return two;
    if (inFormulaSum(formulaSum, one)) return one;
    // In a label, a lower-case second letter means two letters: "Cl1" is Cl, "CL1" is C.
    if (fromLabel) return std::islower(static_cast<unsigned char>(letters[1])) != 0 ? two : one;
    return letters.size() == 2 ? two : one;
}

}  // namespace

SiteElement siteElement(std::string_view symbol, bool fromLabel, const ElementCounts& formulaSum) {
    const std::string_view letters =
        symbol.substr(0, std::find_if_not(symbol.begin(), symbol.end(), isLetter) - symbol.begin());
    // A symbol with no leading letters ("1X", "?") names no element.
    if (letters.empty()) return {};
    const std::string lower = lowerCase(letters);
    // The comparison uses lower case, so "CG", "Cg" and "cg" are all dummies.
    if (std::find(dummyLetters.begin(), dummyLetters.end(), lower) != dummyLetters.end()) {
        return {};
    }
    if (std::find(waterOxygenLetters.begin(), waterOxygenLetters.end(), lower) !=
        waterOxygenLetters.end()) {
        return {"O", std::string(letters)};
    }
    const gemmi::El element = elementOfLetters(letters, fromLabel, formulaSum);
    if (element == gemmi::El::X) return {};
    // Deuterium keeps its first letter as the convention, so the site reads as H but stays marked.
    if (element == gemmi::El::D) return {"H", std::string(letters.substr(0, 1))};
    return {gemmi::element_name(element), ""};
}

std::string elementSymbolOf(std::string_view typeSymbol) {
    const std::size_t length = elementLength(typeSymbol);
    if (length == 0) return "";
    return gemmi::element_name(elementNamed(typeSymbol.substr(0, length)));
}

std::optional<std::string> writeElementSymbols(ImportedStructure& structure) {
    std::vector<std::pair<std::string, std::string>> changed;
    for (ImportedSite& site : structure.sites) {
        std::string element = site.element;
        if (element.empty()) {
            const std::size_t length = elementLength(site.typeSymbol);
            // Without a site element, a symbol that has no element or is only its element's
            // letters ("NA") is left as it is.
            if (length == 0 || length == site.typeSymbol.size()) continue;
            element = elementSymbolOf(site.typeSymbol);
        }
        if (element == site.typeSymbol) continue;
        std::pair<std::string, std::string> change{site.typeSymbol, element};
        site.typeSymbol = change.second;
        // Each distinct pair of old and new symbol is kept once, in the order first met.
        if (std::find(changed.begin(), changed.end(), change) == changed.end()) {
            changed.push_back(std::move(change));
        }
    }
    if (changed.empty()) return std::nullopt;
    std::string note = "type symbols written as element symbols:";
    for (std::size_t k = 0; k < changed.size(); ++k) {
        // Joins the pairs as in "type symbols written as element symbols: Na1+ as Na, O2- as O".
        note += (k == 0 ? " " : ", ") + changed[k].first + " as " + changed[k].second;
    }
    return note;
}

}  // namespace molframe
