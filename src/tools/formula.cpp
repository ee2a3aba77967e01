#include "tools/formula.hpp"

#include <gemmi/elem.hpp>

#include <cctype>
#include <map>

namespace molframe::tools {

namespace {

bool isLetter(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) != 0;
}

/// The element symbol of one or two letters in its usual case ("CL" gives "Cl"), or "" when no
/// element has it.
std::string elementNamed(std::string_view letters) {
    const std::string symbol(letters);
    const gemmi::El element = gemmi::find_element(symbol.c_str());
    if (element == gemmi::El::X) return "";
    const std::string name = gemmi::element_name(element);
    // find_element takes the first letter alone when the second is no letter: check the length.
    return name.size() == letters.size() ? name : "";
}

}  // namespace

std::string elementOfTypeSymbol(std::string_view typeSymbol) {
    if (typeSymbol.size() >= 2 && isLetter(typeSymbol[0]) && isLetter(typeSymbol[1])) {
        if (std::string two = elementNamed(typeSymbol.substr(0, 2)); !two.empty()) return two;
    }
    if (!typeSymbol.empty() && isLetter(typeSymbol[0])) {
        if (std::string one = elementNamed(typeSymbol.substr(0, 1)); !one.empty()) return one;
    }
    return std::string(typeSymbol);
}

std::string hillFormula(std::span<const std::string> elements) {
    std::map<std::string, int> counts;  // alphabetical
    for (const std::string& element : elements) ++counts[element];
    std::string formula;
    const auto add = [&formula](const std::string& element, int count) {
        if (!formula.empty()) formula += ' ';
        formula += element;
        if (count != 1) formula += std::to_string(count);
    };
    if (const auto carbon = counts.find("C"); carbon != counts.end()) {
        add("C", carbon->second);
        counts.erase(carbon);
        if (const auto hydrogen = counts.find("H"); hydrogen != counts.end()) {
            add("H", hydrogen->second);
            counts.erase(hydrogen);
        }
    }
    for (const auto& [element, count] : counts) add(element, count);
    return formula;
}

}  // namespace molframe::tools
