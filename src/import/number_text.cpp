#include "import/number_text.hpp"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <limits>
#include <system_error>

namespace molframe {

namespace {

std::string fixedText(double value, int decimals) {
    char text[400];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    std::string written(text);
    if (written.front() == '-' && written.find_first_not_of("-0.") == std::string::npos) {
        written.erase(0, 1);  // "-0.0000": the value rounds to zero
    }
    return written;
}

/// A CIF number split up: its number part (in front of an uncertainty) and whether that is in
/// fixed point (no exponent).
struct CifNumber {
    std::string_view numberPart;
    bool fixedPoint = true;
    double value = 0.0;
};

bool isDigit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

/// Digits from position i on; i moves past them. The count of digits.
std::size_t skipDigits(std::string_view text, std::size_t& i) {
    const std::size_t start = i;
    while (i < text.size() && isDigit(text[i])) ++i;
    return i - start;
}

/// The text as a CIF number: [sign] digits [. digits] [e [sign] digits] [(digits)], at least
/// one digit in the mantissa; std::nullopt for any other text.
std::optional<CifNumber> cifNumber(std::string_view text) {
    std::size_t i = 0;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
    std::size_t mantissaDigits = skipDigits(text, i);
    if (i < text.size() && text[i] == '.') {
        ++i;
        mantissaDigits += skipDigits(text, i);
    }
    if (mantissaDigits == 0) return std::nullopt;
    CifNumber number;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        number.fixedPoint = false;
        ++i;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
        if (skipDigits(text, i) == 0) return std::nullopt;
    }
    number.numberPart = text.substr(0, i);
    if (i < text.size()) {
        if (text[i] != '(' || text.back() != ')') return std::nullopt;
        ++i;
        if (skipDigits(text, i) == 0 || i != text.size() - 1) return std::nullopt;
    }
    // from_chars takes no "+" in front.
    std::string_view digits = number.numberPart;
    if (digits.front() == '+') digits.remove_prefix(1);
    const auto [end, error] =
        std::from_chars(digits.data(), digits.data() + digits.size(), number.value);
    if (error == std::errc::result_out_of_range) {
        // beyond a double either way: far too large, or too small to be told from zero
        number.value = std::numeric_limits<double>::quiet_NaN();
    } else if (error != std::errc() || end != digits.data() + digits.size()) {
        return std::nullopt;
    }
    return number;
}

/// The single-precision value of a fixed-point text, as molframe stores it.
float singleOf(std::string_view fixed) {
    if (!fixed.empty() && fixed.front() == '+') fixed.remove_prefix(1);
    float value = 0.0f;
    std::from_chars(fixed.data(), fixed.data() + fixed.size(), value);
    return value;
}

/// True when molframe's 7 characters of a fixed-point number part are all of its value: it is
/// no longer, or only zeros follow behind a decimal point among them.
bool readWhole(std::string_view numberPart) {
    if (numberPart.size() <= molframeNumberWidth) return true;
    const std::string_view read = numberPart.substr(0, molframeNumberWidth);
    const std::string_view rest = numberPart.substr(molframeNumberWidth);
    return read.find('.') != std::string_view::npos &&
           rest.find_first_not_of('0') == std::string_view::npos;
}

std::string quoted(std::string_view text) {
    return "\"" + std::string(text) + "\"";
}

/// One value text rewritten, or the ImportError naming it.
void rewrite(std::string& text, const ImportedStructure& structure, const std::string& item) {
    if (std::optional<std::string> written = numberTextForMolframe(text)) {
        text = std::move(*written);
        return;
    }
    throw ImportError(structure.sourceName, "data_" + structure.blockName + ": " + item + " " +
                                                quoted(text) +
                                                " cannot be written in the 7 characters that "
                                                "molframe reads");
}

}  // namespace

std::string roundedNumberText(double value) {
    for (int decimals = 5; decimals > 0; --decimals) {
        std::string text = fixedText(value, decimals);
        if (text.size() <= molframeNumberWidth) return text;
    }
    return fixedText(value, 0);
}

std::optional<std::string> numberTextForMolframe(std::string_view text) {
    const std::optional<CifNumber> number = cifNumber(text);
    if (!number) return std::string(text);
    if (!std::isfinite(number->value)) return std::nullopt;
    const std::string rounded = roundedNumberText(number->value);
    if (rounded.size() > molframeNumberWidth) return std::nullopt;
    const float meant = singleOf(rounded);
    if (meant == 0.0f && number->value != 0.0) return std::nullopt;
    // molframe reads the first 7 characters of a fixed-point number part, all of a shorter one;
    // the text is kept when that is all of its value (molframe then has nothing to warn of).
    if (number->fixedPoint && readWhole(number->numberPart) &&
        singleOf(number->numberPart.substr(0, molframeNumberWidth)) == meant) {
        return std::string(text);
    }
    return rounded;
}

ImportedStructure withMolframeNumbers(ImportedStructure structure) {
    for (std::size_t k = 0; k < structure.cellTexts.size(); ++k) {
        rewrite(structure.cellTexts[k], structure, std::string(cellDataNames[k]));
    }
    for (ImportedSite& site : structure.sites) {
        rewrite(site.x, structure, "_atom_site_fract_x of " + site.label);
        rewrite(site.y, structure, "_atom_site_fract_y of " + site.label);
        rewrite(site.z, structure, "_atom_site_fract_z of " + site.label);
    }
    return structure;
}

}  // namespace molframe
