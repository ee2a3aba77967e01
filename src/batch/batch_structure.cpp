#include "batch/batch_structure.hpp"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <new>

#include "draw/molecule_files.hpp"
#include "frame/frame_handedness.hpp"
#include "import/asymmetric_unit.hpp"
#include "import/molecule_import.hpp"
#include "import/structure_layout.hpp"
#include "run/engine.hpp"
#include "shape/molecule_shape.hpp"
#include "structure/chemical_formula.hpp"
#include "structure/element_symbols.hpp"
#include "structure/import_structure.hpp"
#include "structure/structure_files.hpp"

namespace molframe {

namespace {

RowResult failedRow(const std::string& input, RowStatus status, std::string diagnostic) {
    return {rowWithoutResults(input, status, std::move(diagnostic)), "", "", std::nullopt};
}

/// The Hill formula of the atom sites molframe read.
std::string formulaOfRun(const RunData& data) {
    std::vector<std::string> elements;
    for (int32_t k = 0; k < data.siteCount; ++k) {
        std::string_view symbol = asView(data.sites.typeSymbol[k]);
        symbol = symbol.substr(0, symbol.find_last_not_of(' ') + 1);
        // A type symbol that names no element counts as itself.
        const std::string element = elementSymbolOf(symbol);
        elements.push_back(element.empty() ? std::string(symbol) : element);
    }
    return hillFormula(elements);
}

/// The first thing said about the input of a run that went through: a note of the import, a
/// warning of the run's reading. The floating-point note at its stop is no such thing.
std::string firstRemark(const std::vector<std::string>& notes, const EngineResult& run) {
    if (!notes.empty()) return "note: " + notes.front();
    if (!run.warnings.empty()) return run.warnings.front();
    return "";
}

/// The extents of VL, VS and VV as the report prints them.
std::array<std::string, 3> extentsOfRun(const RunData& data) {
    return {extentText(data.axes.extent[0]), extentText(data.axes.extent[1]),
            extentText(data.axes.extent[2])};
}

/// A component of a principal axis, a unit vector, with six decimals.
std::string axisComponentText(float component) {
    char text[32];
    std::snprintf(text, sizeof text, "%.6f", double{component});
    return text;
}

/// True when the extent as the report writes it is a finite number: not NaN, an infinity or a
/// field of asterisks.
bool isFiniteExtent(const std::string& text) {
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size() && std::isfinite(value);
}

/// The diagnostic of a run whose extents are not all finite: they, and the cell they come from.
std::string nonFiniteExtentsDiagnostic(const std::array<std::string, 3>& extents,
                                       const CellParameters& cell) {
    char values[160];
    std::snprintf(values, sizeof values, "%g %g %g %g %g %g", double{cell.a}, double{cell.b},
                  double{cell.c}, double{cell.alpha}, double{cell.beta}, double{cell.gamma});
    return "the extents are not finite (VL " + extents[0] + ", VS " + extents[1] + ", VV " +
           extents[2] + "): the cell (a, b, c, alpha, beta, gamma: " + values +
           ") has no volume as molframe computes it";
}

/// The diagnostic of a run whose extents are finite but one is too large for the report's
/// field, or "" when each fits: "the extent along VL (12345.7 A) is beyond the report's field
/// (F10.5, below 10000 A)".
std::string extentsBeyondFieldDiagnostic(const std::array<std::string, 3>& extents,
                                         const RunData& data) {
    static constexpr std::array<const char*, 3> axes = {"VL", "VS", "VV"};
    for (std::size_t k = 0; k < extents.size(); ++k) {
        const double extent = double{data.axes.extent[k]};
        if (isFiniteExtent(extents[k]) || !std::isfinite(extent)) continue;
        char value[64];
        std::snprintf(value, sizeof value, "%.1f", extent);
        return std::string("the extent along ") + axes[k] + " (" + value +
               " A) is beyond the report's field (F10.5, below 10000 A)";
    }
    return "";
}

/// One run of molframe on a structure text of `sites` sites, with the selection given or one of
/// every atom; `notes` are what its import said. The row is the whole file's.
RowResult runOnText(const std::string& input, const std::string& structureText, std::size_t sites,
                    const std::optional<std::string>& selection,
                    const std::vector<std::string>& notes, bool legacyFrame) {
    const std::string selectAll = formatSelectAllFile(sites);
    EngineInput engineInput;
    engineInput.structure = structureText;
    engineInput.selection = selection ? std::string_view(*selection) : selectAll;
    engineInput.rightHanded = !legacyFrame;
    EngineResult run = runEngine(engineInput);
    if (run.status != 0) return failedRow(input, RowStatus::runFailed, run.diagnostic);

    const std::array<std::string, 3> extents = extentsOfRun(*run.data);
    if (const std::string beyond = extentsBeyondFieldDiagnostic(extents, *run.data);
        !beyond.empty()) {
        return failedRow(input, RowStatus::runFailed, beyond);
    }
    if (!std::all_of(extents.begin(), extents.end(), isFiniteExtent)) {
        return failedRow(input, RowStatus::runFailed,
                         nonFiniteExtentsDiagnostic(extents, run.data->cell));
    }
    RowResult result;
    SummaryRow& row = result.row;
    row.file = input;
    row.formula = formulaOfRun(*run.data);
    row.atoms = std::to_string(run.data->atomCount);
    row.status = RowStatus::ok;
    row.diagnostic = firstRemark(notes, run);
    // The floating-point note of the legacy run stays on molframe's standard error: here it
    // would read as a fault of the molecule.
    row.note = "";
    row.handedness = handednessWord(run.data->axes);
    for (std::size_t axis = 0; axis < 3; ++axis) {
        const std::string name(axisNames[axis]);
        row["extent_" + name] = extents[axis];
        for (std::size_t k = 0; k < 3; ++k) {
            row[name + "_" + "xyz"[k]] = axisComponentText(run.data->axes.axis[k + 3 * axis]);
        }
    }
    result.run = finishedRunOf(*run.data, "");
    const ShapeDescriptors shape =
        moleculeShape(result.run->typeSymbol, result.run->position, result.run->selected);
    const auto values = descriptorValues(shape);
    for (std::size_t k = 0; k < descriptorCount; ++k) {
        row[descriptorColumns[k].name] = descriptorText(k, values[k]);
    }
    row["shape"] = shape.shape;
    if (shape.dimensions[0]) {
        const std::array<const char*, 3> dimensionNames = {"length", "width", "thickness"};
        for (std::size_t k = 0; k < 3; ++k) {
            row[std::string(dimensionNames[k]) + "_axis"] = axisNames[shape.dimensionAxes[k]];
        }
    }
    result.report = std::move(run.report.text);
    result.xyz = std::move(run.xyz.text);
    return result;
}

/// The asymmetric unit as molframe-import writes it by default, run as one row; its diagnostic
/// says what the file's formula sum does not agree with.
std::vector<RowResult> runAsymmetricUnit(const std::string& input, const std::string& text,
                                         const std::optional<std::string>& selection,
                                         bool legacyFrame) {
    const ImportedAsymmetricUnit unit = importAsymmetricUnit(text, input, std::nullopt, false);
    RowResult result =
        runOnText(input, unit.structureFile, unit.atoms, selection, unit.notes, legacyFrame);
    result.row.diagnostic = joinedRemarks({unit.contentCheck.difference, result.row.diagnostic});
    result.row["content_check"] = unit.contentCheck.word;
    return {std::move(result)};
}

/// Every distinct network and molecule as molframe-import --molecule finds them: a network row
/// for each network, then a row for each molecule numbered from 1, disordered where it holds
/// alternative positions. Each row's diagnostic says what the file's moiety formula and formula
/// sum do not agree with.
std::vector<RowResult> runMolecules(const std::string& input, const std::string& text,
                                    const std::optional<std::string>& selection, bool legacyFrame) {
    const ImportedMolecules imported = importMolecules(text, input, std::nullopt, false);
    if (imported.molecules.empty() && imported.networks.empty()) {
        return {
            failedRow(input, RowStatus::importFailed, input + ": no site to grow a molecule from")};
    }
    std::vector<std::string> checks = imported.moietyCheck;
    checks.push_back(imported.contentCheck.difference);
    const std::string moiety = joinedRemarks(checks);
    std::vector<RowResult> rows;
    for (std::size_t k = 0; k < imported.networks.size(); ++k) {
        const Network& network = imported.networks[k];
        rows.push_back(
            failedRow(input, RowStatus::network, joinedRemarks({network.description, moiety})));
        rows.back().row.formula = network.formula;
        rows.back().row["moiety_check"] = imported.networkMoietyChecks[k];
        rows.back().row["content_check"] = imported.contentCheck.word;
    }
    for (std::size_t k = 0; k < imported.molecules.size(); ++k) {
        const MoleculeFile& molecule = imported.molecules[k];
        RowResult result = runOnText(input, molecule.structureFile, molecule.atoms, selection,
                                     imported.notes, legacyFrame);
        SummaryRow& row = result.row;
        row.molecule = std::to_string(k + 1);
        row["moiety_check"] = molecule.moietyCheck;
        row["content_check"] = imported.contentCheck.word;
        if (row.succeeded()) {
            if (!molecule.disorder.empty()) row.status = RowStatus::disordered;
            row.diagnostic = joinedRemarks({moleculeRemarks(molecule), moiety, row.diagnostic});
        } else {
            row.diagnostic = joinedRemarks({row.diagnostic, moiety});
        }
        rows.push_back(std::move(result));
    }
    return rows;
}

/// Names each molecule in the comment line of its XYZ text: the structure file, the molecule,
/// its formula and the frame.
std::vector<RowResult> withNamedXyz(const std::string& input, std::vector<RowResult> rows) {
    const std::string structure = std::filesystem::path(input).filename().string();
    for (RowResult& result : rows) {
        if (result.xyz.empty() || !result.run) continue;
        const SummaryRow& row = result.row;
        const std::string comment =
            xyzCommentLine({structure, row.molecule, row.formula}, result.run->leftHanded);
        result.xyz = withXyzComment(result.xyz, comment);
    }
    return rows;
}

}  // namespace

std::vector<RowResult> runStructureFile(const std::string& input,
                                        const std::optional<std::string>& selection, bool molecules,
                                        bool legacyFrame) {
    std::string message;
    const std::optional<std::string> text = readStructureFile(input, message);
    if (!text) return {failedRow(input, RowStatus::importFailed, message)};
    return runStructureText(input, *text, selection, molecules, legacyFrame);
}

std::vector<RowResult> runStructureText(const std::string& input, const std::string& text,
                                        const std::optional<std::string>& selection, bool molecules,
                                        bool legacyFrame) {
    try {
        return withNamedXyz(input, molecules
                                       ? runMolecules(input, text, selection, legacyFrame)
                                       : runAsymmetricUnit(input, text, selection, legacyFrame));
    } catch (const Error& error) {
        return {failedRow(input, RowStatus::importFailed, error.message())};
    } catch (const std::bad_alloc&) {
        return {failedRow(input, RowStatus::crashed, "out of memory")};
    } catch (const std::exception& error) {
        return {failedRow(input, RowStatus::crashed, error.what())};
    }
}

}  // namespace molframe
