// The outcome of one run as the module hands it out (molframe.Result): the engine's run, what
// names its molecule, and what is computed from it on first use.
#pragma once

#include <optional>
#include <string>

#include <pybind11/pybind11.h>

#include "draw/finished_run.hpp"
#include "draw/molecule_files.hpp"
#include "python/selected_run.hpp"
#include "shape/molecule_shape.hpp"

namespace molframe::python {

namespace py = pybind11;

/// A run that went through, with the Python objects of its tables made on first use.
struct RunResult {
    SelectedRun run;
    /// The structure file's name (without its folder) and the molecule's number, "" for a
    /// structure given as text and for a run of the structure as it is; the formula once known.
    MoleculeNaming naming;
    py::object file;          ///< the structure file's path as given, None for a text
    bool disordered = false;  ///< the molecule still holds alternative positions
    std::string remarks;      ///< what the import says of the molecule, "" for none

    py::object labels, typeSymbols, groups, selected, cell, transfer, fractional, cartesian,
        molecular, centre, tensor, axes, extents;

    const RunData& data() const { return *run.engine.data; }
    size_t atomCount() const { return size_t(data().atomCount); }
    /// The molecule of the run, named as naming says, made on first use.
    const FinishedRun& molecule();
    /// The size and shape of the selected atoms, computed on first use.
    const ShapeDescriptors& shape();

  private:
    std::optional<FinishedRun> moleculeMade;
    std::optional<ShapeDescriptors> shapeMade;
};

/// Runs the structure text with the selection, the engine without the GIL; its warnings go
/// out as MolframeWarnings. Raises InputError when the run ends early, ValueError for a
/// selection that does not fit.
RunResult runText(const std::string& structureText, const SelectionRequest& request,
                  bool legacyFrame);

}  // namespace molframe::python
