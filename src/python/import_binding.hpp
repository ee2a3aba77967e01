// molframe.import_cif and molframe.molecules: any CIF to the at.cif texts molframe reads, as
// molframe-import writes them.
#pragma once

#include <pybind11/pybind11.h>

namespace molframe::python {

/// Defines molframe.import_cif and molframe.molecules.
void defineImport(pybind11::module_& module);

}  // namespace molframe::python
