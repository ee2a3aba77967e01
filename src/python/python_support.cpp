/*
 * Helpers shared by the bindings: they convert between byte strings and Python str with
 * surrogateescape so that bytes which are not UTF-8 survive the round trip, read files named by a
 * str or os.PathLike with the GIL released and raise OSError as open() would, and build
 * molframe.InputError and molframe.MolframeWarning. The two types are created once when the module
 * is imported and kept in file-level pointers; warnAll and raiseInputError rely on
 * defineMolframeWarning and defineInputError having set them. raiseInputError splits a diagnostic
 * such as "at.cif, record 148: end of file" into its file, record and cause attributes.
 */
#include "python/python_support.hpp"

#include <algorithm>
#include <cerrno>

#include "system/input_file.hpp"

namespace molframe::python {

namespace {

/// molframe.InputError, created once when the module is imported.
PyObject* inputErrorType = nullptr;

/// molframe.MolframeWarning, created once when the module is imported.
PyObject* warningType = nullptr;

constexpr const char* warningDoc =
    R"(What molframe says about misread input (its warnings) and what the importer supplied,
changed or left out (its notes), as molframe and molframe-import print them on standard error.

A UserWarning: Python shows each once by default; warnings.simplefilter("ignore",
molframe.MolframeWarning) silences them, "error" (or python -W error) turns them into
exceptions. Result.warnings keeps a run's warnings all the same.

>>> import molframe, pathlib, warnings
>>> text = pathlib.Path("tests/data/corpus/cod-2016949.cif").read_text()
>>> with warnings.catch_warnings(record=True) as caught:
...     warnings.simplefilter("always", molframe.MolframeWarning)
...     result = molframe.run(text)  # the text as an at.cif: read as molframe reads it
>>> [str(w.message) for w in caught] == result.warnings != []
True
)";

constexpr const char* inputErrorDoc =
    R"(A structure, selection or CIF that cannot be read: the diagnostic molframe prints.

str(error) is the diagnostic, e.g. "at.cif, record 148: end of file" (molframe prints it as
"molframe: at.cif, record 148: end of file" and ends with status 2). Attributes:
file ("at.cif", "kesp.dat" or the CIF's path), record (the record number, or None), cause
("end of file", ...), report (the records of at.dat written before the failure) and warnings.

>>> import molframe
>>> try:
...     molframe.run("data_x\n_cell_length_a  10.0\n")
... except molframe.InputError as error:
...     print(error.file, error.record, error.cause)
at.cif 3 end of file
)";

/// The diagnostic split into its file, record and cause.
struct DiagnosticParts {
    std::string file;
    std::optional<long> record;
    std::string cause;
};

/// The digits at the start of the text, if any.
std::optional<long> leadingNumber(std::string_view text) {
    size_t digits = 0;
    // At most 9 digits are read, so std::stol never overflows even a 32-bit long: 999999999 is
    // below 2^31. "148: end of file" gives 148.
    while (digits < text.size() && digits < 9 && text[digits] >= '0' && text[digits] <= '9') {
        ++digits;
    }
    if (digits == 0) return std::nullopt;
    return std::stol(std::string(text.substr(0, digits)));
}

// A known file name is taken off the start first; otherwise the file runs to the earlier of ",
// record " and ": ". For "at.cif, record 148: end of file" the file is "at.cif", the record 148
// and the cause "end of file". Without either separator the whole text is the cause and the file
// stays empty.
DiagnosticParts splitDiagnostic(const std::string& diagnostic, const std::string& knownFile) {
    DiagnosticParts parts;
    std::string_view rest = diagnostic;
    if (!knownFile.empty() && rest.starts_with(knownFile)) {
        parts.file = knownFile;
        rest.remove_prefix(knownFile.size());
    } else {
        const size_t end = std::min(rest.find(", record "), rest.find(": "));
        if (end == std::string_view::npos) {
            parts.cause = diagnostic;
            return parts;
        }
        parts.file = rest.substr(0, end);
        rest.remove_prefix(end);
    }
    if (rest.starts_with(", record ")) parts.record = leadingNumber(rest.substr(9));
    // After a bare colon a record number is read only if digits follow directly; "x.cif: no
    // molecule 3" leaves a space there, so it has no record.
    if (rest.starts_with(":")) parts.record = leadingNumber(rest.substr(1));
    const size_t colon = rest.find(": ");
    // The cause is everything after the first ": " of the rest: "x.cif: no molecule 3: the
    // structure has 2" gives "no molecule 3: the structure has 2".
    parts.cause = colon == std::string_view::npos ? rest : rest.substr(colon + 2);
    return parts;
}

}  // namespace

py::str pythonText(std::string_view text) {
    // With surrogateescape an invalid UTF-8 byte becomes a lone surrogate instead of a decoding
    // error; textBytes turns it back into the same byte.
    PyObject* decoded =
        PyUnicode_DecodeUTF8(text.data(), Py_ssize_t(text.size()), "surrogateescape");
    if (decoded == nullptr) throw py::error_already_set();
    // The new reference from the decoder is taken over, not added to.
    return py::reinterpret_steal<py::str>(decoded);
}

py::list pythonTexts(const std::vector<std::string>& texts) {
    py::list list;
    for (const std::string& text : texts) list.append(pythonText(text));
    return list;
}

std::string textBytes(const py::handle& text) {
    PyObject* encoded = PyUnicode_AsEncodedString(text.ptr(), "utf-8", "surrogateescape");
    if (encoded == nullptr) throw py::error_already_set();
    return std::string(py::reinterpret_steal<py::bytes>(encoded));
}

// A path that is not a regular file and has no system error gives a plain OSError "<path>: not a
// regular file"; otherwise OSError is built from the error number, which picks its subclass, and
// carries the path as its filename.
void raiseFileProblem(const py::handle& path, const FileProblem& problem) {
    const py::object name = py::module_::import("os").attr("fsdecode")(path);
    if (problem.notRegular && problem.error == 0) {
        const std::string text = py::str(name);
        PyErr_Format(PyExc_OSError, "%s: not a regular file", text.c_str());
        throw py::error_already_set();
    }
    // PyErr_SetFromErrnoWithFilenameObject reads errno, so the saved error must be put back in it
    // first.
    errno = problem.error;  // a folder: IsADirectoryError, as open() raises it
    PyErr_SetFromErrnoWithFilenameObject(PyExc_OSError, name.ptr());
    throw py::error_already_set();
}

std::string pathBytes(const py::handle& path) {
    // os.fsdecode takes a str, bytes or os.PathLike, so all three can name a file here.
    std::string name = textBytes(py::module_::import("os").attr("fsdecode")(path));
    // The system would read the path up to its first NUL: another file than the one named.
    if (name.find('\0') != std::string::npos) throw py::value_error("embedded null byte");
    return name;
}

bool isTextArgument(const py::handle& argument) {
    // Any \n or \r anywhere in a str makes it a text; a path of one line never qualifies.
    return py::isinstance<py::str>(argument) &&
           textBytes(argument).find_first_of("\n\r") != std::string::npos;
}

std::string fileBytes(const py::handle& path) {
    const std::string name = pathBytes(path);
    FileProblem problem;
    InputStage stage{};
    std::optional<std::string> text;
    {
        // Only the std::string copy of the name is used while the GIL is released.
        py::gil_scoped_release release;
        text = readInputFile(name, problem, stage);
    }
    if (!text) raiseFileProblem(path, problem);
    return std::move(*text);
}

// The order matters: a str is checked for a line end before it is treated as a path; bytes are not
// among the accepted types and raise TypeError.
std::string textOrFileBytes(const py::handle& argument, const char* argumentName) {
    if (isTextArgument(argument)) return textBytes(argument);
    if (py::isinstance<py::str>(argument)) return fileBytes(argument);
    if (py::isinstance(argument, py::module_::import("os").attr("PathLike"))) {
        return fileBytes(argument);
    }
    throw py::type_error(std::string(argumentName) +
                         " must be a text, a path (str or os.PathLike), not " +
                         std::string(py::str(py::type::of(argument).attr("__name__"))));
}

void defineInputError(py::module_& module) {
    // InputError derives from ValueError, so `except ValueError` also catches it; the new
    // reference is kept in the pointer for as long as the process runs.
    inputErrorType =
        PyErr_NewExceptionWithDoc("molframe.InputError", inputErrorDoc, PyExc_ValueError, nullptr);
    if (inputErrorType == nullptr) throw py::error_already_set();
    module.add_object("InputError", py::handle(inputErrorType));
}

void defineMolframeWarning(py::module_& module) {
    warningType = PyErr_NewExceptionWithDoc("molframe.MolframeWarning", warningDoc,
                                            PyExc_UserWarning, nullptr);
    if (warningType == nullptr) throw py::error_already_set();
    module.add_object("MolframeWarning", py::handle(warningType));
}

// Each text is a separate warning of MolframeWarning; `stackLevel` chooses which Python frame it
// is reported from.
void warnAll(const std::vector<std::string>& texts, int stackLevel) {
    const py::object warn = py::module_::import("warnings").attr("warn");
    for (const std::string& text : texts) {
        warn(pythonText(text), py::handle(warningType), py::arg("stacklevel") = stackLevel);
    }
}

void raiseInputError(const InputFailure& failure) {
    const DiagnosticParts parts = splitDiagnostic(failure.diagnostic, failure.file);
    // The diagnostic is the one argument, so str(error) is the diagnostic itself.
    py::object error = py::handle(inputErrorType)(pythonText(failure.diagnostic));
    // A file the split could not find becomes None rather than an empty string.
    error.attr("file") = parts.file.empty() ? py::object(py::none()) : pythonText(parts.file);
    error.attr("record") = parts.record ? py::object(py::int_(*parts.record)) : py::none();
    error.attr("cause") = pythonText(parts.cause);
    error.attr("report") = pythonText(failure.report);
    error.attr("warnings") = pythonTexts(failure.warnings);
    // The instance, with its attributes set, is made the pending Python error; throwing
    // error_already_set carries it back through pybind11.
    PyErr_SetObject(inputErrorType, error.ptr());
    throw py::error_already_set();
}

py::module_ importPeerModule(const char* name, const char* explanation) {
    try {
        return py::module_::import(name);
    } catch (py::error_already_set& error) {
        // Only an ImportError is reworded; any other failure during import passes through
        // unchanged.
        if (!error.matches(PyExc_ImportError)) throw;
        // raise_from sets a new ImportError with the explanation, chained to the original as its
        // cause; the throw below carries it to Python.
        py::raise_from(error, PyExc_ImportError, explanation);
        throw py::error_already_set();
    }
}

}  // namespace molframe::python
