#include "record/fields.hpp"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "record/stop.hpp"

namespace molframe {

namespace {

/// The text right-aligned in w columns, or w asterisks when it does not fit.
void appendRightAligned(std::string& out, std::string_view text, int32_t w) {
    const auto width = static_cast<std::size_t>(w);
    if (text.size() > width) {
        out.append(width, '*');
        return;
    }
    out.append(width - text.size(), ' ');
    out += text;
}

void appendNonFinite(std::string& out, float value, int32_t w) {
    if (std::isnan(value)) return appendRightAligned(out, "NaN", w);
    const bool negative = std::signbit(value);
    const std::string_view longForm = negative ? "-Infinity" : "Infinity";
    if (static_cast<int32_t>(longForm.size()) <= w) return appendRightAligned(out, longForm, w);
    appendRightAligned(out, negative ? "-Inf" : "Inf", w);
}

/// Powers of ten up to the largest number of decimals written exactly by decimalDigits.
constexpr double powersOfTen[] = {1e0, 1e1, 1e2, 1e3,  1e4,  1e5, 1e6,
                                  1e7, 1e8, 1e9, 1e10, 1e11, 1e12};
constexpr int32_t exactDecimals = 12;

/// The value rounded to d decimals as digits with a point ("-0.00012", "12."), computed
/// exactly: a float has 24 significant bits and 10^d (d <= 12) at most 28 more, so the scaled
/// value is exact in double precision and its rounding to an integer (ties to even) is the
/// rounding of the exact value. No floating-point flag is raised. Nothing when the scaled value
/// reaches 2^53.
std::optional<std::string_view> decimalDigits(float value, int32_t d, char (&buffer)[48]) {
    if (d < 0 || d > exactDecimals) return std::nullopt;
    const double scaled = std::fabs(static_cast<double>(value)) * powersOfTen[d];
    if (!(scaled < 9007199254740992.0)) return std::nullopt;
    auto units = static_cast<uint64_t>(std::nearbyint(scaled));
    char* end = buffer + sizeof buffer;
    char* p = end;
    for (int32_t i = 0; i < d; ++i) {
        *--p = static_cast<char>('0' + units % 10);
        units /= 10;
    }
    *--p = '.';
    do {
        *--p = static_cast<char>('0' + units % 10);
        units /= 10;
    } while (units != 0);
    if (std::signbit(value)) *--p = '-';
    return std::string_view(p, static_cast<std::size_t>(end - p));
}

/// The same digits by the C library, for values beyond the exact range.
std::string libraryDigits(float value, int32_t d) {
    FlagGuard guard;
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "%.*f", static_cast<int>(d), static_cast<double>(value));
    std::string text = buffer;
    if (d == 0) text += '.';
    return text;
}

/// Where the rounding of a decimal text to single precision lands.
enum class Range { normal, overflow, underflow };

struct RoundedReal {
    float value = 0.0f;
    Range range = Range::normal;
};

/// The text (sign, digits, point, exponent) rounded to the nearest single-precision value:
/// beyond the range it is +-Infinity (overflow); a subnormal or zero from a text with a
/// non-zero digit underflows. The caller's flags are kept; nothing for a text strtof rejects.
std::optional<RoundedReal> roundToSingle(const std::string& number, bool nonZeroDigit) {
    FlagGuard guard;  // the classification below may raise flags of its own (a denormal operand)
    RoundedReal rounded;
    // from_chars rounds to nearest exactly as strtof does, at a fraction of its cost; it takes
    // no plus sign, and what it does not take whole (a result beyond the range) goes to strtof.
    const char* first = number.data();
    const char* last = first + number.size();
    if (first != last && *first == '+') ++first;
    const auto [stop, error] = std::from_chars(first, last, rounded.value);
    if (error != std::errc{} || stop != last) {
        char* end = nullptr;
        rounded.value = std::strtof(number.c_str(), &end);
        if (end != number.c_str() + number.size()) return std::nullopt;
    }
    const int kind = std::fpclassify(rounded.value);
    if (kind == FP_INFINITE) rounded.range = Range::overflow;
    if (nonZeroDigit && (kind == FP_SUBNORMAL || kind == FP_ZERO)) rounded.range = Range::underflow;
    return rounded;
}

/// Raises what a single-precision rounding to +-Infinity raises: overflow and inexact.
void raiseOverflowFlags() {
    volatile float largest = std::numeric_limits<float>::max();
    volatile float rounded = largest * 2.0f;
    (void)rounded;
}

/// Raises what a single-precision rounding to a subnormal or to zero raises: underflow and
/// inexact.
void raiseUnderflowFlags() {
    volatile float smallest = std::numeric_limits<float>::min();
    volatile float rounded = smallest * smallest;
    (void)rounded;
}

}  // namespace

void appendFixed(std::string& out, float value, int32_t w, int32_t d) {
    if (!std::isfinite(value)) return appendNonFinite(out, value, w);
    char buffer[48];
    std::string library;
    std::string_view text;
    if (const auto digits = decimalDigits(value, d, buffer)) {
        text = *digits;
    } else {
        library = libraryDigits(value, d);
        text = library;
    }
    std::string shortened;
    if (static_cast<int32_t>(text.size()) > w) {
        // Drop the zero in front of the point when that makes it fit.
        if (text.substr(0, 2) == "0.") {
            text.remove_prefix(1);
        } else if (text.substr(0, 3) == "-0.") {
            shortened = "-";
            shortened += text.substr(2);
            text = shortened;
        }
    }
    appendRightAligned(out, text, w);
}

std::string formatFixed(float value, int32_t w, int32_t d) {
    std::string out;
    appendFixed(out, value, w, d);
    return out;
}

void appendInteger(std::string& out, int32_t value, int32_t w) {
    char buffer[16];
    char* end = buffer + sizeof buffer;
    char* p = end;
    auto magnitude = static_cast<uint32_t>(value);
    if (value < 0) magnitude = 0u - magnitude;
    do {
        *--p = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (value < 0) *--p = '-';
    appendRightAligned(out, std::string_view(p, static_cast<std::size_t>(end - p)), w);
}

std::string formatInteger(int32_t value, int32_t w) {
    std::string out;
    appendInteger(out, value, w);
    return out;
}

std::optional<int32_t> parseInteger(std::string_view text) {
    std::size_t pos = 0;
    bool negative = false;
    if (pos < text.size() && (text[pos] == '+' || text[pos] == '-')) negative = text[pos++] == '-';
    if (pos == text.size()) return std::nullopt;
    int64_t value = 0;
    for (; pos < text.size(); ++pos) {
        const char c = text[pos];
        if (c < '0' || c > '9') return std::nullopt;
        value = value * 10 + (c - '0');
        if (value > int64_t{1} << 31) return std::nullopt;
    }
    if (negative) value = -value;
    if (value > INT32_MAX || value < INT32_MIN) return std::nullopt;
    return static_cast<int32_t>(value);
}

bool readReal(std::string_view text, int32_t w, int32_t d, float& target) {
    (void)d;  // a mantissa without a point is read as written: no implied decimals
    // The field: the first w characters, blanks ignored wherever they stand.
    std::string field;
    for (int32_t i = 0; i < w; ++i) {
        const char c =
            i < static_cast<int32_t>(text.size()) ? text[static_cast<std::size_t>(i)] : ' ';
        if (c != ' ') field += c;
    }
    std::size_t pos = 0;
    const auto digitAt = [&](std::size_t p) {
        return p < field.size() && field[p] >= '0' && field[p] <= '9';
    };

    std::string number;  // sign, mantissa and exponent as strtof takes them
    bool negative = false;
    if (pos < field.size() && (field[pos] == '+' || field[pos] == '-')) {
        negative = field[pos] == '-';
        number += field[pos++];
    }
    bool digits = false;
    bool nonZeroDigit = false;
    bool point = false;
    for (; pos < field.size(); ++pos) {
        const char c = field[pos];
        if (c >= '0' && c <= '9') {
            digits = true;
            nonZeroDigit = nonZeroDigit || c != '0';
        } else if (c == '.' && !point) {
            point = true;
        } else {
            break;
        }
        number += c;
    }
    if (!digits && pos == field.size()) {
        // Nothing but blanks, a sign and/or a point reads 0; "-." reads -0, a lone "-" +0.
        target = (point && negative) ? -0.0f : 0.0f;
        return true;
    }
    if (pos < field.size()) {
        // Exponent: E or D (either case) with an optionally signed digit string, or a sign
        // directly followed by digits.
        const char c = field[pos];
        if (c == 'E' || c == 'e' || c == 'D' || c == 'd') ++pos;
        std::string exponent = "e";
        if (pos < field.size() && (field[pos] == '+' || field[pos] == '-'))
            exponent += field[pos++];
        else if (c != 'E' && c != 'e' && c != 'D' && c != 'd')
            return false;
        if (!digitAt(pos)) return false;
        while (digitAt(pos)) exponent += field[pos++];
        if (pos != field.size()) return false;
        number += exponent;
    }
    if (!digits) {
        // A mantissa without digits in front of its exponent is zero with its sign: "E4" reads
        // +0, "-D7" reads -0.
        target = negative ? -0.0f : 0.0f;
        return true;
    }
    const std::optional<RoundedReal> rounded = roundToSingle(number, nonZeroDigit);
    if (!rounded) return false;
    // Out of the single-precision range the rounding raises its flags, as arithmetic would.
    if (rounded->range == Range::overflow) raiseOverflowFlags();
    if (rounded->range == Range::underflow) raiseUnderflowFlags();
    target = rounded->value;
    return true;
}

}  // namespace molframe
