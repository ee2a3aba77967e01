// Reading warnings: lines that say where "at.cif" is misread. They change nothing in what is
// read or reported; they only make a misread structure file visible.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "record/fixed_text.hpp"

namespace molframe {

/// Lines naming a value text that no format reads; one more line gives the number left out.
inline constexpr int32_t unreadableValueLines = 10;

/// Lines naming a value text read in part; one more line gives the number left out.
inline constexpr int32_t partlyReadValueLines = 10;

/// The warnings of one run, each without the "molframe: " in front ("at.cif, record 3: ...").
struct ReadingWarnings {
    std::vector<std::string>& lines;
    int32_t unreadableValues = 0;  ///< value texts that no format read, listed or not
    int32_t partlyReadValues = 0;  ///< value texts read in part, listed or not

    /// One value text that no format of its cascade reads: where (record), what (text), for
    /// which value (e.g. "_cell_angle_alpha", "x of C1") and what is used instead.
    void unreadableValue(int32_t record, const ValueText& text, std::string_view what,
                         std::string_view instead);
    /// A value text of which only the first `width` characters were read, when it goes on
    /// with digits, an exponent or anything else but an uncertainty in parentheses or zeros
    /// behind the decimal point (which change no value): where (record), what (text) and
    /// what was read of it. Nothing when the text was read whole.
    void partlyReadValue(int32_t record, const ValueText& text, int32_t width);
    /// After the last value is read: the lines with the numbers of unreadable values and of
    /// values read in part that were not listed.
    void closeUnreadableValues();
};

/// The warning for a structure file whose first 300 lines hold no cell tag.
std::string missingCellTagWarning();

/// Looks at the loop header in front of the atom-site rows, which are read from the first
/// non-blank record after record headerEnd. A warning when the header does not begin with
/// label, type symbol and the three fractional coordinates in this order, when the rows are
/// read from inside the header, or when no loop header stands in front of them.
std::optional<std::string> checkAtomSiteHeader(std::string_view structureText, int32_t headerEnd);

}  // namespace molframe
