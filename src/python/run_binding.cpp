/*
 * Binds the engine's RunResult as the Python class Result and defines molframe.run(). A run() call
 * goes through runStructure: it turns the selection argument into a SelectionRequest with
 * selectionRequest. It then sends a crystal structure to measureMolecules and an at.cif text or
 * file to runText. Most Result properties are built on first read by the `property` helper, which
 * stores the Python object in a py::object member of RunResult, so later reads hand back the same
 * read-only array or list. Shape descriptors come from r.shape(), bonds, formula, SD and SVG from
 * r.molecule(), and the two file writers share writeWhole.
 */
#include "python/run_binding.hpp"

#include <unistd.h>
#include <array>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include <pybind11/numpy.h>
#include <pybind11/stl.h>

#include "draw/finished_run.hpp"
#include "draw/frame_picture.hpp"
#include "draw/molecule_files.hpp"
#include "draw/picture_svg.hpp"
#include "frame/frame_handedness.hpp"
#include "import/molecule_import.hpp"
#include "prep/selected_atoms.hpp"
#include "python/measure_binding.hpp"
#include "python/python_support.hpp"
#include "python/run_result.hpp"
#include "python/selected_run.hpp"
#include "shape/molecule_shape.hpp"
#include "structure/element_symbols.hpp"
#include "system/output_file.hpp"

namespace molframe::python {

namespace {

/// A descriptor as Python gives it: a float, None when it is missing.
py::object floatOrNone(std::optional<double> value) {
    // A missing descriptor becomes None here, where triple turns a missing one into NaN so its
    // array keeps three float64 entries.
    return value ? py::object(py::float_(*value)) : py::object(py::none());
}

/// Three descriptors as a float64 array, NaN for one that is missing.
py::object triple(const std::array<std::optional<double>, 3>& values) {
    py::array_t<double> array(3);
    // Each slot takes its descriptor or NaN: {2.0, nullopt, 1.5} gives [2.0, nan, 1.5].
    for (size_t k = 0; k < 3; ++k) array.mutable_data()[k] = values[k].value_or(std::nan(""));
    array.attr("setflags")(py::arg("write") = false);
    return array;
}

/// The cached object, made by `make` the first time.
py::object cached(py::object& slot, const std::function<py::object()>& make) {
    // An empty py::object tests false, so `make` runs only on the first call for a slot; every
    // later call returns that same Python object, which is why cached arrays are made read-only.
    if (!slot) slot = make();
    return slot;
}

/// Numbers of the engine are handed out read-only: the arrays are the result's own.
template <class T>
py::array readOnly(py::array_t<T> array) {
    // Cached arrays are shared by every later read of the property, so a write through one would
    // change what all readers see.
    array.attr("setflags")(py::arg("write") = false);
    return array;
}

/// An atoms × 3 float32 array of three columns of the AtomTable.
py::array atomColumns(const RunResult& result, const std::vector<float>& x,
                      const std::vector<float>& y, const std::vector<float>& z) {
    // Row i holds atom i's three values; the three vectors must hold at least atomCount() entries
    // each.
    const size_t n = result.atomCount();
    py::array_t<float> array({n, size_t(3)});
    auto cells = array.mutable_unchecked<2>();
    for (size_t i = 0; i < n; ++i) {
        cells(i, 0) = x[i];
        cells(i, 1) = y[i];
        cells(i, 2) = z[i];
    }
    return readOnly(array);
}

/// A 3 × 3 float32 array from a matrix stored by columns; rows of the array are the
/// matrix's columns when `columnsAsRows` (the axes VL, VS, VV).
py::array matrix3(const std::array<float, 9>& element, bool columnsAsRows) {
    py::array_t<float> array({size_t(3), size_t(3)});
    auto cells = array.mutable_unchecked<2>();
    // Rows and columns run from 1 to 3, as tensorPosition takes them, and the array cells from 0.
    // With `columnsAsRows` the value at (row, column) lands in cells(column-1, row-1): the matrix
    // is transposed, so its first column becomes array row 0 (VL).
    for (int32_t row = 1; row <= 3; ++row) {
        for (int32_t column = 1; column <= 3; ++column) {
            const float value = element[size_t(tensorPosition(row, column))];
            if (columnsAsRows) {
                cells(column - 1, row - 1) = value;
            } else {
                cells(row - 1, column - 1) = value;
            }
        }
    }
    return readOnly(array);
}

/// A one-dimensional array of the values.
template <class T>
py::array valuesArray(std::initializer_list<T> values) {
    // The values are copied in the order given.
    py::array_t<T> array(values.size());
    std::copy(values.begin(), values.end(), array.mutable_data());
    return readOnly(array);
}

/// The type symbols or labels of the atoms, trailing blanks taken off.
py::list atomTexts(const RunResult& result, const std::vector<Label>& column) {
    py::list texts;
    for (size_t i = 0; i < result.atomCount(); ++i) {
        std::string_view text = asView(column[i]);
        while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
        texts.append(pythonText(text));
    }
    return texts;
}

// Type group of each atom as int32; copies the first atomCount() entries of the atom table's group
// column.
py::array groupNumbers(const RunResult& result) {
    py::array_t<int32_t> array(result.atomCount());
    std::copy_n(result.data().atoms.group.begin(), result.atomCount(), array.mutable_data());
    return readOnly(array);
}

/// True for the atoms that entered the moment tensor.
py::array selectedAtoms(const RunResult& result) {
    py::array_t<bool> array(result.atomCount());
    bool* selected = array.mutable_data();
    // New numpy memory is not initialised, so every atom is set false before the selected ones are
    // set true.
    std::fill_n(selected, result.atomCount(), false);
    const RunData& data = result.data();
    forEachSelectedAtom(data.selection, data.atoms, data.atomCount,
                        [&](int32_t atom) { selected[atom - 1] = true; });
    return readOnly(array);
}

/// The moment tensor as the report prints it (run control hands EIGRS a copy of it).
std::array<float, 9> momentTensor(const RunResult& result) {
    // Returned by value, so the caller works on its own copy of the nine elements.
    return result.data().moments.element;
}

/// The upper-triangular transfer matrix as the report prints it (zeros below the diagonal).
py::array transferMatrix(const TransferMatrix& t) {
    py::array_t<float> array({size_t(3), size_t(3)});
    auto cells = array.mutable_unchecked<2>();
    // Built as rows so that the three entries below the diagonal come out as explicit zeros.
    const float rows[3][3] = {{t.t11, t.t12, t.t13}, {0.0f, t.t22, t.t23}, {0.0f, 0.0f, t.t33}};
    for (size_t r = 0; r < 3; ++r) {
        for (size_t c = 0; c < 3; ++c) cells(r, c) = rows[r][c];
    }
    return readOnly(array);
}

/// True when iter() takes the object. An exception of its __iter__ other than TypeError (a
/// KeyboardInterrupt among them) goes through to the caller.
bool isIterable(const py::handle& object) {
    PyObject* iterator = PyObject_GetIter(object.ptr());
    if (iterator != nullptr) {
        // PyObject_GetIter gives a new reference, which is released because only the test is
        // needed.
        Py_DECREF(iterator);
        return true;
    }
    // Only TypeError means "not iterable"; any other pending Python error is raised again through
    // error_already_set.
    if (!PyErr_ExceptionMatches(PyExc_TypeError)) throw py::error_already_set();
    PyErr_Clear();
    return false;
}

/// One atom number of a selection: what __index__ gives. TypeError for an item without one;
/// ValueError for a number beyond 64 bits, which is no atom's; any other exception of its
/// __index__ (a KeyboardInterrupt among them) goes through.
int64_t atomNumber(const py::handle& item) {
    // PyNumber_Index accepts int and anything with __index__, such as numpy integers, and gives a
    // new reference or null.
    PyObject* number = PyNumber_Index(item.ptr());
    if (number == nullptr) {
        if (!PyErr_ExceptionMatches(PyExc_TypeError)) throw py::error_already_set();
        PyErr_Clear();
        throw py::type_error("atom numbers must be integers, not " +
                             std::string(py::str(py::type::of(item).attr("__name__"))));
    }
    // Taking ownership of the new reference releases it on every way out, the ValueError throw
    // included.
    const py::int_ value = py::reinterpret_steal<py::int_>(number);
    int overflow = 0;
    const long long atom = PyLong_AsLongLongAndOverflow(value.ptr(), &overflow);
    // On overflow the call sets `overflow` to ±1 without raising, so the error names the number
    // itself: 2**70 gives "atom 1180591620717411303424 is not among the atoms of any structure".
    if (overflow != 0) {
        throw py::value_error("atom " + py::str(value.ptr()).cast<std::string>() +
                              " is not among the atoms of any structure");
    }
    // -1 is also a valid atom value, so only a pending Python error makes it a failure; negative
    // numbers are passed on unchanged.
    if (atom == -1 && PyErr_Occurred() != nullptr) throw py::error_already_set();
    return static_cast<int64_t>(atom);
}

/// The selection argument of run(): "all", a text or path, atom numbers or a mask.
SelectionRequest selectionRequest(const py::handle& selection) {
    // A default-constructed request is what the "all" case returns.
    SelectionRequest request;
    // The exact str "all" is tested first, so a file named all can only be given as an
    // os.PathLike.
    if (py::isinstance<py::str>(selection) && selection.equal(py::str("all"))) {
        return request;
    }
    const bool isText = py::isinstance<py::str>(selection) ||
                        py::isinstance(selection, py::module_::import("os").attr("PathLike"));
    if (isText) {
        request.kind = SelectionRequest::Kind::text;
        request.text = textOrFileBytes(selection, "selection");
        return request;
    }
    // bytes are iterable and would otherwise pass as a list of integers, so they are refused by
    // name along with every non-iterable.
    if (py::isinstance<py::bytes>(selection) || !isIterable(selection)) {
        throw py::type_error(
            "selection must be \"all\", a kesp.dat text or path, atom numbers "
            "or a boolean mask");
    }
    // A 2-D array would iterate into rows, each of which would fail later as an atom number, so
    // the dimension is checked here.
    if (py::isinstance<py::array>(selection) &&
        py::array(py::reinterpret_borrow<py::array>(selection)).ndim() != 1) {
        throw py::value_error("a selection array must have one dimension");
    }
    // The iterable is read once into a list because the items are walked twice (counting, then
    // converting) and a generator could not be read again; numpy is imported for every such
    // selection.
    const py::list items = py::module_::import("builtins").attr("list")(selection);
    const py::object numpyBool = py::module_::import("numpy").attr("bool_");
    size_t truthValues = 0;
    for (const py::handle item : items) {
        const bool isBool = PyBool_Check(item.ptr()) || py::isinstance(item, numpyBool);
        truthValues += isBool ? 1 : 0;
    }
    // All truth values make a mask and none make atom numbers: [True, False, True] is a mask, [1,
    // 2, 5] atoms, [1, True] this TypeError. An empty iterable counts as atom numbers with none in
    // it.
    if (truthValues != 0 && truthValues != items.size()) {
        throw py::type_error("a selection mixes truth values and atom numbers");
    }
    if (truthValues != 0) {
        request.kind = SelectionRequest::Kind::mask;
        for (const py::handle item : items) {
            // PyObject_IsTrue gives -1 with a pending Python error when the item's truth test
            // fails.
            const int truth = PyObject_IsTrue(item.ptr());
            if (truth < 0) throw py::error_already_set();
            request.mask.push_back(truth == 1);
        }
        return request;
    }
    request.kind = SelectionRequest::Kind::atoms;
    for (const py::handle item : items) request.atoms.push_back(atomNumber(item));
    return request;
}

/// True when run() measures the structure as a crystal structure: a path (a str without a line
/// end, or an os.PathLike) of a file not named "at.cif", the one name molframe reads.
bool isCrystalStructurePath(const py::object& structure) {
    // A str holding a line end is a text, never a path, whatever its contents.
    const bool isPath = (py::isinstance<py::str>(structure) && !isTextArgument(structure)) ||
                        py::isinstance(structure, py::module_::import("os").attr("PathLike"));
    // The compare is on the file name alone and exact: "data/at.cif" runs as at.cif, while
    // "data/cod-1.cif" and "data/at.CIF" are crystal structures.
    return isPath && std::filesystem::path(pathBytes(structure)).filename() != "at.cif";
}

// run()'s body: measures a crystal structure through measureMolecules, or runs an at.cif text or
// file through runText, with the selection parsed either way.
RunResult runStructure(const py::object& structure, const py::object& selection, bool legacyFrame) {
    if (isCrystalStructurePath(structure)) {
        // Only the first result of measureMolecules is kept, moved out of the temporary container.
        return std::move(measureMolecules(structure, std::nullopt, selectionRequest(selection),
                                          legacyFrame, true)
                             .front());
    }
    // Reads the file here when the argument is a path; a text is used as it is.
    const std::string structureText = textOrFileBytes(structure, "structure");
    RunResult result = runText(structureText, selectionRequest(selection), legacyFrame);
    // Only a path sets these: "examples/dk/at.cif" gives file "examples/dk/at.cif" and structure
    // "at.cif"; for a text both stay as runText left them.
    if (!isTextArgument(structure)) {
        result.file = pythonText(pathBytes(structure));
        result.naming.structure = std::filesystem::path(pathBytes(structure)).filename().string();
    }
    return result;
}

/// Writes the text to the path as molframe writes its outputs: a temporary file beside it,
/// renamed into place. OSError (with the path) when it cannot be written.
void writeWhole(const py::handle& path, const std::string& text) {
    const std::string target = pathBytes(path);
    // Each step runs only when the one before it reported no problem, so the commit that renames
    // the temporary into place follows a successful write. The first problem is raised as OSError
    // with the path.
    PendingFile file(target);
    FileProblem problem = file.problem();
    if (!problem) problem = file.write(text);
    if (!problem) problem = file.commit();
    if (!problem) return;
    raiseFileProblem(path, problem);
}

py::object toAse(RunResult& result) {
    // The import comes first, so a missing ASE fails before any array is built.
    const py::module_ ase =
        importPeerModule("ase",
                         "Result.to_ase() needs ASE, the Atomic Simulation Environment, which is "
                         "not installed: apt-get install python3-ase, or pip install ase");
    const py::dict knownElements = py::module_::import("ase.data").attr("atomic_numbers");
    // Uses the type_symbols property's own slot, so both share one list.
    const py::list typeSymbols = cached(
        result.typeSymbols, [&] { return atomTexts(result, result.data().atoms.typeSymbol); });
    py::list symbols;
    for (size_t i = 0; i < typeSymbols.size(); ++i) {
        const std::string typeSymbol = py::str(typeSymbols[i]);
        const std::string element = elementSymbolOf(typeSymbol);
        // The element must be a key of ase.data.atomic_numbers; the error counts atoms from 1, as
        // the listing does.
        if (!knownElements.contains(element)) {
            throw py::value_error("atom " + std::to_string(i + 1) + ": type symbol \"" +
                                  typeSymbol + "\" names no element");
        }
        symbols.append(element);
    }
    // Shares the slot of Result.molecular; astype below makes the float64 copy ASE gets, leaving
    // the cached float32 array alone.
    const py::object molecular = cached(result.molecular, [&] {
        const AtomTable& atoms = result.data().atoms;
        return atomColumns(result, atoms.molVL, atoms.molVS, atoms.molVV);
    });
    py::object atoms = ase.attr("Atoms")(
        py::arg("symbols") = symbols, py::arg("positions") = molecular.attr("astype")("float64"));
    py::dict info = atoms.attr("info");
    // The same list object as Result.labels, so changing atoms.info["labels"] in place also
    // changes what result.labels returns.
    info["labels"] =
        cached(result.labels, [&] { return atomTexts(result, result.data().atoms.label); });
    info["extents"] = cached(result.extents, [&] {
        const std::array<float, 3>& e = result.data().axes.extent;
        return valuesArray<float>({e[0], e[1], e[2]});
    });
    return atoms;
}

/// The SD record of the result: its molecule at the molecular coordinates with the bonds
/// molframe finds, and as data items the formula, status, frame's hand, the size and shape
/// descriptors and the diagnostic.
py::str sdText(RunResult& r) {
    // r.molecule() runs before naming.formula is read below, the same order the formula property
    // keeps.
    const FinishedRun& molecule = r.molecule();
    // Data items are ordered formula, status, handedness, then the descriptors in
    // descriptorColumns order, then the diagnostic only when it is not empty.
    std::vector<std::pair<std::string, std::string>> fields = {
        {"formula", r.naming.formula},
        {"status", r.disordered ? "disordered" : "ok"},
        {"handedness", handednessWord(r.data().axes)}};
    const auto values = descriptorValues(r.shape());
    for (size_t k = 0; k < descriptorCount; ++k) {
        fields.emplace_back(descriptorColumns[k].name, descriptorText(k, values[k]));
    }
    const std::string diagnostic = joinedRemarks({r.remarks, r.run.diagnostic});
    if (!diagnostic.empty()) fields.emplace_back("diagnostic", diagnostic);
    // A copy, so the "<text>" name given to a structure run from text never reaches r.naming.
    MoleculeNaming naming = r.naming;
    if (naming.structure.empty()) naming.structure = "<text>";
    return pythonText(sdRecordOfRun(molecule, naming, std::move(fields)));
}

/// The picture of the result as molframe-draw draws it, as an SVG document.
py::str svgText(RunResult& r) {
    // The whole document is returned, XML declaration included, as the svg() docstring's example
    // checks.
    return pythonText(renderSvg(drawFramePicture(r.molecule())));
}

/// The picture's svg element alone, without the XML declaration, as notebooks take it.
py::str svgElement(RunResult& r) {
    const std::string document = renderSvg(drawFramePicture(r.molecule()));
    // Everything before the first "<svg" is dropped, such as the leading "<?xml ...?>" line.
    return pythonText(std::string_view(document).substr(document.find("<svg")));
}

// Docstring of Result.sdf, written in doctest form; the lines marked +SKIP need RDKit.
constexpr const char* sdfDoc =
    R"(The molecule as an SD file's record (MDL molfile V2000; V3000 beyond 999 atoms), for
RDKit and other readers of SD files: the atoms' elements at the molecular coordinates (along
VL, VS, VV, in Å), the bonds molframe finds (Result.bonds) of bond type 8, "any" (distances do
not tell bond orders), and data items formula, status, handedness, the size and shape
descriptors (as the batch's columns) and the diagnostic when there is one.

>>> import molframe
>>> from rdkit import Chem  # doctest: +SKIP
>>> result = molframe.measure("tests/data/corpus/cod-1000004.cif")[0]
>>> result.sdf.splitlines()[0]
'cod-1000004.cif molecule 1'
>>> molecule = Chem.MolFromMolBlock(result.sdf, removeHs=False)  # doctest: +SKIP
)";

// Docstring of Result.svg.
constexpr const char* svgDoc =
    R"(The picture molframe-draw draws of the molecule, as SVG text: seen down VV and down VS,
with its box, spans, extents, axes and bonds. A notebook shows a Result as this picture.

>>> import molframe
>>> molframe.run("examples/dk-ml7-66/at.cif").svg().startswith("<?xml")
True
)";

/// "<molframe.Result: 46 atoms, 17.61 x 11.58 x 7.30 Å, min_width 6.93 Å, min_pore 10.85 Å,
/// disc, extents 14.88230 9.20268 5.83216>": the chemist's numbers first, the extents last.
std::string resultRepr(RunResult& r) {
    // Built in a fixed order: molecule prefix, atom count, dimensions, min_width and min_pore,
    // shape word, extents.
    const ShapeDescriptors& shape = r.shape();
    // The prefix appears only for a molecule grown from a crystal structure: structure "x.cif",
    // molecule "2", formula "C6 H6" gives "x.cif molecule 2, C6 H6, ".
    const std::string molecule = r.naming.molecule.empty()
                                     ? ""
                                     : r.naming.structure + " molecule " + r.naming.molecule +
                                           ", " + r.naming.formula + ", ";
    std::string text = "<molframe.Result: " + molecule + std::to_string(r.atomCount()) + " atoms";
    char part[160];
    if (shape.dimensions[2]) {
        std::snprintf(part, sizeof part, ", %.2f \u00d7 %.2f \u00d7 %.2f \u00c5",
                      *shape.dimensions[0], *shape.dimensions[1], *shape.dimensions[2]);
        text += part;
    }
    const std::array<std::pair<const char*, std::optional<double>>, 2> narrowest = {
        {{"min_width", shape.minWidth}, {"min_pore", shape.minPore}}};
    // Each of the two narrowest measures is printed only when present, with two decimals.
    for (const auto& [name, value] : narrowest) {
        if (!value) continue;
        std::snprintf(part, sizeof part, ", %s %.2f \u00c5", name, *value);
        text += part;
    }
    if (!shape.shape.empty()) text += ", " + shape.shape;
    const std::array<float, 3>& e = r.data().axes.extent;
    // The extents are always printed, with five decimals as the report gives them, e.g. "extents
    // 14.88230 9.20268 5.83216>".
    std::snprintf(part, sizeof part, ", extents %.5f %.5f %.5f>", double(e[0]), double(e[1]),
                  double(e[2]));
    return text + part;
}

// Docstring of molframe.run.
constexpr const char* runDoc = R"(Runs molframe on one structure and returns its Result.

structure: the path of an at.cif (str or os.PathLike), or its text (a str holding a line end),
run as molframe runs it. A file of any other name is a crystal structure (a CIF of any
layout): its largest molecule is grown by the space group's symmetry, as
molframe-import --molecule largest grows it, and run (the Result is the first of
measure()'s, which gives every molecule; a MolframeWarning says when there are more).
selection: which atoms enter the moment tensor, counted from 1 in the order of the report's
atom listing (grouped by type symbol):
  "all"                 every atom (the kesp.dat that molframe-import --kesp all writes);
  a kesp.dat text       a str holding a line end; any other str or an os.PathLike is its path;
  atom numbers          e.g. [1, 2, 5] or range(1, 25);
  a boolean mask        one truth value per atom.
Atom numbers and masks select exactly those atoms. They become a kesp.dat text
(Result.selection): a range for consecutive atoms, else flags. Atoms of the last type group
take no flag in kesp.dat: a selection holding some of them and not consecutive is given to the
engine directly, without kesp.dat (Result.selection is "", Result.diagnostic says so, and the
report's selection echo has a flag for every atom). Either way the centre is that of all
atoms, and the tensor, axes and extents are those of exactly the selected atoms.

The frame is right-handed: when VL, VS, VV come out of the eigensolver as a left-handed set,
VV is reversed before the molecular coordinates are formed (molframe --right-handed), so that
they are the molecule and not its mirror image; the report then says so after the axes.
legacy_frame=True keeps the eigensolver's signs: report and XYZ byte for byte molframe's.
Result.handedness says which frame it is.

Every atom row of the structure is read, however many: the molframe executable reads the first
300, and for a structure of at most 300 atoms the report and xyz text are byte for byte its own.
Warnings on misread input come as MolframeWarning (shown once by default) and stay in
Result.warnings.

Raises InputError (a ValueError) with molframe's diagnostic when the run ends early, OSError
when a file cannot be read, ValueError when atom numbers or a mask do not fit the structure.
The engine runs without the GIL: threads run structures in parallel.

>>> import molframe
>>> result = molframe.run("examples/dk-ml7-66/at.cif", range(1, 25))
>>> result.selection
'\n1 24\n'
>>> result.labels[:3], result.type_symbols[-1]
(['O1', 'C1', 'C2'], 'N')
>>> [f"{extent:.5f}" for extent in result.extents]
['14.88230', '9.20268', '5.83216']
)";

// Docstring of Result.to_xyz.
constexpr const char* toXyzDoc =
    R"(Writes the mc.xyz text to the path (a temporary file beside it, then renamed).

>>> import molframe, pathlib, tempfile
>>> with tempfile.TemporaryDirectory() as folder:
...     path = pathlib.Path(folder, "mc.xyz")
...     result = molframe.run("examples/dk-ml7-66/at.cif", "examples/dk-ml7-66/kesp.dat")
...     result.to_xyz(path)
...     path.read_text().splitlines()[:3]
[' 46', '', 'O      5.2601366   1.2613285  -1.3248422']
)";

// Docstring of Result.to_ase; its lines are marked +SKIP because ASE is not a dependency.
constexpr const char* toAseDoc = R"(The molecule in its principal frame as an ase.Atoms.

Positions are the molecular coordinates (along VL, VS, VV) as float64; symbols are the
elements the type symbols begin with ("CL2-" gives Cl); info holds "labels" and "extents".
Needs ASE (not a dependency of molframe): ImportError saying so when it is missing; ValueError
for a type symbol that names no element.

>>> import molframe
>>> atoms = molframe.run("examples/dk-ml7-66/at.cif").to_ase()  # doctest: +SKIP
>>> atoms.get_chemical_formula()  # doctest: +SKIP
'C23H21NO'
)";

}  // namespace

// Registers the Result class and the module function run.
void defineRun(py::module_& module) {
    py::class_<RunResult> result(module, "Result", R"(The outcome of one molframe run.

Arrays hold the engine's own single-precision values (float32), read-only; atoms are in the
order of the report's atom listing. Texts keep the records exactly as molframe writes them.

>>> import molframe
>>> result = molframe.run("examples/dk-ml7-66/at.cif", "examples/dk-ml7-66/kesp.dat")
>>> result.molecular.shape, result.molecular.dtype.name
((46, 3), 'float32')
>>> print(result.report.splitlines()[0])
 8.1475    9.4260   11.6180    79.4300   82.7150   79.6180
)");
    // `slot` and `make` are captured by value because the getter outlives defineRun; `result` is
    // captured by reference only while the properties are registered. `make` gets a const
    // RunResult, so it reads the run and only the helper writes the slot.
    auto property = [&](const char* name, py::object RunResult::*slot,
                        std::function<py::object(const RunResult&)> make, const char* doc) {
        result.def_property_readonly(
            name,
            [slot, make](RunResult& self) {
                return cached(self.*slot, [&] { return make(self); });
            },
            doc);
    };
    // Cached in the slot that to_ase also fills, so both give one list.
    property(
        "labels", &RunResult::labels,
        [](const RunResult& r) { return atomTexts(r, r.data().atoms.label); },
        "Atom labels (list of str, trailing blanks off).");
    property(
        "type_symbols", &RunResult::typeSymbols,
        [](const RunResult& r) { return atomTexts(r, r.data().atoms.typeSymbol); },
        "Type symbols of the atoms (list of str, 4 characters at most).");
    // groupNumbers already has the `make` signature, so it is passed directly.
    property("groups", &RunResult::groups, groupNumbers,
             "Type group of each atom, from 1 (int32 array).");
    // Built from the run's selection walk, not from Result.selection, so it is filled even when no
    // kesp.dat text was used.
    property("selected", &RunResult::selected, selectedAtoms,
             "True for the atoms that entered the moment tensor (bool array).");
    property(
        "cell", &RunResult::cell,
        [](const RunResult& r) {
            // Six values in the order a, b, c, alpha, beta, gamma.
            const CellParameters& c = r.data().cell;
            return py::object(valuesArray<float>({c.a, c.b, c.c, c.alpha, c.beta, c.gamma}));
        },
        "a, b, c, alpha, beta, gamma as read (float32, 6).");
    property(
        "transfer", &RunResult::transfer,
        [](const RunResult& r) { return py::object(transferMatrix(r.data().transfer)); },
        "Fractional to Cartesian matrix, upper triangular (float32, 3 x 3).");
    property(
        "fractional", &RunResult::fractional,
        [](const RunResult& r) {
            const AtomTable& a = r.data().atoms;
            return py::object(atomColumns(r, a.fractX, a.fractY, a.fractZ));
        },
        "Fractional coordinates (float32, atoms x 3).");
    property(
        "cartesian", &RunResult::cartesian,
        [](const RunResult& r) {
            const AtomTable& a = r.data().atoms;
            return py::object(atomColumns(r, a.cartX, a.cartY, a.cartZ));
        },
        "Cartesian coordinates about the centre of gravity (float32, atoms x 3).");
    property(
        "molecular", &RunResult::molecular,
        [](const RunResult& r) {
            const AtomTable& a = r.data().atoms;
            return py::object(atomColumns(r, a.molVL, a.molVS, a.molVV));
        },
        "Coordinates along VL, VS, VV (float32, atoms x 3), as in mc.xyz.");
    property(
        "centre", &RunResult::centre,
        [](const RunResult& r) {
            const CentrePoint& c = r.data().centre;
            return py::object(valuesArray<float>({c.x, c.y, c.z}));
        },
        "Centre of gravity of all atoms (float32, 3); zeros when near the origin.");
    property(
        "tensor", &RunResult::tensor,
        [](const RunResult& r) { return py::object(matrix3(momentTensor(r), false)); },
        "Second-moment tensor of the selected atoms (float32, 3 x 3).");
    property(
        "axes", &RunResult::axes,
        [](const RunResult& r) { return py::object(matrix3(r.data().axes.axis, true)); },
        "Principal axes as rows VL, VS, VV (float32, 3 x 3): the frame of molecular, VV "
        "reversed where the eigensolver gave a left-handed set (the report's axes keep its "
        "signs) unless legacy_frame=True.");
    property(
        "extents", &RunResult::extents,
        [](const RunResult& r) {
            // Shares the slot that to_ase's info["extents"] uses.
            const std::array<float, 3>& e = r.data().axes.extent;
            return py::object(valuesArray<float>({e[0], e[1], e[2]}));
        },
        "Extents along VL, VS, VV (float32, 3).");
    result.def_property_readonly(
        "handedness", [](const RunResult& r) { return pythonText(handednessWord(r.data().axes)); },
        "\"right\" or \"left\": the hand of the frame VL, VS, VV of axes and molecular. Always "
        "\"right\" but with legacy_frame=True.");
    result.def_property_readonly(
        "dimensions", [](RunResult& r) { return triple(r.shape().dimensions); },
        "Length, width and thickness in Å (float64, 3): the widths of the van der Waals envelope "
        "(Bondi's radii, from gemmi) along the principal axes, largest first; NaN where an atom "
        "names no element. dimension_axes says which axis each is along.");
    result.def_property_readonly(
        "dimension_axes",
        [](RunResult& r) {
            py::list names;
            for (const size_t axis : r.shape().dimensionAxes) {
                // Each entry of dimensionAxes indexes axisNames, giving "VL", "VS" or "VV".
                names.append(std::string(axisNames[axis]));
            }
            return names;
        },
        "The axis of length, width and thickness: a list of \"VL\", \"VS\", \"VV\".");
    result.def_property_readonly(
        "min_width", [](RunResult& r) { return floatOrNone(r.shape().minWidth); },
        "The smallest width of the van der Waals envelope over all directions, in Å: the "
        "narrowest slit the molecule passes; None when missing.");
    result.def_property_readonly(
        "min_pore", [](RunResult& r) { return floatOrNone(r.shape().minPore); },
        "The smallest diameter, over all directions, of the circle around the envelope's "
        "projection, in Å: the narrowest cylindrical pore the molecule passes end on, if it "
        "were rigid; None when missing.");
    result.def_property_readonly(
        "volume", [](RunResult& r) { return floatOrNone(r.shape().volume); },
        "The volume of the union of the van der Waals spheres, in Å^3; None when missing.");
    result.def_property_readonly(
        "surface_area", [](RunResult& r) { return floatOrNone(r.shape().surfaceArea); },
        "The area of the outer surface of the union of the van der Waals spheres, in Å^2; "
        "None when missing.");
    result.def_property_readonly(
        "shape", [](RunResult& r) { return pythonText(r.shape().shape); },
        "The shape in a word: \"rod\", \"disc\", \"sphere\", \"intermediate\" (from NPR1 "
        "and NPR2), \"atom\" for one atom, \"rod\" for two; \"\" when missing.");
    result.def_property_readonly(
        "spans", [](RunResult& r) { return triple(r.shape().spans); },
        "max - min of the selected atoms' coordinates along VL, VS, VV in Å (float64, 3).");
    result.def_property_readonly(
        "box", [](RunResult& r) { return triple(r.shape().box); },
        "The widths of the van der Waals envelope along VL, VS, VV, max(x + r) - min(x - r) over "
        "the selected atoms, in Å (float64, 3; NaN where an atom names no element).");
    result.def_property_readonly(
        "radius_of_gyration", [](RunResult& r) { return floatOrNone(r.shape().radiusOfGyration); },
        "sqrt(sum m r^2 / sum m) of the selected atoms about their centre of mass, in Å (RDKit's "
        "RadiusOfGyration); None when an atom names no element.");
    result.def_property_readonly(
        "pmi", [](RunResult& r) { return triple(r.shape().inertia); },
        "Principal moments of inertia I1 <= I2 <= I3 of the selected atoms, mass-weighted about "
        "their centre of mass, in u Å^2 (RDKit's PMI1..3; float64, 3). Not the extents: those "
        "are roots of the unweighted second moments about the unweighted centre.");
    result.def_property_readonly(
        "npr1", [](RunResult& r) { return floatOrNone(r.shape().npr1); },
        "I1 / I3 (RDKit's NPR1): 0 for a rod, 0.5 for a disc, 1 for a sphere; None when "
        "missing.");
    result.def_property_readonly(
        "npr2", [](RunResult& r) { return floatOrNone(r.shape().npr2); },
        "I2 / I3 (RDKit's NPR2): 1 for a rod, 0.5 for a disc, 1 for a sphere; None when "
        "missing.");
    result.def_property_readonly(
        "asphericity", [](RunResult& r) { return floatOrNone(r.shape().asphericity); },
        "Asphericity of the mass-weighted gyration tensor (RDKit's Asphericity): 0 for a "
        "sphere, 0.25 for a disc, 1 for a rod; None when missing.");
    result.def(
        "descriptors",
        [](RunResult& r) {
            py::dict dict;
            const auto values = descriptorValues(r.shape());
            for (size_t k = 0; k < descriptorCount; ++k) {
                // Python dicts keep insertion order, so the keys follow descriptorColumns, with
                // "shape" added last.
                dict[py::str(std::string(descriptorColumns[k].name))] = floatOrNone(values[k]);
            }
            dict["shape"] = pythonText(r.shape().shape);
            return dict;
        },
        R"(The size and shape descriptors as a dict, keyed as molframe-batch's summary columns:
length, width, thickness, min_width, min_pore (Å), volume (Å^3), NPR1, NPR2, Rg (Å), span_VL,
span_VS, span_VV, box_VL, box_VS, box_VV (Å), PMI1, PMI2, PMI3 (u Å^2), asphericity,
surface_area (Å^2): float, None for one that is missing; shape: a word ("" when missing).

>>> import molframe
>>> d = molframe.run("examples/dk-ml7-66/at.cif").descriptors()
>>> list(d)[:4], d["length"] >= d["width"] >= d["thickness"] >= d["min_width"]
(['length', 'width', 'thickness', 'min_width'], True)
)");
    result.def_property_readonly(
        "report", [](const RunResult& r) { return pythonText(r.run.engine.report.text); },
        "The at.dat text, byte for byte as molframe writes it (of up to 300 atoms).");
    result.def_property_readonly(
        "xyz", [](const RunResult& r) { return pythonText(r.run.engine.xyz.text); },
        "The mc.xyz text, byte for byte as molframe writes it (of up to 300 atoms); for a "
        "molecule grown from a crystal structure (measure(), or run() of a CIF) its comment line "
        "names the structure, molecule, formula and frame, as molframe-batch's XYZ files do.");
    result.def_property_readonly(
        "selection", [](const RunResult& r) { return pythonText(r.run.selectionText); },
        "The kesp.dat text the run read; \"\" when the atoms were chosen without one.");
    result.def_property_readonly(
        "diagnostic",
        [](const RunResult& r) {
            // The same joined text that sdText puts in the SD record's diagnostic item.
            return pythonText(joinedRemarks({r.remarks, r.run.diagnostic}));
        },
        "What is said of the molecule, as the batch's diagnostic column says it (its disorder, "
        "its occupancy-weighted formula, the moiety formula's differences), and why the "
        "selected atoms went to the engine directly where no kesp.dat can select them; \"\" "
        "when nothing is said.");
    result.def_property_readonly(
        "file", [](const RunResult& r) { return r.file; },
        "The structure file's path as given (str), None for a structure given as text.");
    result.def_property_readonly(
        "molecule",
        [](const RunResult& r) {
            // naming.molecule holds the number as text, "2" giving 2; empty means the structure
            // was run as it is.
            return r.naming.molecule.empty() ? py::object(py::none())
                                             : py::object(py::int_(std::stol(r.naming.molecule)));
        },
        "The molecule's number from 1, most atoms first, for a molecule that measure() or run() "
        "grew from a crystal structure; None for a structure run as it is.");
    result.def_property_readonly(
        "formula",
        [](RunResult& r) {
            // The returned FinishedRun is discarded, so the call matters only for what it does to
            // r before naming.formula is read.
            r.molecule();
            return pythonText(r.naming.formula);
        },
        "The formula of the atoms in Hill order, \"C58 H60 Cu2 I2 P4\" (X for a type symbol "
        "that names no element).");
    result.def_property_readonly(
        "status", [](const RunResult& r) { return r.disordered ? "disordered" : "ok"; },
        "\"ok\", or \"disordered\" for a molecule that still holds alternative positions "
        "(its numbers all the same; diagnostic names the closest pair), as the batch's rows.");
    result.def_property_readonly(
        "bonds",
        [](RunResult& r) {
            // Bonds come with atom indices from 0; each is shifted by one to an atom number, so
            // {0, 3} gives the row [1, 4].
            const std::vector<Bond> bonds = bondsOfRun(r.molecule());
            // No bonds gives a (0, 2) array; the array is made anew on each read.
            py::array_t<int32_t> array({bonds.size(), size_t(2)});
            auto cells = array.mutable_unchecked<2>();
            for (size_t k = 0; k < bonds.size(); ++k) {
                cells(k, 0) = int32_t(bonds[k].first + 1);
                cells(k, 1) = int32_t(bonds[k].second + 1);
            }
            return readOnly(array);
        },
        "The bonds molframe finds, as molframe-import grows molecules by them and molframe-draw "
        "draws them: pairs of atoms closer than the sum of their covalent radii + 0.4 Å (int32, "
        "bonds x 2, atom numbers from 1 in the order of the atom listing, first < second).");
    // Built on each read; not cached.
    result.def_property_readonly("sdf", sdText, sdfDoc);
    result.def(
        "to_sdf",
        [](RunResult& r, const py::object& path) { writeWhole(path, textBytes(sdText(r))); },
        py::arg("path"),
        "Writes the SD record (Result.sdf) to the path (a temporary file beside it, then "
        "renamed).");
    result.def("svg", svgText, svgDoc);
    // _repr_svg_ is the name IPython looks for to show an object as SVG.
    result.def("_repr_svg_", svgElement,
               "The picture as SVG text, as notebooks (IPython, Jupyter) show a Result.");
    result.def_property_readonly(
        "warnings", [](const RunResult& r) { return pythonTexts(r.run.engine.warnings); },
        "Lines on misread input, as molframe prints them after \"molframe: \".");
    result.def_property_readonly(
        "note", [](const RunResult& r) { return pythonText(r.run.engine.stopNote); },
        "The floating-point note molframe prints at the stop, or \"\".");
    result.def_property_readonly(
        "flags", [](const RunResult& r) { return pythonTexts(r.run.engine.flags); },
        "Names of the floating-point exceptions the note gives, e.g. IEEE_OVERFLOW_FLAG.");
    result.def(
        "to_xyz",
        [](const RunResult& r, const py::object& path) { writeWhole(path, r.run.engine.xyz.text); },
        py::arg("path"), toXyzDoc);
    result.def("to_ase", toAse, toAseDoc);
    // len(result) gives atomCount(), the row count of every atoms × 3 array.
    result.def("__len__", &RunResult::atomCount, "The number of atoms.");
    result.def("__repr__", [](RunResult& r) { return resultRepr(r); });

    // selection defaults to "all", which selectionRequest's first test takes; legacy_frame can
    // only be given by keyword.
    module.def("run", runStructure, py::arg("structure"), py::arg("selection") = "all",
               py::kw_only(), py::arg("legacy_frame") = false, runDoc);
}

}  // namespace molframe::python
