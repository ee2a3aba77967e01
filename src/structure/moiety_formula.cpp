/*
 * Reads a moiety formula into distinct components with Hill-order formulas and compares them with
 * the formulas found in a structure. moietyComponents cleans the text and splits it at commas
 * outside brackets. componentOf reads each part: it strips a multiplier written after the
 * brackets, passes over a leading one, and then tallies element counts with the recursive
 * readGroup. checkMoiety matches components against the found formulas in both directions, where a
 * network's formula also matches whole multiples of it, and builds the overall word, the
 * per-formula words and the difference lines.
 */
#include "structure/moiety_formula.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <map>
#include <optional>
#include <utility>

#include "structure/chemical_formula.hpp"
#include "structure/formula_sum.hpp"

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
            // The bracket is left for the caller to step over; at the top level a closing bracket
            // makes the formula unreadable.
            return depth > 0;
        } else if (std::isupper(static_cast<unsigned char>(c)) != 0) {
            std::string symbol(1, c);
            ++pos;
            if (pos < text.size() && std::islower(static_cast<unsigned char>(text[pos])) != 0) {
                symbol += text[pos++];
            }
            double count = 1.0;
            // A symbol without digits counts once: "Cl" adds 1 Cl, "C6" adds 6 C.
            if (pos < text.size() && isDigit(text[pos])) count = readNumber(text, pos);
            if (isCharge(text, pos)) ++pos;  // "N3-": a count, then the charge's sign
            counts[symbol] += count;
        } else if (c == '(' || c == '[' || c == '{') {
            ++pos;
            Counts inner;
            // The inner group must stop at a closing bracket; reaching the end of the text means
            // it was never closed.
            if (!readGroup(text, pos, inner, depth + 1) || pos >= text.size()) return false;
            ++pos;
            double times = 1.0;
            if (pos < text.size() && isDigit(text[pos])) {
                const double number = readNumber(text, pos);
                // Digits followed by a sign are the group's charge, not a multiplier: "(S O4)2-"
                // counts the group once, while in "Cu(H2 O)6 2+" the 6 multiplies and " 2+" is
                // read later as a lone charge.
                if (isCharge(text, pos)) {
                    ++pos;
                } else {
                    times = number;
                }
            }
            for (const auto& [symbol, count] : inner) counts[symbol] += count * times;
        } else if (isDigit(c)) {
            // A number standing alone can only be a charge such as "2+"; componentOf has already
            // passed over any leading multiplier.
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

/// A multiplier written after a component's brackets: "(C6 H6 O2)3" is three of C6 H6 O2,
/// "(C12 H30 N2 2+)n" a polymer of it, as some writers put it.
struct Trailing {
    std::string_view component;  ///< the text without the multiplier
    bool fractional = false;     ///< the multiplier is no whole number
};

/// The component without a multiplier after its brackets; the text as it is when it has none.
Trailing withoutTrailingMultiplier(std::string_view text) {
    const std::size_t last = text.find_last_not_of(' ');
    if (last == std::string_view::npos) return {text};
    std::size_t end = last + 1;
    if (text[last] == 'n') {
        --end;
    } else {
        while (end > 0 && (isDigit(text[end - 1]) || text[end - 1] == '.')) --end;
        // A part ending without digits or an n, such as "(C4 H12 N)+", has no trailing multiplier.
        if (end == last + 1) return {text};
    }
    // "C7 H8" ends in digits, but they follow H, so they are its count and not a multiplier.
    if (end == 0 || (text[end - 1] != ')' && text[end - 1] != ']')) return {text};
    const std::size_t first = text.find_first_not_of(' ');
    int depth = 0;
    for (std::size_t k = first; k < end; ++k) {
        if (text[k] == '(' || text[k] == '[') ++depth;
        if (text[k] == ')' || text[k] == ']') --depth;
        // The bracket opened first must close at the end: "(C H3)2 N" is no such component.
        if (depth == 0 && k + 1 < end) return {text};
    }
    // The component runs from its first non-blank character to just before the multiplier,
    // brackets included, so readGroup reads it as one group.
    Trailing trailing{text.substr(first, end - first)};
    if (text[last] != 'n') {
        std::size_t pos = end;
        // "(C H2 Cl2)0.5" gives 0.5 and so an optional component; a trailing n leaves it whole.
        trailing.fractional = !isWhole(readNumber(text, pos));
    }
    return trailing;
}

/// The component of one comma-separated part (quotes taken off); std::nullopt when it cannot
/// be read, a component without a formula when the part is blank.
std::optional<MoietyComponent> componentOf(std::string_view whole) {
    const Trailing trailing = withoutTrailingMultiplier(whole);
    const std::string_view text = trailing.component;
    MoietyComponent component;
    component.optional = trailing.fractional;
    std::size_t pos = text.find_first_not_of(' ');
    if (pos == std::string_view::npos) return component;
    if (isDigit(text[pos])) {
        component.optional = component.optional || !isWhole(readNumber(text, pos));
        // A leading multiplier only marks the component optional when it is fractional: "2(C7 H8)"
        // gives one C7 H8, and "0.5(C H2 Cl2)" gives an optional C H2 Cl2. std::min turns npos
        // into the end when nothing follows the number.
        pos = std::min(text.find_first_not_of(' ', pos), text.size());
    }
    if (pos < text.size() && text[pos] == 'n') {  // "n(C2 H4)", "2n(Cl)": a polymer's unit
        const std::size_t next = text.find_first_not_of(' ', pos + 1);
        if (next == std::string_view::npos || (text[next] != '(' && text[next] != '[')) {
            return std::nullopt;
        }
        pos = next;
    }
    Counts counts;
    // A part that is only charges, such as "2+", or only a number, reads no counts and fails.
    if (!readGroup(text, pos, counts, 0) || counts.empty()) return std::nullopt;
    if (const auto deuterium = counts.find("D"); deuterium != counts.end()) {
        counts["H"] += deuterium->second;  // deuterium sites are read as hydrogen
        counts.erase("D");
    }
    for (const auto& [symbol, count] : counts) {
        // A fractional count anywhere, as in "C0.5 H2", makes the whole component optional.
        if (!isWhole(count)) component.optional = true;
    }
    component.formula = hillFormulaOfCounts(counts);
    return component;
}

std::string joined(const std::vector<std::string>& formulas) {
    std::string text;
    for (const std::string& formula : formulas) text += (text.empty() ? "" : ", ") + formula;
    return text;
}

/// True when the component's counts are the network's times one whole number.
bool isMultipleOf(const std::string& component, const std::string& network) {
    const ElementCounts whole = formulaSumCounts(component);
    const ElementCounts unit = formulaSumCounts(network);
    // Both formulas must name the same elements: equal sizes, and each element of the unit found
    // in the whole.
    if (whole.empty() || whole.size() != unit.size()) return false;
    double times = 0.0;
    for (const auto& [symbol, count] : unit) {
        const auto found = whole.find(symbol);
        // A unit count that is zero or not a number is rejected, which also keeps the division
        // below from dividing by zero.
        if (found == whole.end() || !(count > 0.0)) return false;
        const double ratio = found->second / count;
        if (times == 0.0) times = ratio;
        // Every ratio must equal the first, be whole and be at least 1: network C2 H4 against C6
        // H12 gives 3 and 3 and matches; against C3 H4 it gives 1.5 and fails.
        if (std::abs(ratio - times) > 1e-9 || std::abs(ratio - std::round(ratio)) > 1e-9 ||
            std::round(ratio) < 1.0) {
            return false;
        }
    }
    return true;
}

bool matches(const MoietyComponent& component, const FoundFormula& found) {
    if (component.formula == found.formula) return true;
    // Whole multiples count only for a network; a molecule's formula must match exactly.
    return found.network && isMultipleOf(component.formula, found.formula);
}

}  // namespace

std::optional<std::vector<MoietyComponent>> moietyComponents(std::string_view moiety) {
    std::string text;
    for (const char c : moiety) {
        if (c == '\'' || c == '"') continue;  // stray quotes: "6H2 O'"
        // Line breaks and tabs become spaces, the only blank character the readers below step
        // over.
        text += (c == '\n' || c == '\r' || c == '\t') ? ' ' : c;
    }
    std::vector<MoietyComponent> components;
    std::size_t start = 0;
    int depth = 0;
    for (std::size_t k = 0; k <= text.size(); ++k) {
        // A comma assumed past the end lets the last part be read like the others.
        const char c = k < text.size() ? text[k] : ',';
        if (c == '(' || c == '[' || c == '{') ++depth;
        if (c == ')' || c == ']' || c == '}') --depth;
        // Commas inside brackets do not split; at the end of the text a part is cut whatever the
        // depth.
        if (c != ',' || (depth > 0 && k < text.size())) continue;
        const auto component = componentOf(std::string_view(text).substr(start, k - start));
        start = k + 1;
        // One unreadable part makes the whole formula unreadable.
        if (!component) return std::nullopt;
        // Blank parts, as between the commas of "C7 H8, , H2 O", add nothing.
        if (component->formula.empty()) continue;
        const auto same = std::find_if(components.begin(), components.end(), [&](const auto& c) {
            return c.formula == component->formula;
        });
        if (same == components.end()) {
            components.push_back(*component);
        } else {
            // A repeated component stays required when any mention of it is required: "0.5(H2 O),
            // H2 O" gives a required H2 O.
            same->optional = same->optional && component->optional;
        }
    }
    return components;
}

MoietyCheck checkMoiety(std::string_view moiety, std::span<const FoundFormula> found) {
    MoietyCheck check;
    // The list is sized to the found formulas so callers index it alike, and each entry stays ""
    // when no moiety formula is stated.
    check.perFormula.assign(found.size(), "");
    if (moiety.find_first_not_of(" \t\r\n") == std::string_view::npos) return check;
    const auto components = moietyComponents(moiety);
    if (!components) {
        check.word = "not understood";
        check.perFormula.assign(found.size(), check.word);
        check.differences.push_back("moiety formula not understood: " + std::string(moiety));
        return check;
    }
    // A text of blank parts only, such as ", ,", is treated as not stated.
    if (components->empty()) return check;
    std::vector<std::string> missing;
    for (const MoietyComponent& component : *components) {
        const bool present = std::any_of(found.begin(), found.end(), [&](const FoundFormula& f) {
            return matches(component, f);
        });
        // An optional component, present only in some cells, is not reported when it is absent.
        if (!present && !component.optional) missing.push_back(component.formula);
    }
    std::vector<std::string> extra;
    for (std::size_t k = 0; k < found.size(); ++k) {
        const bool listed =
            std::any_of(components->begin(), components->end(),
                        [&](const MoietyComponent& c) { return matches(c, found[k]); });
        check.perFormula[k] = listed ? "agrees" : "differs";
        // A formula text found several times is named once in the difference line.
        if (!listed && std::find(extra.begin(), extra.end(), found[k].formula) == extra.end()) {
            extra.push_back(found[k].formula);
        }
    }
    if (!missing.empty()) {
        check.differences.push_back("moiety formula lists " + joined(missing) + "; not found");
    }
    if (!extra.empty()) {
        check.differences.push_back("found " + joined(extra) + ", not in the moiety formula");
    }
    check.word = check.differences.empty() ? "agrees" : "differs";
    return check;
}

}  // namespace molframe
