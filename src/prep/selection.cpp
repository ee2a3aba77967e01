/*
 * Fills the selection of the moment tensor's atoms from "kesp.dat" and echoes it to the report.
 * readSelection always reads the flag records first and reads the range record only when those
 * flags sum to zero, so the mode is chosen by the file's content. chooseAtoms sets the same flags
 * and flagSum without reading the control file. Both need flagCount and atomCount already set and
 * selectFlag sized for atomCount rows, as listAtoms leaves them.
 */
#include "prep/selection.hpp"

#include <algorithm>
#include <span>
#include <vector>

namespace molframe {

namespace {

void readFlags(RunData& run, RecordFile& control) {
    const int32_t flagCount = run.selection.flagCount;
    control.read(Exits::none, "(80I1)",
                 std::span<int32_t>(run.atoms.selectFlag.data(), size_t(flagCount)));
    int32_t flagSum = 0;
    // The digits are added, not counted: flags 2, 0, 1 give flagSum 3, and only zero against
    // non-zero decides the mode.
    for (int32_t i = 0; i < flagCount; ++i) flagSum += run.atoms.selectFlag[i];
    run.selection.flagSum = flagSum;
    // Flags past flagCount (the last type group) are cleared so that a later pass over every atom
    // finds no earlier values.
    for (int32_t i = flagCount; i < run.atomCount; ++i) run.atoms.selectFlag[i] = 0;
}

void readRange(SelectionSpec& selection, RecordFile& control) {
    // A slash in the record leaves a bound unread: it stays 0.
    selection.rangeFirst = 0;
    selection.rangeLast = 0;
    control.readList(Exits::none, selection.rangeFirst, selection.rangeLast);
    // One count n followed by 0 selects atoms 1 to n.
    if (selection.rangeLast == 0) {
        selection.rangeLast = selection.rangeFirst;
        selection.rangeFirst = 1;
    }
}

/// groupCount, the group sizes and atomCount: the head of the echo in both modes.
std::vector<WriteItem> groupTallyItems(const RunData& run) {
    std::vector<WriteItem> items;
    items.push_back(run.groups.groupCount);
    for (int32_t g = 0; g < run.groups.groupCount; ++g) items.push_back(run.groups.groupSize[g]);
    items.push_back(run.atomCount);
    return items;
}

void echoRange(const RunData& run, RecordFile& report) {
    std::vector<WriteItem> items = groupTallyItems(run);
    items.push_back(run.selection.rangeFirst);
    items.push_back(run.selection.rangeLast);
    report.writeItems("(/,10I5)", items);
}

void echoFlags(const RunData& run, RecordFile& report) {
    report.writeItems("(/,10I5)", groupTallyItems(run));
    const int32_t flagged =
        run.selection.everyAtomFlagged ? run.atomCount : run.selection.flagCount;
    // With everyAtomFlagged, as chooseAtoms sets, every atom's flag is echoed, the last group's
    // included.
    const auto flags = std::span<const int32_t>(run.atoms.selectFlag.data(), size_t(flagged));
    const std::vector<WriteItem> digits(flags.begin(), flags.end());
    report.writeItems("(80I1)", digits);
}

}  // namespace

void readSelection(RunData& run, RecordFile& control, RecordFile& report) {
    readFlags(run, control);
    if (run.selection.flagSum != 0) {
        echoFlags(run, report);
        return;
    }
    readRange(run.selection, control);
    echoRange(run, report);
}

void chooseAtoms(RunData& run, std::span<const int32_t> chosen, RecordFile& report) {
    // Every flag is cleared first, so a chosen atom listed twice is flagged once and flagSum
    // counts distinct atoms.
    std::fill_n(run.atoms.selectFlag.begin(), run.atomCount, 0);
    for (const int32_t atom : chosen) {
        if (atom >= 1 && atom <= run.atomCount) run.atoms.selectFlag[atom - 1] = 1;
    }
    int32_t flagSum = 0;
    for (int32_t i = 0; i < run.atomCount; ++i) flagSum += run.atoms.selectFlag[i];
    run.selection.flagSum = flagSum;
    run.selection.everyAtomFlagged = true;
    echoFlags(run, report);
}

}  // namespace molframe
