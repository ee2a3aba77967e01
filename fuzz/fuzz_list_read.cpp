// Fuzz target: the record reader, list-directed and formatted, as the structure and selection
// files use it. The first 4 bytes are the shapes of the reads, tried in turn until the file ends
// or a read ends the run; the rest is the file's text. A shape byte gives the kind of read (its
// low 2 bits), its size (the next 4 bits) and its exits (the top 2 bits).
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "record/failure.hpp"
#include "record/fixed_text.hpp"
#include "record/records.hpp"

namespace {

using molframe::Exits;
using molframe::ReadStatus;
using molframe::RecordFile;

constexpr std::size_t shapeBytes = 4;
constexpr int maxReads = 64;

/// One read of the given shape.
ReadStatus readOnce(RecordFile& file, uint8_t shape) {
    constexpr std::array<Exits, 4> exitsOf = {Exits::none, Exits::endOfFile,
                                              Exits::endOfFileAndError, Exits::endOfFile};
    const Exits exits = exitsOf[shape >> 6];
    const std::size_t size = (shape >> 2) & 0x0F;
    std::array<int32_t, 80> numbers{};
    molframe::Label label = molframe::blankText<4>();
    molframe::ValueText value = molframe::blankText<16>();
    molframe::ValueText other = molframe::blankText<16>();
    switch (shape & 0x03) {
        case 0:  // integers, as the selection's range record
            return file.readList(exits, std::span<int32_t>(numbers.data(), size % 4 + 1));
        case 1:  // texts, as an atom-site row: label, type symbol, x, y, z
            return file.readList(exits, label, label, value, value, other);
        case 2:  // flag digits, as the selection's flag records
            return file.read(exits, "(80I1)", std::span<int32_t>(numbers.data(), size * 5));
        default:  // a data name and its value, as the cell lines
            return file.read(exits, "(A16,5X,A16)", value, other);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < shapeBytes) return 0;
    const std::string_view text(reinterpret_cast<const char*>(data) + shapeBytes,
                                size - shapeBytes);
    RecordFile file("kesp.dat", text);
    try {
        for (int k = 0; k < maxReads; ++k) {
            if (readOnce(file, data[k % shapeBytes]) == ReadStatus::endOfFile) break;
            if (k % shapeBytes == shapeBytes - 1 && (data[0] & 0x01) != 0) file.rewind();
        }
    } catch (const molframe::RunFailure&) {
        // a read without an exit for what it met ends the run: a diagnostic, not a finding
    }
    return 0;
}
