/*
 * Fills in a RunResult's derived parts on demand and runs a structure text for the Python module.
 * molecule() and shape() cache into optional members, and shape() goes through molecule(), so the
 * molecule is named and its formula is set before any shape exists. runText runs the engine with
 * the GIL released and turns its failures into Python exceptions.
 */
#include "python/run_result.hpp"

#include <utility>

#include "draw/frame_picture.hpp"
#include "python/python_support.hpp"

namespace molframe::python {

const FinishedRun& RunResult::molecule() {
    if (!moleculeMade) {
        std::string name = naming.structure.empty() ? "<text>" : naming.structure;
        if (!naming.molecule.empty()) name += " molecule " + naming.molecule;
        moleculeMade = finishedRunOf(data(), std::move(name));
        if (naming.formula.empty()) naming.formula = formulaOf(*moleculeMade);
    }
    return *moleculeMade;
}

const ShapeDescriptors& RunResult::shape() {
    if (!shapeMade) {
        const FinishedRun& run = molecule();
        shapeMade = moleculeShape(run.typeSymbol, run.position, run.selected);
    }
    return *shapeMade;
}

RunResult runText(const std::string& structureText, const SelectionRequest& request,
                  bool legacyFrame) {
    RunResult result;
    result.file = py::none();
    std::optional<std::string> selectionError;
    {
        py::gil_scoped_release release;
        try {
            result.run = runSelected(structureText, request, !legacyFrame);
        } catch (const Error& error) {
            selectionError = error.message();
        }
    }
    // The selection error leaves the released scope as a string and is raised here, once the GIL
    // is held again.
    if (selectionError) throw py::value_error(*selectionError);
    const EngineResult& engine = result.run.engine;
    warnAll(engine.warnings, 1);
    if (engine.status != 0) {
        raiseInputError({engine.diagnostic, "", engine.report.text, engine.warnings});
    }
    return result;
}

}  // namespace molframe::python
