#include "run/folder_run.hpp"

#include <csignal>
#include <cstdio>
#include <new>
#include <optional>
#include <string>

#include "record/failure.hpp"
#include "run/engine.hpp"
#include "run/folder_files.hpp"
#include "run/resident_heap.hpp"

namespace molframe {

namespace {

/// SIGINT, SIGTERM and SIGHUP wait while the outputs are on their way, so that a stopped run
/// leaves either the old outputs or the new ones, never one of each and no temporary file. A
/// signal that came during the run stops it once the temporary files are removed, by the
/// signal's own action, when this hold ends.
class StopSignalsHeld {
  public:
    StopSignalsHeld() {
        sigset_t held;
        sigemptyset(&held);
        for (int signal : stopSignals) sigaddset(&held, signal);
        sigprocmask(SIG_BLOCK, &held, &before_);
    }
    ~StopSignalsHeld() { sigprocmask(SIG_SETMASK, &before_, nullptr); }
    StopSignalsHeld(const StopSignalsHeld&) = delete;
    StopSignalsHeld& operator=(const StopSignalsHeld&) = delete;

    /// True when a stop signal came (and was not blocked before the run).
    bool stopped() const {
        sigset_t pending;
        sigpending(&pending);
        for (int signal : stopSignals) {
            if (sigismember(&pending, signal) == 1 && sigismember(&before_, signal) == 0) {
                return true;
            }
        }
        return false;
    }

  private:
    static constexpr int stopSignals[] = {SIGINT, SIGTERM, SIGHUP};
    sigset_t before_{};
};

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
    const StopSignalsHeld held;  // outlives the outputs: they are gone before a signal acts
    const InputText structure = readInputFile("at.cif");
    if (!structure.text) endRun("at.cif: cannot open: " + structure.missingReason);
    makeHeapResident(runHeapBytes(structure.text->size()));
    PendingOutput report("at.dat");
    const InputText selection = readInputFile("kesp.dat");
    PendingOutput xyz("mc.xyz");

    EngineInput input;
    input.structure = *structure.text;
    if (selection.text) input.selection = *selection.text;
    input.selectionMissing = selection.missingReason;
    const EngineResult result = runEngine(input);

    std::fflush(stdout);
    if (held.stopped()) return failureStatus;  // the signal acts once the outputs are removed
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
