// Fuzz target: the tolerant number reader and the internal read of one real under it. The first
// byte picks the cascade (its low 2 bits: cell lengths, cell angles, coordinates) and the width
// of a direct Fw.d read (the bits above); the next 16 bytes are the value text (blank-padded when
// shorter), the rest an integer for parseInteger.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "cif/tolerant_number.hpp"
#include "record/fields.hpp"
#include "record/fixed_text.hpp"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const uint8_t control = data[0];
    const std::string_view rest = bytes.substr(1);
    const molframe::ValueText text = molframe::toFixedText<16>(rest);

    constexpr std::array<molframe::Cascade, 3> cascades = {
        molframe::lengthCascade, molframe::angleCascade, molframe::coordinateCascade};
    float value = 0.0f;
    molframe::readTolerantNumber(text, cascades[(control & 0x03) % 3], value);

    // Fw.d with w from 0 to 20, past the 16 characters of a value text, on the whole text too
    const int32_t width = (control >> 2) % 21;
    molframe::readReal(molframe::asView(text), width, 3, value);
    molframe::readReal(rest, width, 3, value);

    molframe::parseInteger(rest.substr(rest.size() > 16 ? 16 : rest.size()));
    return 0;
}
