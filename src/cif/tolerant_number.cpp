#include "cif/tolerant_number.hpp"

#include "record/records.hpp"

namespace molframe {

bool readTolerantNumber(const ValueText& text, Cascade cascade, float& target) {
    return readTolerantNumberWidth(text, cascade, target) > 0;
}

int32_t readTolerantNumberWidth(const ValueText& text, Cascade cascade, float& target) {
    for (const RealFormat& format : cascade) {
        // A width that reaches the "(" of an uncertainty fails; a shorter one may succeed.
        if (readReal(asView(text), format.width, format.decimals, target)) return format.width;
    }
    return 0;
}

}  // namespace molframe
