// The columns of a batch's summary, in their order: one list of names that summary.tsv, the
// console table, the workers' messages and the Python rows all follow.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace molframe {

/// What a column holds: text, a whole number, a real number, or one word of a few.
enum class ColumnKind { text, count, real, word };

/// A column of the summary: its name (the heading), what it holds, whether the console table
/// shows it.
struct SummaryColumn {
    std::string_view name;
    ColumnKind kind = ColumnKind::text;
    bool onConsole = false;
};

/// Every column in its order: the structure and the chemist's numbers, the status and texts,
/// the axes (VL_x is the x component of VL in the Cartesian frame of the report), which axis
/// each dimension lies along, the other descriptors, and molframe's own extents. A column is
/// added by a line here; its cell is set by name (SummaryRow::operator[]).
inline constexpr auto summaryColumns = std::to_array<SummaryColumn>({
    {"file", ColumnKind::text, true},
    {"molecule", ColumnKind::count, true},
    {"formula", ColumnKind::text, true},
    {"atoms", ColumnKind::count, true},
    {"length", ColumnKind::real, true},
    {"width", ColumnKind::real, true},
    {"thickness", ColumnKind::real, true},
    {"min_width", ColumnKind::real, true},
    {"min_pore", ColumnKind::real, true},
    {"volume", ColumnKind::real, false},
    {"shape", ColumnKind::word, true},
    {"NPR1", ColumnKind::real, false},
    {"NPR2", ColumnKind::real, false},
    {"Rg", ColumnKind::real, false},
    {"handedness", ColumnKind::text, true},
    {"status", ColumnKind::text, true},
    {"moiety_check", ColumnKind::word, false},
    {"content_check", ColumnKind::word, false},
    {"results", ColumnKind::text, true},
    {"diagnostic", ColumnKind::text, true},
    {"note", ColumnKind::text, true},
    {"VL_x", ColumnKind::real, false},
    {"VL_y", ColumnKind::real, false},
    {"VL_z", ColumnKind::real, false},
    {"VS_x", ColumnKind::real, false},
    {"VS_y", ColumnKind::real, false},
    {"VS_z", ColumnKind::real, false},
    {"VV_x", ColumnKind::real, false},
    {"VV_y", ColumnKind::real, false},
    {"VV_z", ColumnKind::real, false},
    {"length_axis", ColumnKind::word, false},
    {"width_axis", ColumnKind::word, false},
    {"thickness_axis", ColumnKind::word, false},
    {"span_VL", ColumnKind::real, false},
    {"span_VS", ColumnKind::real, false},
    {"span_VV", ColumnKind::real, false},
    {"box_VL", ColumnKind::real, false},
    {"box_VS", ColumnKind::real, false},
    {"box_VV", ColumnKind::real, false},
    {"PMI1", ColumnKind::real, false},
    {"PMI2", ColumnKind::real, false},
    {"PMI3", ColumnKind::real, false},
    {"asphericity", ColumnKind::real, false},
    {"surface_area", ColumnKind::real, false},
    {"extent_VL", ColumnKind::real, false},
    {"extent_VS", ColumnKind::real, false},
    {"extent_VV", ColumnKind::real, false},
});

inline constexpr std::size_t summaryColumnCount = summaryColumns.size();

/// The place of the column of that name; std::nullopt for no column.
constexpr std::optional<std::size_t> findSummaryColumn(std::string_view name) {
    for (std::size_t c = 0; c < summaryColumnCount; ++c) {
        if (summaryColumns[c].name == name) return c;
    }
    return std::nullopt;
}

/// The place of a column named in the code: a name of no column does not compile.
consteval std::size_t summaryColumn(std::string_view name) {
    return findSummaryColumn(name).value();
}

}  // namespace molframe
