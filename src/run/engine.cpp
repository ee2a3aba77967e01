#include "run/engine.hpp"

#include "record/failure.hpp"
#include "record/records.hpp"
#include "record/stop.hpp"
#include "run/run.hpp"

namespace molframe {

namespace {

// A report takes about two bytes, an XYZ file one, for each byte of the structure file's atom
// rows; room made ahead is only address space until it is written.
std::size_t reportRoom(std::size_t structureBytes) {
    return 2 * structureBytes + 4096;
}
std::size_t xyzRoom(std::size_t structureBytes) {
    return structureBytes + 1024;
}

}  // namespace

EngineResult runEngine(const EngineInput& input) {
    const ExceptionFlags caller = raisedFlags();
    restoreFlags(ExceptionFlags{});

    EngineResult result;
    // molframe's own tables are its fixed ones; without a limit they start empty and grow to
    // the rows read.
    result.data = input.siteLimit ? std::make_unique<RunData>() : std::make_unique<RunData>(0);
    RecordFile structure("at.cif", input.structure);
    RecordFile report("at.dat");
    RecordFile selection("kesp.dat", input.selection.value_or(std::string_view()));
    if (!input.selection) selection.setUnopened(input.selectionMissing);
    RecordFile xyz("mc.xyz");
    report.reserveText(reportRoom(input.structure.size()));
    xyz.reserveText(xyzRoom(input.structure.size()));
    try {
        runPhases(RunRecordFiles{structure, report, selection, xyz}, *result.data,
                  RunChoices{input.siteLimit, input.chosenAtoms, input.rightHanded});
        const ExceptionFlags raised = raisedFlags();
        result.stopNote = floatingPointNote(raised);
        result.flags = flagNames(raised);
    } catch (const Error& failure) {
        result.status = failureStatus;
        result.diagnostic = failure.message();
    }
    restoreFlags(caller);

    result.report = EngineOutput{report.takeText(), report.written()};
    result.xyz = EngineOutput{xyz.takeText(), xyz.written()};
    result.warnings = std::move(result.data->warnings);
    result.data->warnings.clear();
    return result;
}

}  // namespace molframe
