// One run of the engine on a structure text with a selection given as the module takes it.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "run/engine.hpp"
#include "system/error.hpp"

namespace molframe::python {

/// The selection as run() receives it, before it becomes a "kesp.dat" text.
struct SelectionRequest {
    enum class Kind { all, text, atoms, mask };
    Kind kind = Kind::all;
    std::string text;            ///< Kind::text: the "kesp.dat" text as given
    std::vector<int64_t> atoms;  ///< Kind::atoms: atom numbers from 1
    std::vector<bool> mask;      ///< Kind::mask: one entry per atom
};

/// A run and the "kesp.dat" text it read, or the atoms it chose where no such text can say it.
struct SelectedRun {
    EngineResult engine;
    std::string selectionText;  ///< "" when the structure failed before the selection was made
    std::vector<int32_t> chosenAtoms;  ///< the atoms flagged directly, "kesp.dat" not read
    std::string diagnostic;            ///< why the atoms were chosen directly, else ""
};

/// A selection that does not fit the structure's atoms. The file is the "kesp.dat" it would
/// become; the message is the cause alone, as the module raises it for its argument.
struct SelectionError : Error {
    explicit SelectionError(const std::string& cause)
        : Error("kesp.dat", std::nullopt, cause, cause) {}
};

/// Runs the engine on the structure with the requested selection. "all" and atom numbers or a
/// mask need the structure's atom count and groups first: a run without "kesp.dat" reads the
/// structure up to the selection and gives them; if that run fails on the structure, its
/// result comes back as it is. "all" gives the file molframe-import --kesp all writes. Atoms
/// that no "kesp.dat" can select (some, not all, of a range that reaches the last type group)
/// are chosen directly, with a diagnostic that says so. Throws SelectionError for atom numbers
/// or a mask that do not fit. With `rightHanded`, a left-handed set of axes gets VV reversed
/// (molframe --right-handed).
SelectedRun runSelected(std::string_view structure, const SelectionRequest& selection,
                        bool rightHanded);

}  // namespace molframe::python
