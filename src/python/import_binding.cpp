#include "python/import_binding.hpp"

#include <optional>
#include <string>

#include <pybind11/stl.h>

#include "python/python_support.hpp"
#include "tools/import_structure.hpp"
#include "tools/structure_layout.hpp"

namespace molframe::python {

namespace {

/// The notes of an import go out as Python warnings, as molframe-import prints them.
void warnNotes(const std::string& source, const tools::ImportedStructure& structure) {
    const py::object warn = py::module_::import("warnings").attr("warn");
    for (const std::string& note : structure.notes) {
        warn(pythonText(source + ": note: " + note), py::arg("stacklevel") = 2);
    }
}

py::str importCif(const py::object& path, const std::optional<std::string>& block) {
    const std::string text = fileBytes(path);
    const std::string source = textBytes(py::module_::import("os").attr("fsdecode")(path));
    tools::ImportedStructure structure;
    std::optional<tools::ImportError> failure;
    {
        py::gil_scoped_release release;
        try {
            structure = tools::importStructure(text, source, block);
        } catch (const tools::ImportError& error) {
            failure = error;
        }
    }
    if (failure) raiseInputError({failure->message, source, "", {}});
    warnNotes(source, structure);
    return pythonText(tools::formatStructureFile(structure));
}

constexpr const char* importDoc =
    R"(Reads any CIF and returns the at.cif text molframe reads, as molframe-import writes it.

path: the CIF (str or os.PathLike). block: the data block's name (letter case ignored); by
default the first block with a cell and fractional coordinates. What the importer supplied or
left out comes as a UserWarning ("<path>: note: ..."). Raises InputError with molframe-import's
diagnostic (a CIF syntax error with its line, no such block, no suitable block, a missing cell
length) and OSError when the file cannot be read.

>>> import molframe
>>> text = molframe.import_cif("tests/data/corpus/cod-1100772.cif")
>>> text.splitlines()[1]
'_cell_length_a     22.2714(16)'
>>> len(molframe.run(text))
27
)";

}  // namespace

void defineImport(py::module_& module) {
    module.def("import_cif", importCif, py::arg("path"), py::arg("block") = py::none(), importDoc);
}

}  // namespace molframe::python
