// The Python module molframe: runs, the importer and EIGRS in the calling process.
#include <pybind11/pybind11.h>

#include "python/batch_binding.hpp"
#include "python/eigrs_binding.hpp"
#include "python/import_binding.hpp"
#include "python/measure_binding.hpp"
#include "python/python_support.hpp"
#include "python/run_binding.hpp"

PYBIND11_MODULE(molframe, module) {
    module.doc() = R"(molframe: the principal axes of a molecule in a crystal structure.

run() runs molframe on an at.cif and a selection and returns the report, the mc.xyz text and
the run's tables as numpy float32 arrays; import_cif() turns any CIF into an at.cif text, and
molecules() gives its whole molecules (import_cif_text() and molecules_text() take a CIF's
text); batch() runs many files on threads and gives one summary row each, failures as rows;
eigrs() is the symmetric eigensolver. Failures raise InputError (a ValueError) with the
diagnostic molframe prints, or OSError for files that cannot be read. Warnings on misread input
and the importer's notes come as MolframeWarning. __version__ is molframe --version's.

>>> import molframe
>>> result = molframe.run(molframe.import_cif("tests/data/corpus/cod-1100772.cif"))
>>> [f"{extent:.5f}" for extent in result.extents]
['40.69280', '10.31167', '6.69482']
)";
    module.attr("__version__") = MOLFRAME_VERSION;
    molframe::python::defineInputError(module);
    molframe::python::defineMolframeWarning(module);
    molframe::python::defineRun(module);
    molframe::python::defineImport(module);
    molframe::python::defineMeasure(module);
    molframe::python::defineEigrs(module);
    molframe::python::defineBatch(module);
}
