// molframe.batch: many structure files on threads, one summary row per file or molecule.
#pragma once

#include <pybind11/pybind11.h>

namespace molframe::python {

/// Defines molframe.batch and molframe.Summary.
void defineBatch(pybind11::module_& module);

}  // namespace molframe::python
