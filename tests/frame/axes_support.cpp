/*
 * Copies each of the nine components, in order, into its 32-bit pattern with std::bit_cast.
 */
#include "frame/axes_support.hpp"

#include <bit>
#include <cstddef>

namespace molframe::testing {

std::array<uint32_t, 9> bitsOf(const std::array<float, 9>& axes) {
    std::array<uint32_t, 9> bits{};
    for (std::size_t i = 0; i < 9; ++i) bits[i] = std::bit_cast<uint32_t>(axes[i]);
    return bits;
}

}  // namespace molframe::testing
