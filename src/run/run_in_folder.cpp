#include "run/run_in_folder.hpp"

#include <cerrno>
#include <cstdio>
#include <new>
#include <optional>
#include <string>

#include "record/failure.hpp"
#include "run/engine.hpp"
#include "system/folder_lock.hpp"
#include "system/input_file.hpp"
#include "system/output_file.hpp"
#include "system/stop_signals.hpp"

namespace molframe {

namespace {

void printLine(const std::string& line) {
    std::fprintf(stderr, "molframe: %s\n", line.c_str());
}

/// The text of an input of the run: nothing when it does not exist, with the system's reason.
/// Ends the run with "<name>: cannot open: <reason>" when it exists but cannot be opened,
/// "<name>: not a regular file" for a folder, a FIFO, a device or a link to one, and
/// "<name>: cannot read: <reason>".
std::optional<std::string> readRunInput(const std::string& name, std::string& missingReason) {
    FileProblem problem;
    InputStage stage{};
    std::optional<std::string> text = readInputFile(name, problem, stage);
    if (text) return text;
    if (problem.notRegular) endRun(name, "not a regular file");
    if (stage == InputStage::read) endRun(name, "cannot read: " + problem.cause());
    if (problem.error != ENOENT) endRun(name, "cannot open: " + problem.cause());
    missingReason = problem.cause();
    return std::nullopt;
}

/// An output of the run, opened in its turn: ends the run with "<name>: cannot open: <reason>"
/// (a folder in its place, a file that may not be written, a folder that may not be written)
/// or "<name>: not a regular file" (a FIFO, a device, or a link to one).
void openRunOutput(const PendingFile& output) {
    const FileProblem& problem = output.problem();
    if (!problem) return;
    const std::string name = output.target().string();
    if (problem.notRegular) endRun(name, "not a regular file");
    endRun(name, "cannot open: " + problem.cause());
}

/// Writes every output that got a record and renames it into place; after a write error
/// nothing is renamed. Returns the diagnostic of the first failure.
std::optional<std::string> placeOutputs(PendingFile& report, PendingFile& xyz,
                                        const EngineResult& result) {
    struct Output {
        PendingFile& file;
        const EngineOutput& content;
    };
    const Output outputs[] = {{report, result.report}, {xyz, result.xyz}};
    const auto cannotWrite = [](const PendingFile& file, const FileProblem& problem) {
        return file.target().string() + ": cannot write: " + problem.cause();
    };
    for (const Output& output : outputs) {
        if (!output.content.written) continue;
        if (const FileProblem problem = output.file.write(output.content.text)) {
            return cannotWrite(output.file, problem);
        }
    }
    for (const Output& output : outputs) {
        if (!output.content.written) continue;
        if (const FileProblem problem = output.file.commit()) {
            return cannotWrite(output.file, problem);
        }
    }
    return std::nullopt;
}

/// The run on the four files, the outputs opened in the order the run opens its files. A stop
/// signal during the run leaves the old outputs and no temporary file, then acts.
int runOnFiles(StopSignals& signals, bool rightHanded) {
    std::string missing;
    const std::optional<std::string> structure = readRunInput("at.cif", missing);
    if (!structure) endRun("at.cif", "cannot open: " + missing);
    PendingFile report("at.dat");
    openRunOutput(report);
    const std::optional<std::string> selection = readRunInput("kesp.dat", missing);
    PendingFile xyz("mc.xyz");
    openRunOutput(xyz);
    // Another run's two replacements in this folder end before these begin, and these end
    // before another's begin: "at.dat" and "mc.xyz" always come from one run. A folder that
    // cannot be locked is not written, rather than written unguarded.
    FolderLock folder(".");
    if (folder.problem()) {
        endRun(".", "cannot lock the folder: " + folder.problem().cause() +
                        "; molframe writes its outputs only in a folder it may read");
    }

    EngineInput input;
    input.structure = *structure;
    if (selection) input.selection = *selection;
    input.selectionMissing = missing;
    input.siteLimit = siteCapacity;
    input.rightHanded = rightHanded;
    const EngineResult result = runEngine(input);

    std::fflush(stdout);
    if (signals.received() != 0) return failureStatus;  // the outputs stay as they were
    for (const std::string& warning : result.warnings) printLine(warning);
    std::optional<std::string> failure;
    if (folder.lock()) {
        failure = placeOutputs(report, xyz, result);
        folder.unlock();
    } else {
        failure = ".: cannot lock the folder: " + folder.problem().cause();
    }
    if (failure) {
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

int runInFolder(bool rightHanded) {
    // Held for the whole run; a file-size limit then shows as a write error with its reason.
    StopSignals signals;
    int status = failureStatus;
    try {
        status = runOnFiles(signals, rightHanded);
    } catch (const Error& failure) {
        std::fflush(stdout);
        printLine(failure.message());
    } catch (const std::bad_alloc&) {
        std::fflush(stdout);
        printLine("out of memory");
    }
    signals.release();  // a stop signal that came acts now, the temporary files gone
    return status;
}

}  // namespace molframe
