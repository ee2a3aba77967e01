// Test support for the principal axes: their nine components as bit patterns.
#pragma once

#include <array>
#include <cstdint>

namespace molframe::testing {

/// The bit patterns of VL, VS, VV, so that signed zeros and NaN compare exactly.
std::array<uint32_t, 9> bitsOf(const std::array<float, 9>& axes);

}  // namespace molframe::testing
