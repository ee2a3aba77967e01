#include "python/selected_run.hpp"

#include <optional>

#include "import/structure_layout.hpp"
#include "python/selection_file.hpp"

namespace molframe::python {

namespace {

SelectedRun runWith(std::string_view structure, std::string selectionText) {
    SelectedRun run;
    run.selectionText = std::move(selectionText);
    run.engine = runEngine(EngineInput{structure, run.selectionText});
    return run;
}

/// The "kesp.dat" text for atom numbers or a mask, for the counts of the structure's atoms.
std::string selectionTextFor(const SelectionRequest& selection, const SelectionLayout& layout) {
    if (selection.kind == SelectionRequest::Kind::all) {
        return tools::formatSelectAllFile(size_t(layout.atomCount));
    }
    std::vector<int64_t> atoms = selection.atoms;
    if (selection.kind == SelectionRequest::Kind::mask) {
        if (selection.mask.size() != size_t(layout.atomCount)) {
            throw SelectionError("the mask has " + std::to_string(selection.mask.size()) +
                                 " entries for " + std::to_string(layout.atomCount) + " atoms");
        }
        atoms = atomsOfMask(selection.mask);
    }
    std::string problem;
    const std::optional<std::string> text = selectionFileText(atoms, layout, problem);
    if (!text) throw SelectionError(problem);
    return *text;
}

}  // namespace

SelectedRun runSelected(std::string_view structure, const SelectionRequest& selection) {
    if (selection.kind == SelectionRequest::Kind::text) return runWith(structure, selection.text);

    // Without "kesp.dat" the run stops at the selection's first read, after the atom listing
    // has counted the atoms and the flags; an earlier stop is a fault of the structure.
    SelectedRun listing;
    listing.engine = runEngine(EngineInput{structure, std::nullopt});
    const bool stoppedAtSelection = listing.engine.diagnostic.starts_with("kesp.dat");
    if (!stoppedAtSelection) return listing;
    const RunData& data = *listing.engine.data;
    const SelectionLayout layout{data.atomCount, data.selection.flagCount};
    return runWith(structure, selectionTextFor(selection, layout));
}

}  // namespace molframe::python
