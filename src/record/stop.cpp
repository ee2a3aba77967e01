#include "record/stop.hpp"

#include <cfenv>

#if defined(__x86_64__) || defined(__i386__)
#include <xmmintrin.h>
#define MOLFRAME_MXCSR 1
#endif

namespace molframe {

namespace {

// The flag bits, in the layout of MXCSR; elsewhere translated from <cfenv>.
constexpr uint32_t invalidBit = 0x01u;
constexpr uint32_t denormalBit = 0x02u;
constexpr uint32_t divideByZeroBit = 0x04u;
constexpr uint32_t overflowBit = 0x08u;
constexpr uint32_t underflowBit = 0x10u;
constexpr uint32_t inexactBit = 0x20u;
constexpr uint32_t allFlagBits =
    invalidBit | denormalBit | divideByZeroBit | overflowBit | underflowBit | inexactBit;

}  // namespace

#ifdef MOLFRAME_MXCSR

namespace {

/// The x87 status word's flags, in the same bit layout as MXCSR (library code such as
/// feraiseexcept raises some flags there).
uint32_t x87Flags() {
    uint16_t status = 0;
    __asm__ volatile("fnstsw %0" : "=m"(status));
    return status & allFlagBits;
}

}  // namespace

ExceptionFlags raisedFlags() {
    return {(_mm_getcsr() | x87Flags()) & allFlagBits};
}

void restoreFlags(ExceptionFlags flags) {
    // All flags are kept in MXCSR; the x87 copy is cleared so that none is counted twice.
    if (x87Flags() != 0) __asm__ volatile("fnclex");
    _mm_setcsr((_mm_getcsr() & ~allFlagBits) | (flags.bits & allFlagBits));
}

#else

namespace {
struct FlagBit {
    int except;
    uint32_t bit;
};
constexpr FlagBit flagBits[] = {{FE_INVALID, invalidBit},
                                {FE_DIVBYZERO, divideByZeroBit},
                                {FE_OVERFLOW, overflowBit},
                                {FE_UNDERFLOW, underflowBit},
                                {FE_INEXACT, inexactBit}};
}  // namespace

ExceptionFlags raisedFlags() {
    ExceptionFlags flags;
    for (const FlagBit& f : flagBits) {
        if (std::fetestexcept(f.except) != 0) flags.bits |= f.bit;
    }
    return flags;
}

void restoreFlags(ExceptionFlags flags) {
    std::feclearexcept(FE_ALL_EXCEPT);
    for (const FlagBit& f : flagBits) {
        if ((flags.bits & f.bit) == 0) continue;
        std::fexcept_t set{};
        std::fegetexceptflag(&set, f.except);
        std::feraiseexcept(f.except);
    }
}

#endif

std::vector<std::string> flagNames(ExceptionFlags flags) {
    struct Named {
        uint32_t bit;
        const char* name;
    };
    constexpr Named named[] = {
        {invalidBit, "IEEE_INVALID_FLAG"},   {divideByZeroBit, "IEEE_DIVIDE_BY_ZERO"},
        {overflowBit, "IEEE_OVERFLOW_FLAG"}, {underflowBit, "IEEE_UNDERFLOW_FLAG"},
        {denormalBit, "IEEE_DENORMAL"},
    };
    std::vector<std::string> names;
    for (const Named& n : named) {
        if ((flags.bits & n.bit) != 0) names.emplace_back(n.name);
    }
    return names;
}

std::string floatingPointNote(ExceptionFlags flags) {
    const std::vector<std::string> names = flagNames(flags);
    if (names.empty()) return "";
    std::string note = "Note: The following floating-point exceptions are signalling:";
    for (const std::string& name : names) note += ' ' + name;
    return note;
}

}  // namespace molframe
