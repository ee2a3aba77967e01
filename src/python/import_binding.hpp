// molframe.import_cif: any CIF to the at.cif text molframe reads, as molframe-import writes it.
#pragma once

#include <pybind11/pybind11.h>

namespace molframe::python {

/// Defines molframe.import_cif.
void defineImport(pybind11::module_& module);

}  // namespace molframe::python
