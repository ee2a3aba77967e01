// molframe.run and its result: one whole run in the calling process, its tables as numpy arrays.
#pragma once

#include <pybind11/pybind11.h>

namespace molframe::python {

/// Defines molframe.run and molframe.Result.
void defineRun(pybind11::module_& module);

}  // namespace molframe::python
