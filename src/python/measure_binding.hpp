// molframe.measure: every molecule of a crystal structure, imported as the companions import
// it and run, each a molframe.Result.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <pybind11/pybind11.h>

#include "python/run_result.hpp"

namespace molframe::python {

/// The results of the CIF's molecules (a path, or a text: a str holding a line end), most
/// atoms first, each imported as molframe-import --molecule does and run with the selection;
/// with `largestOnly` the first alone. Each names its structure, molecule and formula, says
/// whether it holds alternative positions (disordered) and what the import said of it; its
/// XYZ text's comment line names it. The import's notes and warnings go out as
/// MolframeWarnings; InputError when the import fails (only networks, no site), OSError when
/// the file cannot be read.
std::vector<RunResult> measureMolecules(const py::object& structure,
                                        const std::optional<std::string>& block,
                                        const SelectionRequest& selection, bool legacyFrame,
                                        bool largestOnly);

/// Defines molframe.measure.
void defineMeasure(py::module_& module);

}  // namespace molframe::python
