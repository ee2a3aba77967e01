#include "run/folder_run.hpp"

#include <csignal>
#include <cstdio>
#include <new>
#include <optional>
#include <string>

#include "record/failure.hpp"
#include "run/engine.hpp"
#include "run/folder_files.hpp"

namespace molframe {

namespace {

void printLine(const std::string& line) {
    std::fprintf(stderr, "molframe: %s\n", line.c_str());
}

/// Writes every output that got a record and renames it into place; after a write error
/// nothing is renamed. Returns the diagnostic of the first failure.
std::optional<std::string> placeOutputs(PendingOutput& report, PendingOutput& xyz,
                                        const EngineResult& result) {
    struct Output {
        PendingOutput& file;
        const EngineOutput& content;
    };
    const Output outputs[] = {{report, result.report}, {xyz, result.xyz}};
    for (const Output& output : outputs) {
        if (!output.content.written) continue;
        if (auto reason = output.file.write(output.content.text)) {
            return output.file.name() + ": cannot write: " + *reason;
        }
    }
    for (const Output& output : outputs) {
        if (!output.content.written) continue;
        if (auto reason = output.file.commit()) {
            return output.file.name() + ": cannot write: " + *reason;
        }
    }
    return std::nullopt;
}

int runOnFiles() {
    const InputText structure = readInputFile("at.cif");
    if (!structure.text) endRun("at.cif: cannot open: " + structure.missingReason);
    PendingOutput report("at.dat");
    const InputText selection = readInputFile("kesp.dat");
    PendingOutput xyz("mc.xyz");

    EngineInput input;
    input.structure = *structure.text;
    if (selection.text) input.selection = *selection.text;
    input.selectionMissing = selection.missingReason;
    const EngineResult result = runEngine(input);

    std::fflush(stdout);
    for (const std::string& warning : result.warnings) printLine(warning);
    if (auto failure = placeOutputs(report, xyz, result)) {
        printLine(*failure);
        return failureStatus;
    }
    if (result.status != 0) {
        printLine(result.diagnostic);
        return result.status;
    }
    if (!result.stopNote.empty()) std::fprintf(stderr, "%s\n", result.stopNote.c_str());
    return 0;
}

}  // namespace

int runInFolder() {
    // A file-size limit then shows as a write error with its reason, not as a killed run.
    std::signal(SIGXFSZ, SIG_IGN);
    try {
        return runOnFiles();
    } catch (const RunFailure& failure) {
        std::fflush(stdout);
        printLine(failure.message);
        return failureStatus;
    } catch (const std::bad_alloc&) {
        std::fflush(stdout);
        printLine("out of memory");
        return failureStatus;
    }
}

}  // namespace molframe
