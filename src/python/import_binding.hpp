// molframe.import_cif and molframe.molecules: any CIF to the at.cif texts molframe reads, as
// molframe-import writes them.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include <pybind11/pybind11.h>

#include "import/molecule_import.hpp"

namespace molframe::python {

namespace py = pybind11;

/// What one import gives: the structure files with what the importer says of them, or the
/// diagnostic that ends it.
struct ImportOutcome {
    std::vector<MoleculeFile> files;  ///< the asymmetric unit alone, or the molecules
    /// As molframe-import prints them, without its name and the source: "note: ..." or
    /// "warning: ...", in its order.
    std::vector<std::string> messages;
    std::string failure;  ///< "" when the import went through
    /// Where the file's moiety formula and the molecules found differ, "; "-joined; "" else.
    std::string moietyCheck;
};

/// How an import is asked for, as molframe-import's options say it.
struct ImportRequest {
    std::string text;    ///< the CIF
    std::string source;  ///< its path, naming it in notes and diagnostics
    std::optional<std::string> block;
    bool molecules = false;  ///< --molecule: the molecules instead of the asymmetric unit
    bool keepTypeSymbols = false;
    std::size_t chosen = 0;  ///< the molecule asked for, from 1; 0 for all of them
};

/// Imports with the GIL released (a Ctrl-C stops it); the notes and warnings go out as
/// MolframeWarnings ("<source>: note: ...", "<source>: warning: ..."), as molframe-import
/// prints them; a failure raises InputError.
ImportOutcome importRequested(const ImportRequest& request);

/// The request for the CIF at the path (read here) or, with `isText`, in the text named `name`;
/// a str holding a line end is a text either way.
ImportRequest importRequest(const py::object& source, bool isText, const std::string& name,
                            const std::optional<std::string>& block, bool molecules,
                            bool keepTypeSymbols);

/// Defines molframe.import_cif and molframe.molecules.
void defineImport(pybind11::module_& module);

}  // namespace molframe::python
