// The run-wide data: cell, atom tables, selection, transfer matrix, tensor and axes.
//
// One instance per run, owned by run control and handed to the phases by reference.
// Tables are parallel columns; atom, site and group k (counting from 1) live at index k - 1 of
// every column. molframe's own tables hold siteCapacity rows, as they always have; the
// in-process engine of the companions starts them empty and sizes them from the input
// (growTable), so that a structure of any number of atoms runs with the same arithmetic.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "record/fixed_text.hpp"

namespace molframe {

/// Atom-site rows that molframe reads, and the rows of its SiteTable, OrderedSiteTable and
/// AtomTable; its group tally has as many entries (a group for every site at most).
inline constexpr int32_t siteCapacity = 300;

/// A count of table rows as the size of a column.
constexpr std::size_t rowsOf(int32_t rows) {
    return static_cast<std::size_t>(rows);
}

/// Cell lengths (length unit of the structure file) and angles (degrees).
struct CellParameters {
    float a = 0.0f;
    float b = 0.0f;
    float c = 0.0f;
    float alpha = 0.0f;
    float beta = 0.0f;
    float gamma = 0.0f;
};

/// Atom-site rows in file order; the OrderedSiteTable has the same columns in group order.
struct SiteTable {
    /// `rows` zero rows; molframe's own table holds siteCapacity.
    explicit SiteTable(int32_t rows = siteCapacity)
        : label(rowsOf(rows)),
          typeSymbol(rowsOf(rows)),
          fractX(rowsOf(rows)),
          fractY(rowsOf(rows)),
          fractZ(rowsOf(rows)),
          group(rowsOf(rows)) {}

    std::vector<Label> label;
    std::vector<Label> typeSymbol;
    std::vector<float> fractX;
    std::vector<float> fractY;
    std::vector<float> fractZ;
    std::vector<int32_t> group;
};

using OrderedSiteTable = SiteTable;

/// Number of type groups and the number of sites in each.
struct GroupTally {
    /// Room for `groups` groups; molframe's own tally has siteCapacity.
    explicit GroupTally(int32_t groups = siteCapacity) : groupSize(rowsOf(groups)) {}

    int32_t groupCount = 0;
    std::vector<int32_t> groupSize;
};

/// One row per atom, in type-group order, with every coordinate set the frame computes.
struct AtomTable {
    /// `rows` zero rows; molframe's own table holds siteCapacity.
    explicit AtomTable(int32_t rows = siteCapacity)
        : group(rowsOf(rows)),
          label(rowsOf(rows)),
          typeSymbol(rowsOf(rows)),
          fractX(rowsOf(rows)),
          fractY(rowsOf(rows)),
          fractZ(rowsOf(rows)),
          cartX(rowsOf(rows)),
          cartY(rowsOf(rows)),
          cartZ(rowsOf(rows)),
          molVL(rowsOf(rows)),
          molVS(rowsOf(rows)),
          molVV(rowsOf(rows)),
          selectFlag(rowsOf(rows)) {}

    std::vector<int32_t> group;
    std::vector<Label> label;
    std::vector<Label> typeSymbol;
    std::vector<float> fractX;
    std::vector<float> fractY;
    std::vector<float> fractZ;
    std::vector<float> cartX;
    std::vector<float> cartY;
    std::vector<float> cartZ;
    std::vector<float> molVL;
    std::vector<float> molVS;
    std::vector<float> molVV;
    std::vector<int32_t> selectFlag;
};

/// Which atoms enter the moment tensor: flag mode when flagSum is not 0, else range mode.
struct SelectionSpec {
    int32_t flagCount = 0;
    int32_t flagSum = 0;
    int32_t rangeFirst = 0;
    int32_t rangeLast = 0;
    /// Flags stand for every atom, those of the last type group too: a list of chosen atoms
    /// gave them (chooseAtoms), not "kesp.dat", whose flags stop in front of that group.
    bool everyAtomFlagged = false;
};

/// Upper-triangular fractional-to-Cartesian matrix (a along X, b in the XY plane).
struct TransferMatrix {
    float t11 = 0.0f;
    float t12 = 0.0f;
    float t13 = 0.0f;
    float t22 = 0.0f;
    float t23 = 0.0f;
    float t33 = 0.0f;
};

/// A point of the Cartesian frame, in the length unit of the cell.
struct CentrePoint {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
};

/// Position of element (row, column), counting from 1, of a 3 by 3 matrix stored by columns
/// with leading dimension 3 (the tensor and the axes): (row - 1) + 3 (column - 1).
constexpr int32_t tensorPosition(int32_t row, int32_t column) {
    return (row - 1) + 3 * (column - 1);
}

/// Second-moment tensor of the selected atoms, by columns with leading dimension 3.
struct MomentTensor {
    std::array<float, 9> element{};
};

/// Principal axes VL, VS, VV as columns 1 to 3 (leading dimension 3), with their extents.
struct PrincipalAxes {
    std::array<float, 9> axis{};
    std::array<float, 3> extent{};
};

/// Gives every column of the table at least `rows` rows: the rows added are zero, those it
/// held keep their values.
inline void growTable(SiteTable& table, int32_t rows) {
    const std::size_t size = rowsOf(rows);
    if (table.label.size() >= size) return;
    for (std::vector<Label>* column : {&table.label, &table.typeSymbol}) column->resize(size);
    for (std::vector<float>* column : {&table.fractX, &table.fractY, &table.fractZ}) {
        column->resize(size);
    }
    table.group.resize(size);
}

inline void growTable(GroupTally& table, int32_t rows) {
    const std::size_t size = rowsOf(rows);
    if (table.groupSize.size() < size) table.groupSize.resize(size);
}

inline void growTable(AtomTable& table, int32_t rows) {
    const std::size_t size = rowsOf(rows);
    if (table.label.size() >= size) return;
    for (std::vector<int32_t>* column : {&table.group, &table.selectFlag}) column->resize(size);
    for (std::vector<Label>* column : {&table.label, &table.typeSymbol}) column->resize(size);
    for (std::vector<float>* column :
         {&table.fractX, &table.fractY, &table.fractZ, &table.cartX, &table.cartY, &table.cartZ,
          &table.molVL, &table.molVS, &table.molVV}) {
        column->resize(size);
    }
}

/// Everything that passes from phase to phase.
struct RunData {
    /// Tables of siteCapacity rows each, molframe's own.
    RunData() = default;
    /// Tables of `rows` rows each: the engine of the companions makes them with none, and the
    /// phases that fill them grow them to the input.
    explicit RunData(int32_t rows) : sites(rows), orderedSites(rows), groups(rows), atoms(rows) {}

    CellParameters cell;
    SiteTable sites;
    int32_t siteCount = 0;
    OrderedSiteTable orderedSites;
    GroupTally groups;
    AtomTable atoms;
    int32_t atomCount = 0;
    SelectionSpec selection;
    TransferMatrix transfer;
    CentrePoint centre;
    MomentTensor moments;
    PrincipalAxes axes;
    /// Lines that say where the input was misread, without the "molframe: " in front.
    std::vector<std::string> warnings;
};

}  // namespace molframe
