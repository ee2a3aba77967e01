/*
 * Exposes import_cif, import_cif_text, molecules and molecules_text, which turn a CIF, given by
 * path or as text, into the at.cif texts molframe reads. Each entry point builds an ImportRequest
 * with importRequest, which reads the file's bytes before any import starts, and hands it to
 * importRequested. importRequested runs the import on a worker thread through importInterruptibly
 * while the calling thread watches for signals, then sends the importer's messages out as
 * MolframeWarnings and raises InputError on a failure. importedStructure then picks one file from
 * the outcome, and moleculeList returns every molecule with its formula.
 */
#include "python/import_binding.hpp"

#include <chrono>
#include <cstddef>
#include <future>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include <pybind11/stl.h>

#include "import/asymmetric_unit.hpp"
#include "import/molecule_import.hpp"
#include "import/structure_layout.hpp"
#include "python/python_support.hpp"
#include "structure/import_structure.hpp"

namespace molframe::python {

namespace {

/// The import, without Python: the calling thread may have released the GIL. ImportStopped
/// when `stop` is requested on the way.
ImportOutcome runImport(const ImportRequest& request, const ImportStop& stop) {
    // The outcome is filled step by step; an importer Error ends it with only `failure` set after
    // that point, so callers must check `failure` before reading `files`.
    ImportOutcome outcome;
    try {
        // Without the molecules option the single structure file is the asymmetric unit, and its
        // notes and content-check difference become "note: " messages in the importer's order.
        if (!request.molecules) {
            ImportedAsymmetricUnit unit = importAsymmetricUnit(
                request.text, request.source, request.block, request.keepTypeSymbols);
            for (const std::string& note : unit.notes) outcome.messages.push_back("note: " + note);
            if (!unit.contentCheck.difference.empty()) {
                outcome.messages.push_back("note: " + unit.contentCheck.difference);
            }
            // Only the structure file and the atoms value are filled here; the other text fields
            // stay empty, so a plain import has no formula.
            outcome.files.push_back({std::move(unit.structureFile), "", unit.atoms, "", ""});
            return outcome;
        }
        // `stop` goes down to the molecule import so a Ctrl-C seen by importInterruptibly can end
        // it before it finishes.
        ImportedMolecules imported = importMolecules(request.text, request.source, request.block,
                                                     request.keepTypeSymbols, stop);
        outcome.messages = moleculeImportMessages(imported, request.chosen);
        outcome.moietyCheck = joinedRemarks(imported.moietyCheck);
        outcome.files = std::move(imported.molecules);
        // An empty result is a failure with one of two texts: with networks, each network's
        // description is listed, e.g. "x.cif: <network>; no discrete molecule"; with none, the
        // structure had no site to start from.
        if (outcome.files.empty() && !imported.networks.empty()) {
            outcome.failure = request.source + ":";
            for (const Network& network : imported.networks) {
                outcome.failure += " " + network.description + ";";
            }
            outcome.failure += " no discrete molecule";
        } else if (outcome.files.empty()) {
            outcome.failure = request.source + ": no site to grow a molecule from";
        }
    } catch (const Error& error) {
        // Only the importer's Error is turned into a failure text; any other exception leaves this
        // function and is rethrown by future.get() in importInterruptibly.
        outcome.failure = error.message();
    }
    return outcome;
}

/// The import on a thread of its own, while the calling thread, the GIL released, looks for
/// signals every 50 ms: a Ctrl-C stops the import at its next look at the stop request and
/// raises KeyboardInterrupt (or what the signal's handler raises) once it has ended.
ImportOutcome importInterruptibly(const ImportRequest& request) {
    // Shared with the worker thread, which reads it; it is set only when a signal arrives.
    ImportStop stop{false};
    // The lambda holds references to `request` and `stop`; every way out of this function waits
    // for the worker to end first, so both stay alive while it runs.
    std::future<ImportOutcome> done =
        std::async(std::launch::async, [&request, &stop] { return runImport(request, stop); });
    while (true) {
        std::future_status status = std::future_status::timeout;
        {
            // The GIL is released only for the wait: PyErr_CheckSignals below needs it held, and
            // the worker never touches Python.
            py::gil_scoped_release release;
            status = done.wait_for(std::chrono::milliseconds(50));
        }
        // get() returns the outcome or rethrows whatever the worker threw.
        if (status == std::future_status::ready) return done.get();
        // A nonzero result means a signal handler raised and the Python error is already set; the
        // worker is told to stop and awaited, then that pending error, KeyboardInterrupt for
        // Ctrl-C, is raised.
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

/// The molecule number of import_cif's molecule argument: "largest" is 1.
size_t moleculeNumber(const py::object& molecule) {
    // "largest" maps to 1 because the molecules come ordered by most atoms first.
    if (py::isinstance<py::str>(molecule) && molecule.equal(py::str("largest"))) return 1;
    // A bool is an int in Python, so it is excluded here; without this True would select molecule
    // 1.
    const bool isNumber = py::isinstance<py::int_>(molecule) && !PyBool_Check(molecule.ptr());
    if (isNumber) {
        int overflow = 0;
        // A positive overflow is a number past long long, far beyond any molecule count; a
        // negative overflow falls through to the general error.
        const long long number = PyLong_AsLongLongAndOverflow(molecule.ptr(), &overflow);
        if (overflow > 0) {
            throw py::value_error("no molecule " + std::string(py::str(molecule)) +
                                  ": a structure has far fewer");
        }
        // -1 with an error set means the conversion itself failed, so that Python error is raised
        // as is.
        if (number == -1 && PyErr_Occurred() != nullptr) throw py::error_already_set();
        // Zero and negative numbers fall through: molecule=0 raises "molecule takes \"largest\" or
        // a molecule number from 1, not 0".
        if (overflow == 0 && number >= 1) return static_cast<size_t>(number);
    }
    // "all" is answered with a pointer to molecules(), since one call here yields a single text.
    const std::string hint = py::isinstance<py::str>(molecule) && molecule.equal(py::str("all"))
                                 ? ": molecules() gives them all"
                                 : "";
    throw py::value_error("molecule takes \"largest\" or a molecule number from 1, not " +
                          std::string(py::repr(molecule)) + hint);
}

/// The at.cif text of the asymmetric unit or of one molecule of the requested import.
py::str importedStructure(ImportRequest request, const py::object& molecule) {
    // 0: the asymmetric unit, the one file of a plain import.
    const size_t number = molecule.is_none() ? 0 : moleculeNumber(molecule);
    // The molecules option is on only when a number was given; `chosen` passes that number to the
    // importer.
    request.molecules = number != 0;
    request.chosen = number;
    const ImportOutcome outcome = importRequested(request);
    // A number past the molecule count raises InputError: asking for molecule 3 of two gives
    // "x.cif: no molecule 3: the structure has 2". Number 0 always passes, since a plain import
    // yields exactly one file.
    if (number > outcome.files.size()) {
        const std::string& source = request.source;
        raiseInputError({source + ": no molecule " + std::to_string(number) +
                             ": the structure has " + std::to_string(outcome.files.size()),
                         source,
                         "",
                         {}});
    }
    // Number 0 reads index 0, the asymmetric unit; molecule N reads index N-1.
    return pythonText(outcome.files[number == 0 ? 0 : number - 1].structureFile);
}

py::str importCif(const py::object& path, const std::optional<std::string>& block,
                  const py::object& molecule, bool keepTypeSymbols) {
    // Even with isText false, importRequest takes a str holding a line end as the CIF's text.
    return importedStructure(importRequest(path, false, "", block, false, keepTypeSymbols),
                             molecule);
}

py::str importCifText(const py::object& text, const std::optional<std::string>& block,
                      const py::object& molecule, bool keepTypeSymbols, const std::string& name) {
    // With isText true the argument must be a str, and `name` stands in for the path in notes and
    // diagnostics.
    return importedStructure(importRequest(text, true, name, block, false, keepTypeSymbols),
                             molecule);
}

/// The (at.cif text, formula) pairs of the requested import's molecules.
py::list moleculeList(const ImportRequest& request) {
    // `chosen` stays 0 here, so the importer is asked for every molecule.
    const ImportOutcome outcome = importRequested(request);
    py::list list;
    for (const MoleculeFile& file : outcome.files) {
        list.append(py::make_tuple(pythonText(file.structureFile), pythonText(file.formula)));
    }
    return list;
}

py::list molecules(const py::object& path, const std::optional<std::string>& block,
                   bool keepTypeSymbols) {
    return moleculeList(importRequest(path, false, "", block, true, keepTypeSymbols));
}

py::list moleculesText(const py::object& text, const std::optional<std::string>& block,
                       bool keepTypeSymbols, const std::string& name) {
    return moleculeList(importRequest(text, true, name, block, true, keepTypeSymbols));
}

constexpr const char* importDoc =
    R"(Reads any CIF and returns the at.cif text molframe reads, as molframe-import writes it.

path: the CIF's path (str or os.PathLike), or its text (a str holding a line end). block: the data block's name (letter case ignored); by
default the first block with a cell and fractional coordinates. molecule: None for the
asymmetric unit as the file gives it; "largest" or a number from 1 (most atoms first) for that
whole molecule, grown by symmetry (molecules() gives them all). keep_type_symbols: type symbols
as the file writes them; by default one with a charge or suffix ("Na1+", "O2-") is written as
its element. What the importer supplied, changed or left out comes as a MolframeWarning
("<path>: note: ..."). import_cif_text() takes the CIF's text instead of its path. Raises InputError with molframe-import's diagnostic (a CIF syntax error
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
MolframeWarnings, among them the networks beside the molecules, the differences from the
file's moiety formula, and a warning ("<path>: warning: molecule N: disordered: ...") for a
molecule that still holds alternative positions (the batch's status "disordered").
molecules_text() takes the CIF's text instead of its path. Raises InputError when the structure holds only extended networks (a
framework, a chain, a layer: no discrete molecule) or has no site to grow from, as
molframe-import does.

>>> import molframe
>>> [formula for text, formula in molframe.molecules("tests/data/corpus/cod-1000004.cif")]
['C58 H60 Cu2 I2 P4']
)";

constexpr const char* importTextDoc =
    R"(import_cif() for a CIF given as text: the at.cif text molframe reads.

text: the CIF (str). name: what notes and diagnostics call it (default "<text>"). block,
molecule and keep_type_symbols as for import_cif.

>>> import molframe, pathlib
>>> cif = pathlib.Path("tests/data/corpus/cod-1100772.cif").read_text()
>>> molframe.import_cif_text(cif) == molframe.import_cif("tests/data/corpus/cod-1100772.cif")
True
>>> try:
...     molframe.import_cif_text("data_x\n_cell_length_a 1\n", name="x.cif")
... except molframe.InputError as error:
...     print(error.file)
x.cif
)";

constexpr const char* moleculesTextDoc =
    R"(molecules() for a CIF given as text: (at.cif text, formula) pairs.

text: the CIF (str). name: what notes and diagnostics call it (default "<text>").

>>> import molframe, pathlib
>>> cif = pathlib.Path("tests/data/corpus/cod-1000004.cif").read_text()
>>> [formula for text, formula in molframe.molecules_text(cif)]
['C58 H60 Cu2 I2 P4']
)";

}  // namespace

// Every message is prefixed with the source, e.g. "x.cif: note: ...", and all are warned before
// any failure is raised, so the notes still reach the caller when the import fails.
ImportOutcome importRequested(const ImportRequest& request) {
    ImportOutcome outcome = importInterruptibly(request);
    std::vector<std::string> notes;
    for (const std::string& message : outcome.messages)
        notes.push_back(request.source + ": " + message);
    warnAll(notes, 1);
    // The source is passed as the known file so raiseInputError can split it off the diagnostic's
    // start.
    if (!outcome.failure.empty()) raiseInputError({outcome.failure, request.source, "", {}});
    return outcome;
}

ImportRequest importRequest(const py::object& source, bool isText, const std::string& name,
                            const std::optional<std::string>& block, bool molecules,
                            bool keepTypeSymbols) {
    if (isText) {
        // Only a str is accepted as text; anything else is a TypeError naming its type.
        if (!py::isinstance<py::str>(source)) {
            throw py::type_error("text must be a str, not " +
                                 std::string(py::str(py::type::of(source).attr("__name__"))));
        }
        // `chosen` starts at 0; the callers that want one molecule set it afterwards.
        return {textBytes(source), name, block, molecules, keepTypeSymbols, 0};
    }
    // A str holding a line end is the CIF itself, as run() takes its structure.
    if (isTextArgument(source))
        return importRequest(source, true, "<text>", block, molecules, keepTypeSymbols);
    // The file is read here, with the GIL released during the read, and its path, decoded by
    // os.fsdecode and encoded as UTF-8, becomes the source that names it.
    return {fileBytes(source), pathBytes(source), block, molecules, keepTypeSymbols, 0};
}

// Path and text variants share the same defaults: no block, no molecule (the asymmetric unit),
// type symbols rewritten to their elements.
void defineImport(py::module_& module) {
    module.def("import_cif", importCif, py::arg("path"), py::arg("block") = py::none(),
               py::arg("molecule") = py::none(), py::arg("keep_type_symbols") = false, importDoc);
    module.def("import_cif_text", importCifText, py::arg("text"), py::arg("block") = py::none(),
               py::arg("molecule") = py::none(), py::arg("keep_type_symbols") = false,
               py::arg("name") = "<text>", importTextDoc);
    module.def("molecules_text", moleculesText, py::arg("text"), py::arg("block") = py::none(),
               py::arg("keep_type_symbols") = false, py::arg("name") = "<text>", moleculesTextDoc);
    module.def("molecules", molecules, py::arg("path"), py::arg("block") = py::none(),
               py::arg("keep_type_symbols") = false, moleculesDoc);
}

}  // namespace molframe::python
