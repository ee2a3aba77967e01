/*
 * Turns a SelectionRequest into engine runs. A text selection runs once. Every other kind first
 * runs the structure without a selection, and only a stop whose diagnostic starts with "kesp.dat"
 * yields the atom and flag counts for the SelectionLayout. After that, "all" runs with a
 * select-all file. Atoms or a mask run with a built selection text or, where no text can express
 * them, with the atoms passed directly.
 */
#include "python/selected_run.hpp"

#include <algorithm>
#include <optional>

#include "import/structure_layout.hpp"
#include "python/selection_file.hpp"

namespace molframe::python {

namespace {

SelectedRun runWith(std::string_view structure, std::string selectionText, bool rightHanded) {
    SelectedRun run;
    run.selectionText = std::move(selectionText);
    EngineInput input{structure, run.selectionText};
    input.rightHanded = rightHanded;
    run.engine = runEngine(input);
    return run;
}

/// The atom numbers of a request for atoms or a mask; SelectionError when they do not fit.
std::vector<int64_t> requestedAtoms(const SelectionRequest& selection,
                                    const SelectionLayout& layout) {
    // A mask needs exactly one entry per atom: three entries for four atoms raise "the mask has 3
    // entries for 4 atoms".
    if (selection.kind == SelectionRequest::Kind::mask &&
        selection.mask.size() != size_t(layout.atomCount)) {
        throw SelectionError("the mask has " + std::to_string(selection.mask.size()) +
                             " entries for " + std::to_string(layout.atomCount) + " atoms");
    }
    std::vector<int64_t> atoms = selection.kind == SelectionRequest::Kind::mask
                                     ? atomsOfMask(selection.mask)
                                     : selection.atoms;
    std::string problem;
    if (!atomsWithin(atoms, layout, problem)) throw SelectionError(problem);
    return atoms;
}

/// The run with the atoms flagged directly, and the diagnostic that says why.
SelectedRun runChosen(std::string_view structure, const std::vector<int64_t>& atoms,
                      const std::string& whyNoFile, bool rightHanded) {
    SelectedRun run;
    // Sorting and dropping repeats makes the diagnostic count distinct atoms: {5, 3, 5} becomes
    // {3, 5}, reported as 2.
    run.chosenAtoms.assign(atoms.begin(), atoms.end());
    std::sort(run.chosenAtoms.begin(), run.chosenAtoms.end());
    run.chosenAtoms.erase(std::unique(run.chosenAtoms.begin(), run.chosenAtoms.end()),
                          run.chosenAtoms.end());
    run.diagnostic = "kesp.dat: " + whyNoFile + "; the run took the " +
                     std::to_string(run.chosenAtoms.size()) +
                     " selected atoms directly, without kesp.dat";
    EngineInput input{structure, std::nullopt};
    // The span views run.chosenAtoms, which were narrowed to int32_t on assign; requestedAtoms has
    // already kept every number within the atom count.
    input.chosenAtoms = std::span<const int32_t>(run.chosenAtoms);
    input.rightHanded = rightHanded;
    run.engine = runEngine(input);
    return run;
}

}  // namespace

SelectedRun runSelected(std::string_view structure, const SelectionRequest& selection,
                        bool rightHanded) {
    if (selection.kind == SelectionRequest::Kind::text) {
        return runWith(structure, selection.text, rightHanded);
    }

    // Without "kesp.dat" the run stops at the selection's first read, after the atom listing
    // has counted the atoms and the flags; an earlier stop is a fault of the structure.
    SelectedRun listing;
    listing.engine = runEngine(EngineInput{structure, std::nullopt});
    // Any diagnostic that does not start with "kesp.dat" means the listing run did not stop at the
    // selection, and that result goes back unchanged.
    const bool stoppedAtSelection = listing.engine.diagnostic.starts_with("kesp.dat");
    if (!stoppedAtSelection) return listing;
    const RunData& data = *listing.engine.data;
    const SelectionLayout layout{data.atomCount, data.selection.flagCount};
    if (selection.kind == SelectionRequest::Kind::all) {
        return runWith(structure, formatSelectAllFile(size_t(layout.atomCount)), rightHanded);
    }
    const std::vector<int64_t> atoms = requestedAtoms(selection, layout);
    std::string whyNoFile;
    std::optional<std::string> text = selectionFileText(atoms, layout, whyNoFile);
    // The numbers were already checked against the atom count, so no text here means a scattered
    // set that reaches the last type group; whyNoFile names the atom for the diagnostic.
    if (!text) return runChosen(structure, atoms, whyNoFile, rightHanded);
    return runWith(structure, std::move(*text), rightHanded);
}

}  // namespace molframe::python
