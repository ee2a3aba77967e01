// molframe.eigrs: the single-precision symmetric eigensolver on a numpy matrix.
#pragma once

#include <pybind11/pybind11.h>

namespace molframe::python {

/// Defines molframe.eigrs.
void defineEigrs(pybind11::module_& module);

}  // namespace molframe::python
