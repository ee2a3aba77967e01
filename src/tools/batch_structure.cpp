/*
 * Runs one structure file entirely in memory. The file is read and imported into an
 * ImportedStructure, its element symbols are written, and it is formatted as structure text. The
 * engine then runs on that text with the given selection, or with one that selects every site. The
 * extents and atoms are parsed back out of the report and xyz texts to fill a SummaryRow. Every
 * failure, thrown or returned, becomes a single row with a status and a diagnostic rather than
 * leaving this file.
 */
#include "tools/batch_structure.hpp"

#include <exception>
#include <new>

#include "run/engine.hpp"
#include "tools/chemical_formula.hpp"
#include "tools/element_symbols.hpp"
#include "tools/import_structure.hpp"
#include "tools/structure_layout.hpp"
#include "tools/text_file.hpp"

namespace molframe::tools {

namespace {

// A failed row carries empty report and xyz texts.
RowResult failedRow(const std::string& input, RowStatus status, std::string diagnostic) {
    return {rowWithoutResults(input, status, std::move(diagnostic)), "", ""};
}

/// The Hill formula of the atom sites molframe read.
std::string formulaOfRun(const RunData& data) {
    std::vector<std::string> elements;
    for (int32_t k = 0; k < data.siteCount; ++k) {
        std::string_view symbol = asView(data.sites.typeSymbol[k]);
        // Type symbols are padded with spaces, so "Cl  " becomes "Cl". A symbol of only spaces
        // gives npos + 1 = 0, which is an empty view.
        symbol = symbol.substr(0, symbol.find_last_not_of(' ') + 1);
        // A type symbol that names no element counts as itself.
        const std::string element = elementSymbolOf(symbol);
        elements.push_back(element.empty() ? std::string(symbol) : element);
    }
    return hillFormula(elements);
}

/// The first thing said about a run that went through: a note of the import, a warning of the
/// run, the floating-point note at its stop.
std::string firstRemark(const ImportedStructure& structure, const EngineResult& run) {
    // An import note comes first, then the run's first warning, then the stop note, which may be
    // empty.
    if (!structure.notes.empty()) return "note: " + structure.notes.front();
    if (!run.warnings.empty()) return run.warnings.front();
    return run.stopNote;
}

RowResult runImported(const std::string& input, const ImportedStructure& structure,
                      const std::optional<std::string>& selection) {
    const std::string structureText = formatStructureFile(structure);
    // EngineInput holds views, and these locals outlive runEngine, which uses them.
    const std::string selectAll = formatSelectAllFile(structure.sites.size());
    EngineInput engineInput;
    engineInput.structure = structureText;
    engineInput.selection = selection ? std::string_view(*selection) : selectAll;
    EngineResult run = runEngine(engineInput);
    // A nonzero status gives a run-failed row with the engine's own diagnostic.
    if (run.status != 0) return failedRow(input, RowStatus::runFailed, run.diagnostic);

    const auto extents = extentsOfReport(run.report.text);
    const auto atoms = atomsOfXyz(run.xyz.text);
    // The engine can succeed yet give a text these parsers reject; that still counts as
    // run-failed.
    if (!extents || !atoms) {
        return failedRow(input, RowStatus::runFailed, "the run wrote no axes or no atoms");
    }
    RowResult result;
    // The formula comes from the sites the engine read (run.data), not from the imported
    // structure.
    result.row = SummaryRow{input,
                            "",
                            formulaOfRun(*run.data),
                            *atoms,
                            *extents,
                            RowStatus::ok,
                            firstRemark(structure, run),
                            ""};
    // The texts are moved out only after the row has been built, since building it reads run.
    result.report = std::move(run.report.text);
    result.xyz = std::move(run.xyz.text);
    return result;
}

}  // namespace

std::vector<RowResult> runStructureFile(const std::string& input,
                                        const std::optional<std::string>& selection) {
    try {
        std::string cause;
        const std::optional<std::string> text = readTextFile(input, cause);
        if (!text) {
            return {failedRow(input, RowStatus::importFailed, input + ": cannot read: " + cause)};
        }
        // The asymmetric unit as molframe-import writes it by default.
        ImportedStructure structure = importStructure(*text, input, std::nullopt);
        // This note goes after the import's own notes, so firstRemark shows the import notes
        // first.
        if (auto note = writeElementSymbols(structure)) structure.notes.push_back(*note);
        return {runImported(input, structure, selection)};
    } catch (const ImportError& error) {
        return {failedRow(input, RowStatus::importFailed, error.message)};
    } catch (const std::bad_alloc&) {
        return {failedRow(input, RowStatus::crashed, "out of memory")};
    } catch (const std::exception& error) {
        return {failedRow(input, RowStatus::crashed, error.what())};
    }
}

}  // namespace molframe::tools
