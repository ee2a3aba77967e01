#include "python/import_binding.hpp"

#include <chrono>
#include <cstddef>
#include <future>
#include <optional>
#include <string>
#include <vector>

#include <pybind11/stl.h>

#include "import/molecule_import.hpp"
#include "import/structure_layout.hpp"
#include "python/python_support.hpp"
#include "structure/element_symbols.hpp"
#include "structure/import_structure.hpp"

namespace molframe::python {

namespace {

/// What one import gives: the structure files with their notes, or the diagnostic that ends it.
struct ImportOutcome {
    std::vector<tools::MoleculeFile> files;  ///< the asymmetric unit alone, or the molecules
    std::vector<std::string> notes;
    std::string failure;  ///< "" when the import went through
};

/// How an import is asked for, as molframe-import's options say it.
struct ImportRequest {
    std::string text;    ///< the CIF
    std::string source;  ///< its path, naming it in notes and diagnostics
    std::optional<std::string> block;
    bool molecules = false;  ///< --molecule: the molecules instead of the asymmetric unit
    bool keepTypeSymbols = false;
};

/// The import, without Python: the calling thread may have released the GIL. ImportStopped
/// when `stop` is requested on the way.
ImportOutcome runImport(const ImportRequest& request, const tools::ImportStop& stop) {
    ImportOutcome outcome;
    try {
        if (!request.molecules) {
            tools::ImportedStructure structure =
                tools::importStructure(request.text, request.source, request.block);
            if (!request.keepTypeSymbols) {
                if (auto note = tools::writeElementSymbols(structure)) {
                    structure.notes.push_back(*note);
                }
            }
            outcome.notes = structure.notes;
            outcome.files.push_back(
                {tools::formatStructureFile(structure), "", structure.sites.size()});
            return outcome;
        }
        tools::ImportedMolecules imported = tools::importMolecules(
            request.text, request.source, request.block, request.keepTypeSymbols, stop);
        outcome.notes = std::move(imported.notes);
        outcome.files = std::move(imported.molecules);
        if (!imported.network.empty()) {
            outcome.failure = request.source + ": " + imported.network;
        } else if (outcome.files.empty()) {
            outcome.failure = request.source + ": no site to grow a molecule from";
        }
    } catch (const tools::ImportError& error) {
        outcome.failure = error.message;
    }
    return outcome;
}

/// The import on a thread of its own, while the calling thread, the GIL released, looks for
/// signals every 50 ms: a Ctrl-C stops the import at its next look at the stop request and
/// raises KeyboardInterrupt (or what the signal's handler raises) once it has ended.
ImportOutcome importInterruptibly(const ImportRequest& request) {
    tools::ImportStop stop{false};
    std::future<ImportOutcome> done =
        std::async(std::launch::async, [&request, &stop] { return runImport(request, stop); });
    while (true) {
        std::future_status status = std::future_status::timeout;
        {
            py::gil_scoped_release release;
            status = done.wait_for(std::chrono::milliseconds(50));
        }
        if (status == std::future_status::ready) return done.get();
        if (PyErr_CheckSignals() != 0) {
            stop = true;
            {
                py::gil_scoped_release release;
                done.wait();
            }
            throw py::error_already_set();
        }
    }
}

/// Reads the file and imports it with the GIL released; the notes go out as UserWarnings
/// ("<path>: note: ..."), as molframe-import prints them; a failure raises InputError.
ImportOutcome importFile(const py::object& path, const std::optional<std::string>& block,
                         bool molecules, bool keepTypeSymbols) {
    ImportRequest request{fileBytes(path),
                          textBytes(py::module_::import("os").attr("fsdecode")(path)), block,
                          molecules, keepTypeSymbols};
    ImportOutcome outcome = importInterruptibly(request);
    const py::object warn = py::module_::import("warnings").attr("warn");
    for (const std::string& note : outcome.notes) {
        warn(pythonText(request.source + ": note: " + note), py::arg("stacklevel") = 3);
    }
    if (!outcome.failure.empty()) raiseInputError({outcome.failure, request.source, "", {}});
    return outcome;
}

/// The molecule number of import_cif's molecule argument: "largest" is 1.
size_t moleculeNumber(const py::object& molecule) {
    if (py::isinstance<py::str>(molecule) && molecule.equal(py::str("largest"))) return 1;
    const bool isNumber = py::isinstance<py::int_>(molecule) && !PyBool_Check(molecule.ptr());
    if (isNumber) {
        int overflow = 0;
        const long long number = PyLong_AsLongLongAndOverflow(molecule.ptr(), &overflow);
        if (overflow > 0) {
            throw py::value_error("no molecule " + std::string(py::str(molecule)) +
                                  ": a structure has far fewer");
        }
        if (number == -1 && PyErr_Occurred() != nullptr) throw py::error_already_set();
        if (overflow == 0 && number >= 1) return static_cast<size_t>(number);
    }
    const std::string hint = py::isinstance<py::str>(molecule) && molecule.equal(py::str("all"))
                                 ? ": molecules() gives them all"
                                 : "";
    throw py::value_error("molecule takes \"largest\" or a molecule number from 1, not " +
                          std::string(py::repr(molecule)) + hint);
}

py::str importCif(const py::object& path, const std::optional<std::string>& block,
                  const py::object& molecule, bool keepTypeSymbols) {
    // 0: the asymmetric unit, the one file of a plain import.
    const size_t number = molecule.is_none() ? 0 : moleculeNumber(molecule);
    const ImportOutcome outcome = importFile(path, block, number != 0, keepTypeSymbols);
    if (number > outcome.files.size()) {
        const std::string source = textBytes(py::module_::import("os").attr("fsdecode")(path));
        raiseInputError({source + ": no molecule " + std::to_string(number) +
                             ": the structure has " + std::to_string(outcome.files.size()),
                         source,
                         "",
                         {}});
    }
    return pythonText(outcome.files[number == 0 ? 0 : number - 1].structureFile);
}

py::list molecules(const py::object& path, const std::optional<std::string>& block,
                   bool keepTypeSymbols) {
    const ImportOutcome outcome = importFile(path, block, true, keepTypeSymbols);
    py::list list;
    for (const tools::MoleculeFile& file : outcome.files) {
        list.append(py::make_tuple(pythonText(file.structureFile), pythonText(file.formula)));
    }
    return list;
}

constexpr const char* importDoc =
    R"(Reads any CIF and returns the at.cif text molframe reads, as molframe-import writes it.

path: the CIF (str or os.PathLike). block: the data block's name (letter case ignored); by
default the first block with a cell and fractional coordinates. molecule: None for the
asymmetric unit as the file gives it; "largest" or a number from 1 (most atoms first) for that
whole molecule, grown by symmetry (molecules() gives them all). keep_type_symbols: type symbols
as the file writes them; by default one with a charge or suffix ("Na1+", "O2-") is written as
its element. What the importer supplied, changed or left out comes as a UserWarning
("<path>: note: ..."). Raises InputError with molframe-import's diagnostic (a CIF syntax error
with its line, no such block, no suitable block, a missing cell length; for a molecule: an
extended network, no such molecule) and OSError when the file cannot be read.

>>> import molframe
>>> text = molframe.import_cif("tests/data/corpus/cod-1100772.cif")
>>> text.splitlines()[1]
'_cell_length_a     22.2714(16)'
>>> len(molframe.run(text))
27
>>> len(molframe.run(molframe.import_cif("tests/data/corpus/cod-1000004.cif", molecule="largest")))
126
)";

constexpr const char* moleculesDoc =
    R"(The whole molecules of a CIF's crystal structure, as (at.cif text, formula) pairs.

Each distinct molecule once, most atoms first, grown from the asymmetric unit by the space
group's operations and lattice translations as molframe-import --molecule does; the formula in
Hill order ("C23 H21 N O"). block and keep_type_symbols as for import_cif; notes come as
UserWarnings. Raises InputError for an extended network (a framework, a chain, a layer: no
discrete molecule) or a structure with no site to grow from, as molframe-import does.

>>> import molframe
>>> [formula for text, formula in molframe.molecules("tests/data/corpus/cod-1000004.cif")]
['C58 H60 Cu2 I2 P4']
)";

}  // namespace

void defineImport(py::module_& module) {
    module.def("import_cif", importCif, py::arg("path"), py::arg("block") = py::none(),
               py::arg("molecule") = py::none(), py::arg("keep_type_symbols") = false, importDoc);
    module.def("molecules", molecules, py::arg("path"), py::arg("block") = py::none(),
               py::arg("keep_type_symbols") = false, moleculesDoc);
}

}  // namespace molframe::python
