/*
 * Turns a formula-sum text into a count per element symbol. The text is split at blanks, tabs and
 * line breaks, and bare charge tokens are skipped. Each remaining token is read by addToken, first
 * as a single element in any case and then as a run of elements in Hill's case. Deuterium is
 * counted as H, and one unreadable token empties the whole result.
 */
#include "structure/formula_sum.hpp"

#include <gemmi/elem.hpp>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <optional>

namespace molframe {

namespace {

bool isAlpha(char c) {
    return std::isalpha(static_cast<unsigned char>(c)) != 0;
}

bool isUpper(char c) {
    return std::isupper(static_cast<unsigned char>(c)) != 0;
}

bool isLower(char c) {
    return std::islower(static_cast<unsigned char>(c)) != 0;
}

/// The element symbol named by exactly these letters in any letter case, deuterium written as
/// hydrogen; std::nullopt when they name none.
std::optional<std::string> elementOfLetters(std::string_view letters) {
    // find_element takes a null-terminated string, hence the copy.
    const std::string text(letters);
    const gemmi::El element = gemmi::find_element(text.c_str());
    if (element == gemmi::El::X) return std::nullopt;
    const std::string name = gemmi::element_name(element);
    const bool same = name.size() == letters.size() &&
                      std::equal(name.begin(), name.end(), letters.begin(), [](char a, char b) {
                          return std::toupper(static_cast<unsigned char>(a)) ==
                                 std::toupper(static_cast<unsigned char>(b));
                      });
    if (!same) return std::nullopt;
    // Deuterium is counted under "H", so D and H share one key.
    return element == gemmi::El::D ? "H" : name;
}

/// A count of digits and a decimal point; 1 for an empty text, std::nullopt for no count.
std::optional<double> countOf(std::string_view digits) {
    // A missing count means one: "C" counts 1.
    if (digits.empty()) return 1.0;
    double count = 0.0;
    // The whole text must be read as a finite number, so "1.5.2" (stops early) and "." (no digits)
    // both fail.
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), count);
    if (error != std::errc() || end != digits.data() + digits.size() || !std::isfinite(count)) {
        return std::nullopt;
    }
    return count;
}

/// A bare charge: "+", "-", "2+", "3-".
bool isCharge(std::string_view token) {
    // Only a sign after digits: "2+" is a charge, while "Na+" starts with letters and is not.
    if (token.empty() || (token.back() != '+' && token.back() != '-')) return false;
    return std::all_of(token.begin(), token.end() - 1,
                       [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; });
}

/// Adds the symbols with counts of one blank-separated token: one element in any letter case
/// ("CL2"), else several in Hill's letter case ("C6H5Cl"). False when the token is neither.
bool addToken(std::string_view token, ElementCounts& counts) {
    const std::size_t letters =
        std::find_if_not(token.begin(), token.end(), isAlpha) - token.begin();
    // The single-element reading: one or two letters of any case followed only by digits and
    // points, as in "CL2" giving Cl 2.
    if (letters >= 1 && letters <= 2 &&
        token.find_first_not_of("0123456789.", letters) == std::string_view::npos) {
        const auto element = elementOfLetters(token.substr(0, letters));
        const auto count = countOf(token.substr(letters));
        // When this reading fails, as for "Cx2", the token is tried as a run of elements instead.
        if (element && count) {
            counts[*element] += *count;
            return true;
        }
    }
    // Parts are gathered apart and added only once the whole token is read, so a token that fails
    // midway adds nothing.
    ElementCounts parts;
    std::size_t pos = 0;
    while (pos < token.size()) {
        if (!isUpper(token[pos])) return false;
        std::size_t end = pos + 1;
        // A symbol is an upper-case letter and at most one lower-case letter: "C6H5Cl" reads as C,
        // H, Cl.
        if (end < token.size() && isLower(token[end])) ++end;
        const auto element = elementOfLetters(token.substr(pos, end - pos));
        std::size_t digits = end;
        while (digits < token.size() &&
               (std::isdigit(static_cast<unsigned char>(token[digits])) || token[digits] == '.')) {
            ++digits;
        }
        const auto count = countOf(token.substr(end, digits - end));
        // An unknown symbol or an unreadable count rejects the token.
        if (!element || !count) return false;
        parts[*element] += *count;
        pos = digits;
    }
    // Repeats add up: "CH3CH3" gives C 2 and H 6.
    for (const auto& [element, count] : parts) counts[element] += count;
    return true;
}

}  // namespace

ElementCounts formulaSumCounts(std::string_view text) {
    ElementCounts counts;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t first = text.find_first_not_of(" \t\r\n", pos);
        if (first == std::string_view::npos) break;
        // When no blank follows, find_first_of gives npos and min cuts the token at the text's
        // end.
        const std::size_t last = std::min(text.find_first_of(" \t\r\n", first), text.size());
        const std::string_view token = text.substr(first, last - first);
        pos = last;
        if (isCharge(token)) continue;
        // One unreadable token empties the whole result, even after earlier tokens were counted;
        // an empty or all-blank text also gives empty counts.
        if (!addToken(token, counts)) return {};
    }
    return counts;
}

}  // namespace molframe
