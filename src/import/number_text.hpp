// Number texts for molframe: value texts of a structure file written so that molframe, which
// reads at most 7 characters of a number and no exponent, reads the value the file means.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "structure/import_structure.hpp"

namespace molframe {

/// Characters of a number that molframe reads.
inline constexpr std::size_t molframeNumberWidth = 7;

/// The value rounded (not cut) to the most decimals that fit in 7 characters with its sign
/// ("0.12346", "-0.1235", "1.23457", "-12.346"); a value that rounds to zero is written without
/// a sign. Longer than 7 characters for a value beyond ±9,999,999.
std::string roundedNumberText(double value);

/// The text molframe is to read for a CIF value text: the text itself (its uncertainty kept)
/// when it is written in fixed point, molframe's 7 characters hold all of its value (only
/// zeros behind the point follow them) and that is the value of its rounded form; else the
/// rounded form (roundedNumberText), so that molframe reads the value rounded, never cut. A text
/// that is no CIF number ("?", "abc") comes back as it is. std::nullopt when the value has no
/// 7-character form: beyond ±9,999,999, or rounding to zero while not zero.
std::optional<std::string> numberTextForMolframe(std::string_view text);

/// The structure with its cell and coordinate texts as numberTextForMolframe writes them.
/// Throws ImportError naming the file, block, item and text of a value that has no
/// 7-character form.
ImportedStructure withMolframeNumbers(ImportedStructure structure);

}  // namespace molframe
