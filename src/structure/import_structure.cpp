#include "structure/import_structure.hpp"

#include <gemmi/cif.hpp>
#include <gemmi/numb.hpp>
#include <gemmi/util.hpp>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <exception>
#include <initializer_list>
#include <string_view>
#include <unordered_set>
#include <utility>

#include "structure/crystal_cell.hpp"
#include "structure/element_symbols.hpp"
#include "structure/formula_sum.hpp"

namespace molframe {

namespace cif = gemmi::cif;

namespace {

/// The value of one item on one line, quotes and text-field markers taken off; std::nullopt
/// for the CIF null values "?" and "." and for an empty text.
std::optional<std::string> valueOf(const std::string& raw) {
    if (cif::is_null(raw)) return std::nullopt;
    std::string text = cif::as_string(raw);
    for (char& c : text) {
        if (c == '\n' || c == '\r' || c == '\t') c = ' ';
    }
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return std::nullopt;
    const std::size_t last = text.find_last_not_of(' ');
    return text.substr(first, last - first + 1);
}

/// The same data name in the dotted form of newer dictionaries: "_cell.length_a".
std::string dottedName(std::string_view name, std::string_view category) {
    std::string dotted(name);
    dotted[category.size() - 1] = '.';
    return dotted;
}

/// The value text of a cell data name in the block, in either form of the name.
std::optional<std::string> cellValue(const cif::Block& block, std::string_view name) {
    const std::string* raw = block.find_value(std::string(name));
    if (raw == nullptr) raw = block.find_value(dottedName(name, "_cell_"));
    if (raw == nullptr) return std::nullopt;
    return valueOf(*raw);
}

/// Index of the first cell length the block lacks, or std::nullopt when it has all three.
std::optional<std::size_t> missingCellLength(const cif::Block& block) {
    for (std::size_t k = 0; k < 3; ++k) {
        if (!cellValue(block, cellDataNames[k])) return k;
    }
    return std::nullopt;
}

// Columns of the atom-site table, in the order asked for.
constexpr int columnX = 0;
constexpr int columnLabel = 3;
constexpr int columnType = 4;
constexpr int columnDisorderGroup = 5;
constexpr int columnOccupancy = 6;
constexpr int columnCalcFlag = 7;

/// The atom-site table of the block with the three fractional coordinates and, when present,
/// the labels, type symbols, disorder groups and occupancies; not ok() when the block has no such
/// table.
cif::Table siteTable(cif::Block& block) {
    const std::vector<std::string> tags = {"fract_x",    "fract_y",      "fract_z",
                                           "?label",     "?type_symbol", "?disorder_group",
                                           "?occupancy", "?calc_flag"};
    const bool underscored = block.find("_atom_site_", tags).ok();
    return block.find(underscored ? "_atom_site_" : "_atom_site.", tags);
}

/// Fails as gemmi's check_for_duplicates does, on a block name, a tag or a frame name given
/// twice, in one pass: gemmi's own clears a set as large as the block count for every block,
/// which takes the square of the block count.
void checkForDuplicates(const cif::Document& doc) {
    std::unordered_set<std::string> blockNames;
    for (const cif::Block& block : doc.blocks) {
        const bool added = blockNames.insert(gemmi::to_lower(block.name)).second;
        if (!added && !block.name.empty()) {
            gemmi::fail(doc.source + ": duplicate block name: ", block.name);
        }
    }
    for (const cif::Block& block : doc.blocks) {
        std::unordered_set<std::string> tags;
        std::unordered_set<std::string> frames;
        for (const cif::Item& item : block.items) {
            if (item.type == cif::ItemType::Pair &&
                !tags.insert(gemmi::to_lower(item.pair[0])).second) {
                cif::cif_fail(doc.source, block, item, "duplicate tag " + item.pair[0]);
            } else if (item.type == cif::ItemType::Loop) {
                for (const std::string& tag : item.loop.tags) {
                    if (!tags.insert(gemmi::to_lower(tag)).second) {
                        cif::cif_fail(doc.source, block, item, "duplicate tag " + tag);
                    }
                }
            } else if (item.type == cif::ItemType::Frame &&
                       !frames.insert(gemmi::to_lower(item.frame.name)).second) {
                cif::cif_fail(doc.source, block, item, "duplicate save_" + item.frame.name);
            }
        }
    }
}

/// The document of the CIF text, read as gemmi's read_memory reads it (the same syntax errors
/// and checks), the duplicate check in one pass.
cif::Document readDocument(std::string_view cifText, const std::string& sourceName) {
    cif::pegtl::memory_input<> in(cifText.data(), cifText.size(), sourceName);
    cif::Document doc;
    doc.source = in.source();
    cif::parse_input(doc, in);
    cif::check_for_missing_values(doc);
    checkForDuplicates(doc);
    return doc;
}

std::string blockHeading(const cif::Block& block) {
    return "data_" + block.name;
}

/// The block to import, or an ImportError saying why there is none.
cif::Block& chooseBlock(cif::Document& doc, const std::string& sourceName,
                        const std::optional<std::string>& blockName) {
    if (blockName) {
        const std::string wanted = gemmi::to_lower(*blockName);
        for (cif::Block& block : doc.blocks) {
            if (gemmi::to_lower(block.name) == wanted) return block;
        }
        throw ImportError(sourceName, "no data block named " + *blockName);
    }
    for (cif::Block& block : doc.blocks) {
        if (!missingCellLength(block) && siteTable(block).ok()) return block;
    }
    // The first block with coordinates but no complete cell says best what is wrong.
    for (cif::Block& block : doc.blocks) {
        if (siteTable(block).ok()) return block;
    }
    throw ImportError(sourceName,
                      "no data block with an atom-site loop of _atom_site_fract_x, _y and _z");
}

/// The number text with an uncertainty in front of its exponent ("2.5(3)E-1") as the number
/// alone ("2.5E-1"), which gemmi reads; any other text as it is.
std::string withoutInnerUncertainty(const std::string& text) {
    const std::size_t open = text.find('(');
    const std::size_t close = text.find(')');
    if (open == std::string::npos || close == std::string::npos || close < open ||
        close + 1 >= text.size() || (text[close + 1] != 'e' && text[close + 1] != 'E')) {
        return text;
    }
    const bool digits = close > open + 1 &&
                        std::all_of(text.begin() + static_cast<std::ptrdiff_t>(open) + 1,
                                    text.begin() + static_cast<std::ptrdiff_t>(close), [](char c) {
                                        return std::isdigit(static_cast<unsigned char>(c)) != 0;
                                    });
    if (!digits) return text;
    const std::string number = text.substr(0, open) + text.substr(close + 1);
    return std::isfinite(cif::as_number(number)) ? number : text;
}

/// The value gemmi reads from a number text: NaN for "inf", "nan", "0,25" and other texts
/// that are no CIF number.
double numberOf(const std::string& text) {
    return cif::as_number(text);
}

/// The six cell texts; a missing angle is the CIF default "90.0" and gets a note.
std::array<std::string, 6> readCell(const cif::Block& block, const std::string& sourceName,
                                    std::vector<std::string>& notes) {
    if (const auto k = missingCellLength(block)) {
        throw ImportError(sourceName,
                          blockHeading(block) + ": no value for " + std::string(cellDataNames[*k]));
    }
    std::array<std::string, 6> texts;
    for (std::size_t k = 0; k < texts.size(); ++k) {
        if (const auto value = cellValue(block, cellDataNames[k])) {
            texts[k] = withoutInnerUncertainty(*value);
            continue;
        }
        texts[k] = "90.0";
        notes.push_back("no value for " + std::string(cellDataNames[k]) + ", written as 90.0");
    }
    return texts;
}

/// The text of one column of a row, or std::nullopt when the column is absent or null.
std::optional<std::string> rowValue(cif::Table::Row& row, int column) {
    if (!row.has(column)) return std::nullopt;
    return valueOf(row[column]);
}

/// A label that molframe would take as the end of the rows (a blank one is never kept).
bool endsMolframeRows(std::string_view label) {
    return label.substr(0, 4) == "loop";
}

/// Half the smallest step of molframe's 7-character coordinates ("0.00001"): a coordinate
/// nearer zero than this has no 7-character form but 0.
constexpr double smallestWrittenCoordinate = 0.000005;

/// Counts of the sites that needed something supplied or were left out, for the notes.
struct SiteRepairs {
    int typesFromLabels = 0;
    int labelsMade = 0;
    std::vector<std::string> leftOut;      ///< without coordinates
    std::vector<std::string> notNumbers;   ///< "C1 (x inf)": a coordinate that is no number
    std::vector<std::string> dummies;      ///< "Cg1 (calc flag dum)": no atom
    std::vector<std::string> occupancies;  ///< "C1 (nan)": an occupancy that is no number
    std::vector<std::string> nearZero;     ///< "C1 x 0.000004(12)": written as 0
    std::vector<std::pair<std::string, std::pair<std::string, int>>> conventions;  ///< by symbol
};

void addConvention(SiteRepairs& repairs, const std::string& letters, const std::string& element) {
    for (auto& [symbol, counted] : repairs.conventions) {
        if (symbol == letters) {
            ++counted.second;
            return;
        }
    }
    repairs.conventions.push_back({letters, {element, 1}});
}

std::string listed(const std::vector<std::string>& names, const char* separator) {
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : separator) + name;
    return text;
}

void noteRepairs(const SiteRepairs& repairs, std::size_t siteCount,
                 std::vector<std::string>& notes) {
    if (repairs.typesFromLabels > 0) {
        notes.push_back(std::to_string(repairs.typesFromLabels) + " of " +
                        std::to_string(siteCount) +
                        " sites without _atom_site_type_symbol: taken from the label");
    }
    if (repairs.labelsMade > 0) {
        notes.push_back(std::to_string(repairs.labelsMade) + " of " + std::to_string(siteCount) +
                        " sites without a usable _atom_site_label: type symbol and row number");
    }
    if (!repairs.leftOut.empty()) {
        notes.push_back(
            std::to_string(repairs.leftOut.size()) +
            " sites without fractional coordinates left out: " + listed(repairs.leftOut, " "));
    }
    if (!repairs.notNumbers.empty()) {
        notes.push_back(
            std::to_string(repairs.notNumbers.size()) +
            (repairs.notNumbers.size() == 1 ? " site" : " sites") +
            " with a coordinate that is no number left out: " + listed(repairs.notNumbers, ", "));
    }
    if (!repairs.dummies.empty()) {
        notes.push_back(std::to_string(repairs.dummies.size()) + " dummy or empty site" +
                        (repairs.dummies.size() == 1 ? "" : "s") +
                        " left out: " + listed(repairs.dummies, ", "));
    }
    for (const auto& [letters, counted] : repairs.conventions) {
        const bool water = counted.first == "O";
        notes.push_back(std::to_string(counted.second) +
                        (counted.second == 1 ? " site" : " sites") + " of symbol " + letters +
                        " read as " + counted.first + (water ? " (water oxygen)" : " (deuterium)"));
    }
    if (!repairs.occupancies.empty()) {
        notes.push_back("occupancies that are no number taken as not given: " +
                        listed(repairs.occupancies, ", "));
    }
    if (!repairs.nearZero.empty()) {
        notes.push_back("coordinates nearer zero than molframe writes, written as 0: " +
                        listed(repairs.nearZero, ", "));
    }
}

/// Why the site is no atom ("calc flag dum", "occupancy 0", "symbol Cg"), or "" for an atom.
std::string dummyBecause(const std::optional<std::string>& calcFlag,
                         const std::optional<std::string>& occupancy, const SiteElement& element,
                         const std::string& symbol) {
    if (calcFlag && gemmi::to_lower(*calcFlag) == "dum") return "calc flag dum";
    if (occupancy && numberOf(*occupancy) == 0.0) return "occupancy 0";
    if (element.element.empty()) return "symbol " + symbol;
    return "";
}

/// The sites of the table in loop order; labels and type symbols supplied where missing, the
/// sites that are no atoms or have no numeric coordinates left out.
std::vector<ImportedSite> readSites(cif::Table& table, const ElementCounts& formulaSum,
                                    std::vector<std::string>& notes) {
    std::vector<ImportedSite> sites;
    SiteRepairs repairs;
    const std::size_t rows = table.length();
    for (std::size_t i = 0; i < rows; ++i) {
        cif::Table::Row row = table[static_cast<int>(i)];
        std::optional<std::string> label = rowValue(row, columnLabel);
        std::optional<std::string> type = rowValue(row, columnType);
        std::optional<std::string> coordinates[3];
        for (int k = 0; k < 3; ++k) coordinates[k] = rowValue(row, columnX + k);
        std::optional<std::string> occupancy = rowValue(row, columnOccupancy);
        SiteElement element;
        const std::string symbolRead = type ? *type : label.value_or("?");
        if (type) {
            element = siteElement(*type, false, formulaSum);
        } else {
            element = label ? siteElement(*label, true, formulaSum) : SiteElement{};
            type = element.element.empty() ? "?" : element.element;
            ++repairs.typesFromLabels;
        }
        if (!label || endsMolframeRows(*label)) {
            label = *type + std::to_string(i + 1);
            ++repairs.labelsMade;
        }
        if (!coordinates[0] || !coordinates[1] || !coordinates[2]) {
            repairs.leftOut.push_back(*label);
            continue;
        }
        std::string notNumber;
        for (int k = 0; k < 3; ++k) {
            *coordinates[k] = withoutInnerUncertainty(*coordinates[k]);
            if (notNumber.empty() && !std::isfinite(numberOf(*coordinates[k]))) {
                notNumber = *label + " (" + "xyz"[k] + " " + *coordinates[k] + ")";
            }
        }
        if (!notNumber.empty()) {
            repairs.notNumbers.push_back(notNumber);
            continue;
        }
        if (occupancy) {
            *occupancy = withoutInnerUncertainty(*occupancy);
            if (!std::isfinite(numberOf(*occupancy))) {
                repairs.occupancies.push_back(*label + " (" + *occupancy + ")");
                occupancy.reset();
            }
        }
        const std::string because =
            dummyBecause(rowValue(row, columnCalcFlag), occupancy, element, symbolRead);
        if (!because.empty()) {
            repairs.dummies.push_back(*label + " (" + because + ")");
            continue;
        }
        if (!element.convention.empty()) {
            addConvention(repairs, element.convention, element.element);
        }
        for (int k = 0; k < 3; ++k) {
            const double value = numberOf(*coordinates[k]);
            if (value != 0.0 && std::abs(value) < smallestWrittenCoordinate) {
                repairs.nearZero.push_back(*label + " " + "xyz"[k] + " " + *coordinates[k]);
                *coordinates[k] = "0";
            }
        }
        sites.push_back({*label, *type, *coordinates[0], *coordinates[1], *coordinates[2],
                         rowValue(row, columnDisorderGroup).value_or(""), occupancy.value_or(""),
                         element.element});
    }
    noteRepairs(repairs, rows, notes);
    return sites;
}

/// The value of the first of the data names that the block gives a value; "" when none.
std::string firstValue(cif::Block& block, std::initializer_list<const char*> names) {
    for (const char* name : names) {
        cif::Column column = block.find_values(name);
        if (column.length() == 0) continue;
        if (const auto value = valueOf(column[0])) return *value;
    }
    return "";
}

/// The symmetry operations and space-group names of the block, by the data names of both
/// dictionaries in their underscored and dotted forms.
SymmetryTexts readSymmetry(cif::Block& block) {
    SymmetryTexts symmetry;
    for (const char* tag : {"_space_group_symop_operation_xyz", "_space_group_symop.operation_xyz",
                            "_symmetry_equiv_pos_as_xyz", "_symmetry_equiv.pos_as_xyz"}) {
        for (const std::string& raw : block.find_values(tag)) {
            if (const auto value = valueOf(raw)) symmetry.operations.push_back(*value);
        }
        if (!symmetry.operations.empty()) break;
    }
    symmetry.hermannMauguin =
        firstValue(block, {"_space_group_name_H-M_alt", "_space_group.name_H-M_alt",
                           "_symmetry_space_group_name_H-M", "_symmetry.space_group_name_H-M"});
    symmetry.hall =
        firstValue(block, {"_space_group_name_Hall", "_space_group.name_Hall",
                           "_symmetry_space_group_name_Hall", "_symmetry.space_group_name_Hall"});
    symmetry.number =
        firstValue(block, {"_space_group_IT_number", "_space_group.IT_number",
                           "_symmetry_Int_Tables_number", "_symmetry.Int_Tables_number"});
    return symmetry;
}

}  // namespace

ImportError ImportError::ofParser(const std::string& file, const std::string& diagnostic) {
    // "<file>:<line>:<column>: <cause>" names its line; any other text is the cause as it is.
    const std::string_view text = diagnostic;
    std::optional<int64_t> line;
    std::string cause = diagnostic;
    if (text.substr(0, file.size() + 1) == file + ":") {
        std::string_view rest = text.substr(file.size() + 1);
        int64_t value = 0;
        const auto [end, problem] = std::from_chars(rest.data(), rest.data() + rest.size(), value);
        const std::string_view after = rest.substr(size_t(end - rest.data()));
        const size_t colon = after.find(": ");
        if (problem == std::errc() && end != rest.data() && after.substr(0, 1) == ":" &&
            colon != std::string_view::npos) {
            line = value;
            cause = std::string(after.substr(colon + 2));
        }
    }
    return ImportError(file, line, std::move(cause), diagnostic);
}

std::string typeSymbolOfLabel(std::string_view label) {
    const auto isLetter = [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; };
    const auto isLower = [](char c) { return std::islower(static_cast<unsigned char>(c)) != 0; };
    if (label.empty() || !isLetter(label[0])) return "?";
    if (label.size() > 1 && isLower(label[1])) return std::string(label.substr(0, 2));
    return std::string(label.substr(0, 1));
}

ImportedStructure importStructure(std::string_view cifText, const std::string& sourceName,
                                  const std::optional<std::string>& blockName) {
    cif::Document doc;
    try {
        doc = readDocument(cifText, sourceName);
    } catch (const std::exception& error) {
        throw ImportError::ofParser(sourceName, error.what());
    }
    cif::Block& block = chooseBlock(doc, sourceName, blockName);
    ImportedStructure structure;
    structure.sourceName = sourceName;
    structure.blockName = block.name;
    structure.cellTexts = readCell(block, sourceName, structure.notes);
    crystalCell(structure, sourceName);  // a cell without a volume places no atom
    cif::Table table = siteTable(block);
    if (!table.ok()) {
        throw ImportError(sourceName, blockHeading(block) +
                                          ": no atom-site loop of _atom_site_fract_x, _y and _z");
    }
    structure.formulaSum = firstValue(block, {"_chemical_formula_sum", "_chemical_formula.sum"});
    structure.formulaUnits = firstValue(block, {"_cell_formula_units_Z", "_cell.formula_units_Z"});
    structure.sites = readSites(table, formulaSumCounts(structure.formulaSum), structure.notes);
    structure.symmetry = readSymmetry(block);
    structure.moietyFormula =
        firstValue(block, {"_chemical_formula_moiety", "_chemical_formula.moiety"});
    return structure;
}

}  // namespace molframe
