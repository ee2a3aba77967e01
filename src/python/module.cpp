// The Python module molframe: runs, the importer and EIGRS in the calling process.
#include <pybind11/pybind11.h>

#include "python/eigrs_binding.hpp"
#include "python/import_binding.hpp"
#include "python/python_support.hpp"
#include "python/run_binding.hpp"

PYBIND11_MODULE(molframe, module) {
    module.doc() = R"(molframe: the principal axes of a molecule in a crystal structure.

run() runs molframe on an at.cif and a selection and returns the report, the mc.xyz text and
the run's tables as numpy float32 arrays; import_cif() turns any CIF into an at.cif text, and
molecules() gives its whole molecules; eigrs() is the symmetric eigensolver. Failures raise
InputError (a ValueError) with the diagnostic molframe prints, or OSError for files that
cannot be read.

>>> import molframe
>>> result = molframe.run(molframe.import_cif("tests/data/corpus/cod-1100772.cif"))
>>> [f"{extent:.5f}" for extent in result.extents]
['40.69280', '10.31167', '6.69482']
)";
    molframe::python::defineInputError(module);
    molframe::python::defineRun(module);
    molframe::python::defineImport(module);
    molframe::python::defineEigrs(module);
}
