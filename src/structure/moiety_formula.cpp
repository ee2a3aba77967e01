#include "structure/moiety_formula.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <optional>

#include "structure/chemical_formula.hpp"

namespace molframe {

namespace {

using Counts = std::map<std::string, double>;

bool isDigit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

bool isWhole(double value) {
    return value == std::floor(value);
}

/// The number at pos (digits, a point, digits), pos moved past it.
double readNumber(std::string_view text, std::size_t& pos) {
    const std::size_t first = pos;
    while (pos < text.size() && (isDigit(text[pos]) || text[pos] == '.')) ++pos;
    return std::stod(std::string(text.substr(first, pos - first)));
}

bool isCharge(std::string_view text, std::size_t pos) {
    return pos < text.size() && (text[pos] == '+' || text[pos] == '-');
}

/// Reads element symbols with counts, charges and bracketed groups up to a closing bracket or
/// the end into counts; false when the text is no such formula.
bool readGroup(std::string_view text, std::size_t& pos, Counts& counts, int depth) {
    while (pos < text.size()) {
        const char c = text[pos];
        if (c == ' ') {
            ++pos;
        } else if (c == ')' || c == ']' || c == '}') {
            return depth > 0;
        } else if (std::isupper(static_cast<unsigned char>(c)) != 0) {
            std::string symbol(1, c);
            ++pos;
            if (pos < text.size() && std::islower(static_cast<unsigned char>(text[pos])) != 0) {
                symbol += text[pos++];
            }
            double count = 1.0;
            if (pos < text.size() && isDigit(text[pos])) count = readNumber(text, pos);
            if (isCharge(text, pos)) ++pos;  // "N3-": a count, then the charge's sign
            counts[symbol] += count;
        } else if (c == '(' || c == '[' || c == '{') {
            ++pos;
            Counts inner;
            if (!readGroup(text, pos, inner, depth + 1) || pos >= text.size()) return false;
            ++pos;
            double times = 1.0;
            if (pos < text.size() && isDigit(text[pos])) {
                const double number = readNumber(text, pos);
                if (isCharge(text, pos)) {
                    ++pos;
                } else {
                    times = number;
                }
            }
            for (const auto& [symbol, count] : inner) counts[symbol] += count * times;
        } else if (isDigit(c)) {
            readNumber(text, pos);
            if (!isCharge(text, pos)) return false;
            ++pos;
        } else if (c == '+' || c == '-') {
            ++pos;
        } else {
            return false;
        }
    }
    return depth == 0;
}

/// The component without a multiplier written after it: "(C6 H6 O2)3" is three of C6 H6 O2,
/// as some writers put it. std::nullopt when the multiplier is not whole; the text as it is
/// when it has no such multiplier.
std::optional<std::string_view> withoutTrailingMultiplier(std::string_view text) {
    const std::size_t last = text.find_last_not_of(' ');
    if (last == std::string_view::npos || !isDigit(text[last])) return text;
    std::size_t end = last + 1;
    while (end > 0 && (isDigit(text[end - 1]) || text[end - 1] == '.')) --end;
    if (end == 0 || (text[end - 1] != ')' && text[end - 1] != ']')) return text;
    const std::size_t first = text.find_first_not_of(' ');
    int depth = 0;
    for (std::size_t k = first; k < end; ++k) {
        if (text[k] == '(' || text[k] == '[') ++depth;
        if (text[k] == ')' || text[k] == ']') --depth;
        // The bracket opened first must close at the end: "(C H3)2 N" is no such component.
        if (depth == 0 && k + 1 < end) return text;
    }
    std::size_t pos = end;
    if (!isWhole(readNumber(text, pos))) return std::nullopt;
    return text.substr(first, end - first);
}

/// The Hill formula of one component, or std::nullopt when it is left out.
std::optional<std::string> componentFormula(std::string_view whole) {
    const std::optional<std::string_view> component = withoutTrailingMultiplier(whole);
    if (!component) return std::nullopt;
    const std::string_view text = *component;
    std::size_t pos = 0;
    while (pos < text.size() && text[pos] == ' ') ++pos;
    if (pos < text.size() && isDigit(text[pos])) {
        const double multiplier = readNumber(text, pos);
        if (!isWhole(multiplier)) return std::nullopt;
    }
    Counts counts;
    if (!readGroup(text, pos, counts, 0) || counts.empty()) return std::nullopt;
    for (const auto& [symbol, count] : counts) {
        if (!isWhole(count)) return std::nullopt;
    }
    return hillFormulaOfCounts(counts);
}

std::string joined(const std::vector<std::string>& formulas) {
    std::string text;
    for (const std::string& formula : formulas) text += (text.empty() ? "" : ", ") + formula;
    return text;
}

}  // namespace

std::vector<std::string> moietyComponents(std::string_view moiety) {
    std::string text(moiety);
    for (char& c : text) {
        if (c == '\n' || c == '\r' || c == '\t') c = ' ';
    }
    std::vector<std::string> formulas;
    std::size_t start = 0;
    int depth = 0;
    for (std::size_t k = 0; k <= text.size(); ++k) {
        const char c = k < text.size() ? text[k] : ',';
        if (c == '(' || c == '[' || c == '{') ++depth;
        if (c == ')' || c == ']' || c == '}') --depth;
        if (c != ',' || (depth > 0 && k < text.size())) continue;
        const auto formula = componentFormula(std::string_view(text).substr(start, k - start));
        if (formula && std::find(formulas.begin(), formulas.end(), *formula) == formulas.end()) {
            formulas.push_back(*formula);
        }
        start = k + 1;
    }
    return formulas;
}

std::vector<std::string> moietyCheck(std::string_view moiety, std::span<const std::string> found) {
    std::vector<std::string> differences;
    const std::vector<std::string> listed = moietyComponents(moiety);
    if (listed.empty()) return differences;
    std::vector<std::string> missing;
    for (const std::string& formula : listed) {
        if (std::find(found.begin(), found.end(), formula) == found.end()) {
            missing.push_back(formula);
        }
    }
    std::vector<std::string> extra;
    for (const std::string& formula : found) {
        const bool known = std::find(listed.begin(), listed.end(), formula) != listed.end() ||
                           std::find(extra.begin(), extra.end(), formula) != extra.end();
        if (!known) extra.push_back(formula);
    }
    if (!missing.empty()) {
        differences.push_back("moiety formula lists " + joined(missing) + "; not found");
    }
    if (!extra.empty())
        differences.push_back("found " + joined(extra) + ", not in the moiety formula");
    return differences;
}

}  // namespace molframe
