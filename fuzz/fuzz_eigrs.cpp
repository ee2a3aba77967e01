// Fuzz target: EIGRS on arbitrary float bit patterns, orders 1 to 8. The first 4 bytes give the
// order N and, in the usual mode, the leading dimension N1 and the counts NE and NV within the
// bounds EIGRS accepts; in the free mode (top bit of byte 1) NE, NV and N1 are any 32-bit
// integers from the next 12 bytes. Then the bits of EPS, then the matrix column by column. Every
// array has just the length a caller gives it, so that a step past its end is seen.
#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "eigen/eigrs.hpp"

namespace {

/// Reads the input front to back; past its end every byte is 0.
class Bytes {
  public:
    Bytes(const uint8_t* data, std::size_t size) : data_(data), size_(size) {}
    uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }
    uint32_t word() {
        uint32_t w = 0;
        for (int k = 0; k < 4; ++k) w |= static_cast<uint32_t>(byte()) << (8 * k);
        return w;
    }

  private:
    const uint8_t* data_;
    std::size_t size_;
    std::size_t pos_ = 0;
};

/// A column-stored array of `columns` columns of order n with leading dimension n1, as long as a
/// caller makes it: full columns but the last, which needs only n elements.
std::size_t columnStorage(int32_t n, int32_t n1, int32_t columns) {
    if (columns <= 0) return 0;
    return static_cast<std::size_t>(n1) * static_cast<std::size_t>(columns - 1) +
           static_cast<std::size_t>(n);
}

/// The largest leading dimension used as given; larger ones fold to N to N + 7.
constexpr int32_t maxLeadingDimension = 64;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    Bytes in(data, size);
    const int32_t N = 1 + in.byte() % 8;
    const uint8_t sizes = in.byte();
    const uint8_t values = in.byte();
    const uint8_t vectors = in.byte();
    int32_t N1 = N + sizes % 4;
    int32_t NE = (1 + (values & 0x7F) % N) * ((values & 0x80) != 0 ? -1 : 1);
    int32_t NV = (vectors & 0x7F) % (std::abs(NE) + 1) * ((vectors & 0x80) != 0 ? -1 : 1);
    if ((sizes & 0x80) != 0) {
        NE = static_cast<int32_t>(in.word());
        NV = static_cast<int32_t>(in.word());
        N1 = static_cast<int32_t>(in.word());
        if (N1 > maxLeadingDimension) N1 = N + N1 % 8;
    }
    float EPS = std::bit_cast<float>(in.word());

    // What EIGRS may touch when the sizes fit; otherwise it writes only E(1).
    const int64_t wantedValues = std::abs(static_cast<int64_t>(NE));
    const int64_t wantedVectors = std::abs(static_cast<int64_t>(NV));
    const bool fit = NE != 0 && wantedVectors <= wantedValues && wantedValues <= N && N <= N1;
    const int32_t ld = std::max(N, N1);
    std::vector<float> A(columnStorage(N, ld, N));
    for (float& a : A) a = std::bit_cast<float>(in.word());
    std::vector<float> WK(fit ? columnStorage(N, N1, 6) : 0);
    std::vector<int32_t> IW(fit ? static_cast<std::size_t>(N - 1) : 0);
    std::vector<float> E(fit ? static_cast<std::size_t>(wantedValues) : 1);
    std::vector<float> V(fit ? columnStorage(N, N1, static_cast<int32_t>(wantedVectors)) : 0);

    molframe::EIGRS(A.data(), N, N1, NE, NV, EPS, WK.data(), IW.data(), E.data(), V.data());
    return 0;
}
