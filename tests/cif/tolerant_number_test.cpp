// Tolerant numbers: every cascade on the value texts of the structure file, bit for bit.
#include "cif/tolerant_number.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "record/stop.hpp"

namespace molframe {
namespace {

/// What the target holds before the read: a value no row expects, so "unchanged" shows.
constexpr float untouched = -7.75f;

struct TolerantCase {
    std::string_view text;
    std::string_view cascadeName;
    std::optional<float> value;  ///< nothing: no format reads the text
};

void PrintTo(const TolerantCase& row, std::ostream* out) {
    *out << '"' << row.text << "\" with the " << row.cascadeName << " cascade";
}

Cascade cascadeNamed(std::string_view name) {
    if (name == "length") return lengthCascade;
    if (name == "angle") return angleCascade;
    return coordinateCascade;
}

// Each expected value is the single-precision value of the decimal written here.
constexpr TolerantCase tolerantCases[] = {
    {"10.1234(5)", "length", 10.1234f},
    {"9.8765(3)", "length", 9.8765f},
    {"10.123(2)", "length", 10.123f},
    {"5.432(1)", "length", 5.432f},
    {"5.43(1)", "length", 5.43f},
    {"10.12345(6)", "length", 10.1234f},
    {"123.4567(8)", "length", 123.456f},
    {"10", "length", 10.0f},
    {"104.5(2)", "angle", 104.5f},
    {"104.523(3)", "angle", 104.523f},
    {"90.000(5)", "angle", 90.0f},
    {"90", "angle", 90.0f},
    {"120", "angle", 120.0f},
    {"90(1)", "angle", 90.0f},
    {"0.12345(6)", "coordinate", 0.12345f},
    {"-0.0123(4)", "coordinate", -0.0123f},
    {"0.5", "coordinate", 0.5f},
    {"0.1234(5)", "coordinate", 0.1234f},
    {"0.123(4)", "coordinate", 0.123f},
    {"-0.12(3)", "coordinate", -0.12f},
    {"0.12(3)", "coordinate", 0.12f},
    {"-0.12345(6)", "coordinate", -0.1234f},
    {"0", "coordinate", 0.0f},
    {"1", "coordinate", 1.0f},
    {"?", "length", std::nullopt},
    {"?", "angle", std::nullopt},
    {"?", "coordinate", std::nullopt},
    {"                ", "length", 0.0f},
    {"                ", "angle", 0.0f},
    {"                ", "coordinate", 0.0f},
    // Short number parts with an uncertainty, integers and exponents.
    {"-0.1(2)", "coordinate", -0.1f},
    {"1(2)", "coordinate", 1.0f},
    {"1E3", "length", 1000.0f},
    {"1.2345678901", "length", 1.23456f},
    {"2.5-1", "coordinate", 0.25f},
    {"1.5E-3(2)", "coordinate", 0.0015f},
    // Infinity and not-a-number are unreadable like any other word.
    {"Inf", "length", std::nullopt},
    {"NaN", "angle", std::nullopt},
    {"Infinity", "coordinate", std::nullopt},
    // A field of only a sign or a point reads 0, so "-Inf" gives its first character's 0.
    {"-Inf", "coordinate", 0.0f},
    {".", "coordinate", 0.0f},
    {"-.", "coordinate", -0.0f},
};

class TolerantNumberTest : public ::testing::TestWithParam<TolerantCase> {};

TEST_P(TolerantNumberTest, ReadsTheValueOrLeavesTheTarget) {
    const TolerantCase& row = GetParam();
    float target = untouched;
    const bool read =
        readTolerantNumber(toFixedText<16>(row.text), cascadeNamed(row.cascadeName), target);

    EXPECT_EQ(read, row.value.has_value());
    const float expected = row.value.value_or(untouched);
    EXPECT_EQ(std::bit_cast<uint32_t>(target), std::bit_cast<uint32_t>(expected))
        << "read " << target << ", expected " << expected;
}

INSTANTIATE_TEST_SUITE_P(ValueTexts, TolerantNumberTest, ::testing::ValuesIn(tolerantCases));

/// The flags a conversion of the value to single precision raises on this thread, the caller's
/// flags cleared before and given back after.
ExceptionFlags roundingFlags(double value) {
    const ExceptionFlags caller = raisedFlags();
    restoreFlags(ExceptionFlags{});
    volatile double exact = value;
    volatile float rounded = static_cast<float>(exact);
    (void)rounded;
    const ExceptionFlags raised = raisedFlags();
    restoreFlags(caller);
    return raised;
}

/// The flags of a division of 1 by 0, as a caller may have raised them before a read.
ExceptionFlags divisionByZeroFlags() {
    const ExceptionFlags caller = raisedFlags();
    restoreFlags(ExceptionFlags{});
    volatile float zero = 0.0f;
    volatile float quotient = 1.0f / zero;
    (void)quotient;
    const ExceptionFlags raised = raisedFlags();
    restoreFlags(caller);
    return raised;
}

/// What the rounding of a text to single precision raises.
enum class Raised { nothing, overflow, underflow };

struct CornerCase {
    std::string_view text;
    std::optional<float> value;  ///< nothing: no format reads the text
    Raised raised;
};

void PrintTo(const CornerCase& row, std::ostream* out) {
    *out << '"' << row.text << '"';
}

const float infinity = std::numeric_limits<float>::infinity();

// The same in every cascade: each tries the widths 7 to 1 and these texts fit in 7 or end
// with an uncertainty.
constexpr CornerCase cornerCases[] = {
    // A mantissa without digits in front of an exponent is zero with its sign.
    {"E4", 0.0f, Raised::nothing},
    {"d41", 0.0f, Raised::nothing},
    {"+e5", 0.0f, Raised::nothing},
    {"-D7", -0.0f, Raised::nothing},
    {"-.e2", -0.0f, Raised::nothing},
    {"-+5", -0.0f, Raised::nothing},  // a sign directly followed by digits is an exponent
    {"-D7(1)", -0.0f, Raised::nothing},
    // A lone sign reads +0, a sign and a point -0; an exponent letter or sign with no digits
    // after it fails, and so does every width that holds it.
    {"-", 0.0f, Raised::nothing},
    {"-.", -0.0f, Raised::nothing},
    {"E", std::nullopt, Raised::nothing},
    {"E+", std::nullopt, Raised::nothing},
    {"-E+", 0.0f, Raised::nothing},  // the width 1 reads the lone sign
    // Beyond the single-precision range: +-Infinity, read by the first width that holds it.
    {"1e39", infinity, Raised::overflow},
    {"-1e39", -infinity, Raised::overflow},
    {"1d72", infinity, Raised::overflow},
    {"3.41e38", infinity, Raised::overflow},
    {"1e39(5)", infinity, Raised::overflow},
    {"3.40e38", 3.40e38f, Raised::nothing},
    // Subnormal or zero from non-zero digits underflows; zero digits never do.
    {"1e-46", 0.0f, Raised::underflow},
    {"-1e-46", -0.0f, Raised::underflow},
    {"1e-40", 1e-40f, Raised::underflow},
    {"1e-38", 1e-38f, Raised::underflow},
    {"2e-38", 2e-38f, Raised::nothing},
    {"0e-50", 0.0f, Raised::nothing},
    {"-0.0e99", -0.0f, Raised::nothing},
    // An inexact rounding in range raises nothing.
    {"0.1", 0.1f, Raised::nothing},
};

class NumberCornerTest : public ::testing::TestWithParam<std::tuple<CornerCase, std::string_view>> {
};

TEST_P(NumberCornerTest, ReadsTheValueAndRaisesWhatItsRoundingRaises) {
    const auto& [row, cascadeName] = GetParam();
    ExceptionFlags expected{};
    if (row.raised == Raised::overflow) expected = roundingFlags(1e39);
    if (row.raised == Raised::underflow) expected = roundingFlags(1e-46);
    // The caller's own flag stays raised beside those of the rounding.
    const ExceptionFlags caller = divisionByZeroFlags();
    float target = untouched;

    restoreFlags(caller);
    const bool read =
        readTolerantNumber(toFixedText<16>(row.text), cascadeNamed(cascadeName), target);
    const ExceptionFlags raised = raisedFlags();
    restoreFlags(ExceptionFlags{});

    EXPECT_EQ(read, row.value.has_value());
    const float value = row.value.value_or(untouched);
    EXPECT_EQ(std::bit_cast<uint32_t>(target), std::bit_cast<uint32_t>(value))
        << "read " << target << ", expected " << value;
    EXPECT_EQ(raised.bits, caller.bits | expected.bits);
    const std::vector<std::string> names =
        row.raised == Raised::overflow    ? std::vector<std::string>{"IEEE_OVERFLOW_FLAG"}
        : row.raised == Raised::underflow ? std::vector<std::string>{"IEEE_UNDERFLOW_FLAG"}
                                          : std::vector<std::string>{};
    EXPECT_EQ(flagNames(ExceptionFlags{raised.bits & ~caller.bits}), names);
}

INSTANTIATE_TEST_SUITE_P(Corners, NumberCornerTest,
                         ::testing::Combine(::testing::ValuesIn(cornerCases),
                                            ::testing::Values("length", "angle", "coordinate")));

}  // namespace
}  // namespace molframe
