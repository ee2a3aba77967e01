#include "python/batch_binding.hpp"

#include <atomic>
#include <cstdlib>
#include <exception>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "batch/batch_structure.hpp"
#include "batch/batch_summary.hpp"
#include "python/python_support.hpp"

namespace molframe::python {

namespace {

/// The rows of one batch, in the order of its files (a file's molecules in their order).
struct Summary {
    std::vector<SummaryRow> rows;
};

/// The columns of a row: those of molframe-batch's summary.tsv but "results", in its order
/// (molframe.batch writes no result files).
std::vector<std::size_t> rowColumns() {
    std::vector<std::size_t> columns;
    for (std::size_t c = 0; c < summaryColumnCount; ++c) {
        if (c != summaryColumn("results")) columns.push_back(c);
    }
    return columns;
}

/// The most threads a batch takes: far more than any machine's cores, few enough that the
/// threads of a mistaken count do not exhaust the process.
constexpr long long maxJobs = 1024;

/// An int of the summary's text, None when it is empty.
py::object countOrNone(const std::string& text) {
    if (text.empty()) return py::none();
    return py::int_(std::stol(text));
}

/// A float of the summary's text ("14.88230", "NaN"), None when it is empty.
py::object realOrNone(const std::string& text) {
    if (text.empty()) return py::none();
    return py::float_(std::strtod(text.c_str(), nullptr));
}

/// A row's cell as Python gives it: counts int, numbers float (None when empty), texts and
/// words str.
py::object cellObject(const SummaryRow& row, std::size_t column) {
    const std::string text = cellText(row, column);
    switch (summaryColumns[column].kind) {
        case ColumnKind::count:
            return countOrNone(text);
        case ColumnKind::real:
            return realOrNone(text);
        case ColumnKind::word:
            // A word not known (the shape of a failed row) is missing, not an empty category.
            if (text.empty()) return py::none();
            break;
        case ColumnKind::text:
            break;
    }
    return pythonText(text);
}

py::dict rowDict(const SummaryRow& row) {
    py::dict dict;
    for (const std::size_t c : rowColumns()) {
        dict[py::str(std::string(summaryColumns[c].name))] = cellObject(row, c);
    }
    return dict;
}

/// True for a row that is a result: a molecule (ok or disordered) or a network.
bool isResult(const SummaryRow& row) {
    return row.hasResults() || row.status == RowStatus::network;
}

/// The rows of one file; a failure of the code itself is a crashed row, as in molframe-batch.
std::vector<SummaryRow> fileRows(const std::string& path,
                                 const std::optional<std::string>& selection, bool molecules,
                                 bool legacyFrame) {
    std::vector<SummaryRow> rows;
    try {
        for (RowResult& result : runStructureFile(path, selection, molecules, legacyFrame)) {
            rows.push_back(std::move(result.row));
        }
    } catch (const std::exception& error) {
        rows = {rowWithoutResults(path, RowStatus::crashed, error.what())};
    }
    return rows;
}

/// Runs every file on `jobs` threads, each taking the next file not yet taken.
Summary runFiles(const std::vector<std::string>& paths, const std::optional<std::string>& selection,
                 bool molecules, bool legacyFrame, size_t jobs) {
    std::vector<std::vector<SummaryRow>> rowsOfFile(paths.size());
    std::atomic<size_t> next{0};
    auto work = [&] {
        for (size_t k = next++; k < paths.size(); k = next++) {
            rowsOfFile[k] = fileRows(paths[k], selection, molecules, legacyFrame);
        }
    };
    std::vector<std::thread> threads;
    for (size_t t = 1; t < std::min(jobs, paths.size()); ++t) threads.emplace_back(work);
    work();
    for (std::thread& thread : threads) thread.join();
    Summary summary;
    for (auto& rows : rowsOfFile) {
        for (auto& row : rows) summary.rows.push_back(std::move(row));
    }
    return summary;
}

/// The paths argument: an iterable of str or os.PathLike, or one of them alone.
std::vector<std::string> pathList(const py::object& paths) {
    const py::object os = py::module_::import("os");
    const bool single =
        py::isinstance<py::str>(paths) || py::isinstance(paths, os.attr("PathLike"));
    if (!single && (py::isinstance<py::bytes>(paths) || !py::isinstance<py::iterable>(paths))) {
        throw py::type_error("paths must be paths (str or os.PathLike), not " +
                             std::string(py::str(py::type::of(paths).attr("__name__"))));
    }
    py::list items = single ? py::list() : py::list(paths);
    if (single) items.append(paths);
    std::vector<std::string> list;
    for (const py::handle item : items) {
        if (!py::isinstance<py::str>(item) && !py::isinstance(item, os.attr("PathLike"))) {
            throw py::type_error("a path must be a str or os.PathLike, not " +
                                 std::string(py::str(py::type::of(item).attr("__name__"))));
        }
        list.push_back(pathBytes(item));
    }
    return list;
}

/// One thread per core: os.cpu_count(), 1 when it is unknown.
size_t defaultJobs() {
    const py::object cores = py::module_::import("os").attr("cpu_count")();
    return cores.is_none() ? 1 : cores.cast<size_t>();
}

/// The jobs argument as Python checks a count: an int (or what __index__ gives one), else
/// TypeError; ValueError when it is not positive or beyond any machine's threads.
size_t jobCount(const py::object& jobs) {
    PyObject* number = PyNumber_Index(jobs.ptr());
    if (number == nullptr) {
        if (!PyErr_ExceptionMatches(PyExc_TypeError)) throw py::error_already_set();
        PyErr_Clear();
        throw py::type_error("jobs must be an int, not " +
                             std::string(py::str(py::type::of(jobs).attr("__name__"))));
    }
    const py::int_ value = py::reinterpret_steal<py::int_>(number);
    int overflow = 0;
    const long long count = PyLong_AsLongLongAndOverflow(value.ptr(), &overflow);
    if (count == -1 && overflow == 0 && PyErr_Occurred() != nullptr) throw py::error_already_set();
    if (overflow != 0 || count < 1 || count > maxJobs) {
        throw py::value_error("jobs must be a positive int of at most " + std::to_string(maxJobs) +
                              ", not " + py::repr(value).cast<std::string>());
    }
    return size_t(count);
}

Summary batch(const py::object& paths, bool molecules, const py::object& jobs,
              const py::object& selection, bool legacyFrame) {
    const std::vector<std::string> files = pathList(paths);
    std::optional<std::string> selectionText;
    if (!selection.is_none()) selectionText = textOrFileBytes(selection, "selection");
    const size_t threads = jobs.is_none() ? defaultJobs() : jobCount(jobs);
    py::gil_scoped_release release;
    return runFiles(files, selectionText, molecules, legacyFrame, threads);
}

py::object toPandas(const Summary& summary) {
    const py::module_ pandas = importPeerModule(
        "pandas",
        "Summary.to_pandas() needs pandas, which is not installed: apt-get install "
        "python3-pandas, or pip install pandas");
    py::dict columns;
    py::dict types;
    for (const std::size_t c : rowColumns()) {
        const py::str name(std::string(summaryColumns[c].name));
        py::list cells;
        for (const SummaryRow& row : summary.rows) cells.append(cellObject(row, c));
        columns[name] = cells;
        // Counts may be missing (pandas' Int64), numbers NaN when missing, a word of a few
        // (the shape) a category; the texts stay str.
        switch (summaryColumns[c].kind) {
            case ColumnKind::count:
                types[name] = "Int64";
                break;
            case ColumnKind::real:
                types[name] = "float64";
                break;
            case ColumnKind::word:
                types[name] = "category";
                break;
            case ColumnKind::text:
                break;
        }
    }
    return pandas.attr("DataFrame")(columns).attr("astype")(types);
}

constexpr const char* batchDoc =
    R"(Imports and runs many structure files on threads; a Summary with a row per molecule.

paths: the CIFs (str or os.PathLike; a list, any iterable, or one path). molecules: every
distinct molecule of each file, grown by the space group's symmetry, one row each (the
default, as molframe-batch); molecules=False runs each file's asymmetric unit as it stands,
one row per file. jobs: files at the same time, a positive int (default: os.cpu_count()); the
engine runs without the GIL. selection: one kesp.dat (text or path) for every structure; by
default every atom is selected. legacy_frame: the axes with the eigensolver's signs, as
molframe has them; by default a left-handed set gets VV reversed, as molframe --right-handed
does.
Each row holds the fields of molframe-batch's summary in its order (file, molecule, formula,
atoms, length, width, thickness, min_width, min_pore, volume, shape, ... extent_VV; see
Summary.columns) but results: a file that cannot be read, imported or run is a row with its
status ("import-failed", "run-failed", "crashed") and diagnostic, never an exception. A network
is a row of its own (its formula, status "network") beside the rows of the molecules in its
pores, and a molecule that still holds alternative positions of disorder is "disordered" (its
numbers all the same; the diagnostic names the closest pair). Warnings and notes are in the
diagnostic column, not raised as warnings. TypeError for a jobs that is no int, ValueError for
one below 1 and for a path holding a NUL byte.

>>> import molframe
>>> summary = molframe.batch(["tests/data/corpus/cod-1000000.cif", "tests/data/corpus/cod-1000004.cif"])
>>> [(row["molecule"], row["formula"], row["atoms"], row["status"]) for row in summary]
[(None, 'Al H O8 P2', None, 'network'), (1, 'C5 H16 N2', 23, 'ok'), (1, 'C58 H60 Cu2 I2 P4', 126, 'ok')]
)";

constexpr const char* summaryDoc =
    R"(The rows of molframe.batch: a sequence of dicts, one per file or molecule.

Keys: the columns of molframe-batch's summary.tsv but results, in its order (Summary.columns):
file, molecule (int, None for the whole file), formula, atoms (int), length, width,
thickness, min_width, min_pore (Å), volume (Å^3), shape ("rod", "disc", "sphere",
"intermediate", "atom"), NPR1, NPR2, Rg, handedness ("right", "left", "" without results),
status, moiety_check and content_check ("agrees", "differs", "" when the file
states nothing; "not understood" for a moiety formula that cannot be read), diagnostic,
note, the axes VL_x ... VV_z, length_axis, width_axis, thickness_axis
("VL", "VS", "VV"), span_VL ... asphericity, surface_area (Å^2), and molframe's extents
extent_VL, extent_VS, extent_VV. Numbers are float, None when missing (see Result.descriptors).
to_pandas() gives them as a pandas.DataFrame.

>>> import molframe
>>> summary = molframe.batch(["examples/dk-ml7-66/at.cif", "no-such.cif"], jobs=2)
>>> [row["status"] for row in summary]
['ok', 'import-failed']
)";

}  // namespace

void defineBatch(py::module_& module) {
    py::class_<Summary>(module, "Summary", summaryDoc)
        .def("__len__", [](const Summary& s) { return s.rows.size(); })
        .def("__getitem__",
             [](const Summary& s, long index) {
                 const long size = long(s.rows.size());
                 if (index < 0) index += size;
                 if (index < 0 || index >= size) throw py::index_error("row out of range");
                 return rowDict(s.rows[size_t(index)]);
             })
        .def_property_readonly(
            "rows",
            [](const Summary& s) {
                py::list rows;
                for (const SummaryRow& row : s.rows) rows.append(rowDict(row));
                return rows;
            },
            "Every row as a dict (a new list at each call).")
        .def_property_readonly_static(
            "columns",
            [](const py::object&) {
                py::list names;
                for (const std::size_t c : rowColumns()) {
                    names.append(std::string(summaryColumns[c].name));
                }
                return names;
            },
            "The keys of a row, in the order of the summary's columns.")
        .def_property_readonly(
            "failed",
            [](const Summary& s) {
                py::list rows;
                for (const SummaryRow& row : s.rows) {
                    if (!isResult(row)) rows.append(rowDict(row));
                }
                return rows;
            },
            "The rows of the files that failed: import-failed, run-failed, crashed. A network "
            "and a disordered molecule are results.")
        .def("to_pandas", toPandas,
             R"(The rows as a pandas.DataFrame: molecule and atoms Int64, the numbers float64 (NaN
when missing), shape and the axis words category, the texts str.

ImportError saying so when pandas is not installed.

>>> import molframe
>>> table = molframe.batch(["tests/data/corpus/cod-1000004.cif"]).to_pandas()
>>> table.dtypes["atoms"].name, table.dtypes["length"].name, table.dtypes["shape"].name
('Int64', 'float64', 'category')
)")
        .def("__repr__", [](const Summary& s) {
            size_t ok = 0;
            for (const SummaryRow& row : s.rows) ok += row.succeeded() ? 1 : 0;
            return "<molframe.Summary: " + std::to_string(s.rows.size()) + " rows, " +
                   std::to_string(ok) + " ok>";
        });
    module.def("batch", batch, py::arg("paths"), py::arg("molecules") = true,
               py::arg("jobs") = py::none(), py::arg("selection") = py::none(), py::kw_only(),
               py::arg("legacy_frame") = false, batchDoc);
}

}  // namespace molframe::python
