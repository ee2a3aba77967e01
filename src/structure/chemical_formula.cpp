#include "structure/chemical_formula.hpp"

#include <map>

namespace molframe::tools {

std::string hillFormula(std::span<const std::string> elementSymbols) {
    std::map<std::string, std::size_t> counts;
    for (const std::string& symbol : elementSymbols) ++counts[symbol];
    std::string formula;
    const auto put = [&](const std::string& symbol, std::size_t count) {
        if (!formula.empty()) formula += ' ';
        formula += symbol;
        if (count > 1) formula += std::to_string(count);
    };
    const bool carbon = counts.count("C") > 0;
    if (carbon) {
        for (const char* first : {"C", "H"}) {
            const auto found = counts.find(first);
            if (found == counts.end()) continue;
            put(found->first, found->second);
            counts.erase(found);
        }
    }
    for (const auto& [symbol, count] : counts) put(symbol, count);
    return formula;
}

}  // namespace molframe::tools
