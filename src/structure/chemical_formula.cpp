/*
 * Builds formula text in Hill order. hillFormula counts each symbol once per occurrence and hands
 * the counts to hillFormulaOfCounts. That function takes C and then H out first when carbon is
 * present and writes the rest in the map's alphabetical order. Each count is formatted by
 * countText, and elements whose count rounds to zero are dropped.
 */
#include "structure/chemical_formula.hpp"

#include <cmath>
#include <cstdio>
#include <map>

namespace molframe {

namespace {

/// The count as the formula writes it: "" for 1, else at most two decimals, no trailing zero.
std::string countText(double count) {
    char text[48];
    // "%.2f" rounds to two decimals and always writes a point, so the stripping below stops at it:
    // 4.5 gives "4.50" then "4.5", and 1.0 gives "1.00", "1." and "1", which is written as "".
    std::snprintf(text, sizeof text, "%.2f", count);
    std::string written = text;
    while (written.back() == '0') written.pop_back();
    if (written.back() == '.') written.pop_back();
    return written == "1" ? "" : written;
}

}  // namespace

std::string hillFormula(std::span<const std::string> elementSymbols) {
    std::map<std::string, double> counts;
    for (const std::string& symbol : elementSymbols) counts[symbol] += 1.0;
    return hillFormulaOfCounts(counts);
}

std::string hillFormulaOfCounts(const std::map<std::string, double>& counts) {
    std::map<std::string, double> left = counts;
    std::string formula;
    const auto put = [&](const std::string& symbol, double count) {
        // A count that rounds to 0 hundredths, such as 0.004, is left out altogether.
        if (std::round(count * 100.0) == 0.0) return;
        if (!formula.empty()) formula += ' ';
        formula += symbol + countText(count);
    };
    // H is put first only when C is present; otherwise H stays in alphabetical place with the
    // rest.
    if (left.count("C") > 0) {
        for (const char* first : {"C", "H"}) {
            const auto found = left.find(first);
            if (found == left.end()) continue;
            put(found->first, found->second);
            left.erase(found);
        }
    }
    for (const auto& [symbol, count] : left) put(symbol, count);
    return formula;
}

}  // namespace molframe
