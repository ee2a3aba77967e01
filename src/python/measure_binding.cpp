/*
 * Imports every whole molecule of a CIF through importRequest and importRequested with the
 * molecules option on, then runs each molecule's at.cif text with runText. Each result is labelled
 * with the file's base name, its molecule number from 1 and its formula, told whether the molecule
 * still holds disorder, and given the molecule's remarks joined with the outcome's moiety check;
 * its XYZ comment line is then rewritten from that naming. With `largestOnly` the importer is
 * asked for molecule 1 alone and a warning tells how many there were. measure() exposes the
 * all-molecules form with the default selection.
 */
#include "python/measure_binding.hpp"

#include <filesystem>
#include <utility>

#include <pybind11/stl.h>

#include "import/molecule_import.hpp"
#include "python/import_binding.hpp"
#include "python/python_support.hpp"

namespace molframe::python {

std::vector<RunResult> measureMolecules(const py::object& structure,
                                        const std::optional<std::string>& block,
                                        const SelectionRequest& selection, bool legacyFrame,
                                        bool largestOnly) {
    // The molecules option is on and type symbols are never kept; a str holding a line end is
    // still taken as text by importRequest.
    ImportRequest request = importRequest(structure, false, "", block, true, false);
    request.chosen = largestOnly ? 1 : 0;
    const ImportOutcome outcome = importRequested(request);
    // A text argument is recognised by the "<text>" source name that importRequest gives to texts.
    const bool isText = request.source == "<text>";
    // Results name a file by its last path component: "data/x.cif" gives "x.cif".
    const std::string name =
        isText ? request.source : std::filesystem::path(request.source).filename().string();
    // The warning appears only when the largest alone is measured and there was more than one
    // molecule to choose from.
    if (largestOnly && outcome.files.size() > 1) {
        warnAll({request.source + ": " + std::to_string(outcome.files.size()) +
                 " molecules; run() measured the largest, molecule 1 (molframe.measure() gives "
                 "every one)"},
                1);
    }
    std::vector<RunResult> results;
    // With `largestOnly` the loop stops after index 0.
    for (std::size_t k = 0; k < outcome.files.size() && (!largestOnly || k == 0); ++k) {
        const MoleculeFile& file = outcome.files[k];
        RunResult result = runText(file.structureFile, selection, legacyFrame);
        // Molecule numbers start at 1: index 0 is named "1".
        result.naming = {name, std::to_string(k + 1), file.formula};
        // A result from text has no file, so `file` is None.
        result.file = isText ? py::object(py::none()) : py::object(pythonText(request.source));
        result.disordered = !file.disorder.empty();
        // The molecule's own remarks are joined with the moiety check, which is the same for every
        // molecule of the file.
        result.remarks = joinedRemarks({moleculeRemarks(file), outcome.moietyCheck});
        std::string& xyz = result.run.engine.xyz.text;
        // The XYZ comment line is rewritten only after `naming` is set, since it is built from
        // that naming and the molecule's handedness.
        xyz = withXyzComment(xyz, xyzCommentLine(result.naming, result.molecule().leftHanded));
        results.push_back(std::move(result));
    }
    return results;
}

namespace {

constexpr const char* measureDoc =
    R"(Every molecule of a crystal structure, measured: a list of Result, most atoms first.

structure: a CIF of any layout (its path, str or os.PathLike, or its
text: a str holding a line end). Its whole molecules are grown from the asymmetric unit by the
space group's symmetry, each distinct one once, as molframe-import --molecule all and
molframe-batch grow them, and each is run with every atom selected, in the right-handed frame
unless legacy_frame=True. block: the data block's name (letter case ignored); by default the
first with a cell and fractional coordinates.
Each Result names its file, molecule (from 1) and formula, and says its status: "ok", or
"disordered" for a molecule that still holds alternative positions (measured all the same;
its diagnostic names the closest pair). Networks are not molecules: they come as a
MolframeWarning, with the importer's other notes. Raises InputError when the structure holds
only networks or cannot be imported, OSError when the file cannot be read.

>>> import molframe
>>> [(r.molecule, r.formula, len(r), r.status) for r in molframe.measure("tests/data/corpus/cod-1000004.cif")]
[(1, 'C58 H60 Cu2 I2 P4', 126, 'ok')]
)";

py::list measure(const py::object& structure, const std::optional<std::string>& block,
                 bool legacyFrame) {
    py::list list;
    // A default SelectionRequest and no largest-only limit: every molecule is run and returned in
    // import order.
    for (RunResult& result : measureMolecules(structure, block, {}, legacyFrame, false)) {
        list.append(py::cast(std::move(result)));
    }
    return list;
}

}  // namespace

void defineMeasure(py::module_& module) {
    module.def("measure", measure, py::arg("structure"), py::kw_only(),
               py::arg("block") = py::none(), py::arg("legacy_frame") = false, measureDoc);
}

}  // namespace molframe::python
