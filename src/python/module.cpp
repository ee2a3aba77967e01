// The Python module molframe: runs, the importer and EIGRS in the calling process.
#include <pybind11/pybind11.h>

#include "python/batch_binding.hpp"
#include "python/eigrs_binding.hpp"
#include "python/import_binding.hpp"
#include "python/measure_binding.hpp"
#include "python/python_support.hpp"
#include "python/run_binding.hpp"

// InputError and MolframeWarning are created before the other bindings are added; raiseInputError
// and warnAll use the type objects these two calls store.
PYBIND11_MODULE(molframe, module) {
    // The doctest paths are relative, so the examples hold only when run from the directory that
    // contains tests/data.
    module.doc() = R"(molframe: the principal axes of a molecule in a crystal structure.

measure() grows every molecule of a CIF of any layout by its space group's
symmetry, as molframe-batch does, and runs molframe on each: a list of Result, most atoms
first. run() runs molframe on an at.cif (a file of that name, or its text) as molframe runs
it, and on any other CIF file measures its largest molecule. A Result holds the report, the
mc.xyz text, the size and shape (box, NPR1, NPR2, ...), the run's tables as numpy float32
arrays, the bonds, an SD record (sdf) and the picture (svg(); a notebook shows it).
batch() runs many files on threads and gives one summary row per molecule,
failures as rows. import_cif() turns any CIF into an at.cif text and molecules() gives its
whole molecules as at.cif texts (import_cif_text() and molecules_text() take a CIF's text);
eigrs() is the symmetric eigensolver. Failures raise InputError (a ValueError) with the
diagnostic molframe prints, or OSError for files that cannot be read. Warnings on misread
input and the importer's notes come as MolframeWarning. __version__ is molframe --version's.

>>> import molframe
>>> result = molframe.run("tests/data/corpus/cod-1000004.cif")
>>> result.formula, len(result), [f"{length:.1f}" for length in result.box]
('C58 H60 Cu2 I2 P4', 126, ['16.8', '13.5', '12.9'])
>>> f"{result.npr1:.2f} {result.npr2:.2f}"
'0.52 0.96'
)";
    // __version__ takes the value of the MOLFRAME_VERSION macro.
    module.attr("__version__") = MOLFRAME_VERSION;
    molframe::python::defineInputError(module);
    molframe::python::defineMolframeWarning(module);
    molframe::python::defineRun(module);
    molframe::python::defineImport(module);
    molframe::python::defineMeasure(module);
    molframe::python::defineEigrs(module);
    molframe::python::defineBatch(module);
}
