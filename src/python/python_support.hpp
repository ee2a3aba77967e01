// What every binding of the module shares: texts in and out, files, and molframe.InputError.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <pybind11/pybind11.h>

#include "system/file_problem.hpp"

namespace molframe::python {

namespace py = pybind11;

/// A text of the engine as a Python str: UTF-8, with bytes that are not UTF-8 kept as
/// surrogate escapes, so that writing it back gives the same bytes.
py::str pythonText(std::string_view text);

/// A list of Python str.
py::list pythonTexts(const std::vector<std::string>& texts);

/// The bytes of a Python str (UTF-8, surrogate escapes back to their bytes).
std::string textBytes(const py::handle& text);

/// The bytes of the path a str or os.PathLike names (os.fsdecode); ValueError "embedded null
/// byte", as open() raises it, for a path holding a NUL.
std::string pathBytes(const py::handle& path);

/// True for a str holding a line end of any kind (LF, CRLF, or CR alone): a text, never a path.
bool isTextArgument(const py::handle& argument);

/// The bytes of the file a str or os.PathLike names, read as molframe reads its inputs (regular
/// files only); raises the OSError that open() raises (FileNotFoundError, PermissionError, ...),
/// or OSError "<path>: not a regular file" for a folder, a FIFO or a device.
std::string fileBytes(const py::handle& path);

/// Raises OSError for a file that could not be read or written: the system's error with the
/// path, or "<path>: not a regular file".
[[noreturn]] void raiseFileProblem(const py::handle& path, const FileProblem& problem);

/// A text argument that is either a text (a str holding a line end: LF or CR) or the path of a file
/// holding it (any other str, or an os.PathLike): the text either way. TypeError otherwise.
std::string textOrFileBytes(const py::handle& argument, const char* argumentName);

/// The module a method needs that the package does not depend on (pandas, ASE); when it is not
/// installed, ImportError with `explanation` (how to install it), chained to the original.
py::module_ importPeerModule(const char* name, const char* explanation);

/// Creates molframe.InputError (a ValueError) in the module.
void defineInputError(py::module_& module);

/// Creates molframe.MolframeWarning (a UserWarning) in the module.
void defineMolframeWarning(py::module_& module);

/// Each text as a molframe.MolframeWarning through Python's warnings module, attributed to the
/// caller's caller `stackLevel` frames up; the exception a filter of "error" makes is raised.
void warnAll(const std::vector<std::string>& texts, int stackLevel);

/// What a failed run or import leaves beside its diagnostic.
struct InputFailure {
    std::string diagnostic;             ///< "at.cif, record 148: end of file"
    std::string file;                   ///< the file it begins with when known, else ""
    std::string report;                 ///< records of "at.dat" written before the failure
    std::vector<std::string> warnings;  ///< warnings of the run
};

/// Raises molframe.InputError with the diagnostic as its message and the attributes file,
/// record (None when the diagnostic names none), cause, report and warnings. The diagnostic
/// reads "<file>, record <n>: <cause>" (molframe), "<file>:<line>...: <cause>" (the CIF
/// parser) or "<file>: <cause>".
[[noreturn]] void raiseInputError(const InputFailure& failure);

}  // namespace molframe::python
