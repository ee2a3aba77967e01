#include "batch/batch_run.hpp"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ostream>
#include <set>
#include <thread>
#include <utility>

#include "batch/batch_message.hpp"
#include "batch/batch_options.hpp"
#include "batch/batch_progress.hpp"
#include "batch/batch_record.hpp"
#include "batch/batch_sd_file.hpp"
#include "batch/batch_structure.hpp"
#include "batch/batch_summary_file.hpp"
#include "batch/batch_tally.hpp"
#include "batch/batch_workers.hpp"
#include "batch/build_identity.hpp"
#include "draw/report_page.hpp"
#include "structure/structure_files.hpp"
#include "system/folder_lock.hpp"
#include "system/input_file.hpp"
#include "system/input_guard.hpp"
#include "system/output_file.hpp"
#include "system/printable_text.hpp"
#include "system/stop_signals.hpp"

namespace molframe {

namespace fs = std::filesystem;

namespace {

constexpr const char* usage =
    "usage: molframe-batch [-j N] [--force-jobs] [--kesp FILE] [--asymmetric-unit] "
    "[--legacy-frame] [--report | --summary-only] [--sdf] [--resume] [--no-wait] [--progress] "
    "[-q] [--timeout SECONDS] [-o DIR] [--files-from LIST] INPUT...\n"
    "       molframe-batch --merge OUT SUMMARY.tsv...";

constexpr const char* help =
    "Imports every structure file (any CIF, also gzip-compressed; a folder stands for the\n"
    "*.cif and *.cif.gz files below it) and runs molframe on every distinct molecule of it,\n"
    "each file in a process of its own, N at a time (default: all cores). Writes\n"
    "results/<name>-mN.dat and results/<name>-mN.xyz of each molecule that went through and\n"
    "summary.tsv (file, molecule, formula, atoms, VL, VS, VV, handedness, span_VL, span_VS,\n"
    "span_VV, box_VL, box_VS, box_VV, Rg, PMI1, PMI2, PMI3, NPR1, NPR2, asphericity, status,\n"
    "results, diagnostic, note) into DIR (default:\n"
    "molframe-out), and the summary to standard output. What each structure's results were\n"
    "made from is recorded in DIR/.records/<name>, so that a batch stopped or run again can be\n"
    "resumed with --resume. One batch at a time writes in DIR.\n"
    "\n"
    "Frames are right-handed: when VL, VS, VV form a left-handed set, VV is reversed before\n"
    "the molecular coordinates are formed (molframe --right-handed), so that <name>.xyz is\n"
    "never the mirror image of the molecule; the handedness column says which frame it is.\n"
    "\n"
    "  -j N               structures at the same time (at most the number of cores)\n"
    "  --force-jobs       -j N as given, even above the number of cores\n"
    "  --kesp FILE        one selection file for every structure (default: every atom)\n"
    "  --asymmetric-unit  the asymmetric unit as the file gives it, one row and <name>.dat,\n"
    "                     <name>.xyz per file, instead of every molecule (--molecules, the\n"
    "                     default)\n"
    "  --legacy-frame     the axes with the eigensolver's signs: results byte for byte\n"
    "                     those of molframe, mirror images where the frame is left-handed\n"
    "  --report           also index.html: the summary as a sortable, filterable page with\n"
    "                     a map of the shapes and a picture (pictures/<name>.svg, its\n"
    "                     thumbnail in pictures/thumbnails/) of each structure that went through\n"
    "  --sdf              also molecules.sdf: every structure that went through with the\n"
    "                     bonds molframe finds and its summary row as data items\n"
    "  --summary-only     summary.tsv and the records alone: no result file of any\n"
    "                     structure (the results column stays empty); not with --report\n"
    "  --resume           run only the structures whose results in DIR are current: the same\n"
    "                     input, options and build of molframe-batch, checked against their\n"
    "                     records; says how many were reused and why the others ran\n"
    "  --no-wait          when another batch is writing in DIR, exit with 2 instead of waiting\n"
    "  --progress         a progress line every 10 s even when standard error is no\n"
    "                     terminal (on a terminal it is shown anyway)\n"
    "  -q, --quiet        no summary table on standard output (summary.tsv is written)\n"
    "  --timeout SECONDS  time for one structure (default: 60; 0: no limit)\n"
    "  -o DIR             the output folder, made where missing\n"
    "  --files-from LIST  also the files (or folders) LIST names, one a line ('-':\n"
    "                     standard input)\n"
    "  --merge OUT        writes the summaries given as one, with one heading, to OUT\n"
    "                     ('-': standard output); every line is checked\n"
    "  -h, --help, -V, --version\n"
    "                     this text, or the version\n"
    "\n"
    "In summary.tsv a tab, line end, backslash or other control character in a text is\n"
    "written as \\t, \\n, \\\\ or \\xHH, and a text starting with =, +, - or @ gets a ' in\n"
    "front, so that a spreadsheet takes it as text; --merge reads both back.\n"
    "\n"
    "Statuses: ok, disordered (results written; alternative positions left together),\n"
    "network (an extended network, no molecule), import-failed, run-failed, crashed,\n"
    "timeout, write-failed, not-run. A closing line on standard error counts the rows and\n"
    "names the files that failed.\n"
    "Exit status: 0 when every file went through (ok, disordered and network rows are\n"
    "results); 1 when a file failed (import-failed, run-failed, crashed, timeout or\n"
    "write-failed) or the summary or page cannot be written; 2 for a bad command line or a\n"
    "folder held by another batch under --no-wait; 128 + the signal when SIGINT, SIGTERM or\n"
    "SIGHUP stopped it (the summary is written all the same).\n";

/// Every file the batch reads: the structures and the selection file.
std::vector<std::string> filesReadBy(const BatchOptions& options) {
    std::vector<std::string> files = options.inputs;
    if (options.kespFile) files.push_back(*options.kespFile);
    return files;
}

/// One batch as its parent process keeps it: what to run, where results go, what came back.
class Batch {
  public:
    Batch(const BatchOptions& options, InputFiles inputFiles, std::optional<std::string> selection)
        : options_(options),
          stems_(outputStems(options.inputs)),
          inputFiles_(std::move(inputFiles)),
          selection_(std::move(selection)),
          summary_(fs::path(options.outputDir) / "summary.tsv"),
          lines_(options.inputs.size()),
          rows_(options.report ? options.inputs.size() : 0),
          runs_(options.report ? options.inputs.size() : 0) {}

    /// The message of one structure, made in a worker process: under --resume the rows of its
    /// record when they are current, else its rows made now, with its results and its record
    /// written (the parent then only collects rows, so that N workers run N structures at once).
    std::string work(std::size_t input) const {
        const std::string& file = options_.inputs[input];
        // Rows made without a look at a record: under --resume as those of no record.
        const Reuse made = options_.resume ? Reuse::noRecord : Reuse::notAsked;
        // Results that would land on an input: not run (the names of molecules' results are
        // known only after their run; --summary-only writes none).
        const auto clash = options_.molecules || options_.summaryOnly
                               ? std::nullopt
                               : inputInTheWay(stems_[input]);
        if (clash) {
            const RowResult row = {
                rowWithoutResults(file, RowStatus::writeFailed,
                                  clash->string() + ": is an input; not replaced"),
                "", "", std::nullopt};
            return encodeStructure(made, "", std::span(&row, 1), options_.report);
        }
        std::string problem;
        const std::optional<std::string> text = readStructureFile(file, problem);
        if (!text) {
            std::vector<RowResult> rows = {
                {rowWithoutResults(file, RowStatus::importFailed, problem), "", "", std::nullopt}};
            placeAll(input, rows);
            return encodeStructure(made, "", rows, options_.report);
        }
        const RecordKey key =
            recordKey(buildIdentity(), file, *text, options_.molecules, options_.report, selection_,
                      options_.legacyFrame, !options_.summaryOnly);
        const fs::path record = recordPath(options_.outputDir, stems_[input]);
        RecordCheck check;
        check.reuse = Reuse::notAsked;
        if (options_.resume) {
            check = checkRecord(record, key, file, stems_[input], options_.outputDir,
                                !options_.summaryOnly);
            if (check.reuse == Reuse::reused) {
                return encodeStructure(Reuse::reused, "", check.rows, options_.report);
            }
        }
        std::vector<RowResult> rows =
            runStructureText(file, *text, selection_, options_.molecules, options_.legacyFrame);
        placeAll(input, rows);
        keepRecord(record, key, rows);
        for (RowResult& result : rows) {
            // The texts are in their files now; only the report page draws the molecules.
            result.report.clear();
            result.xyz.clear();
            if (!result.row.hasResults() || !options_.report) result.run.reset();
        }
        return encodeStructure(check.reuse, check.problem, rows, options_.report);
    }

    /// The name of the input's results and record.
    const std::string& stem(std::size_t input) const { return stems_[input]; }

    /// What became of a structure.
    struct Finished {
        Reuse reuse = Reuse::notAsked;  ///< its rows were those of its record, or why not
        std::string problem;            ///< what did not check out in its record
        bool failed = false;            ///< it failed: a row of it is a failure (isFailure)
    };

    /// Takes the outcome of a structure: its rows, or the row that says why there are none.
    /// `stopSignal` is the signal that stopped the batch, or 0.
    Finished finish(std::size_t input, const JobOutcome& outcome, int stopSignal) {
        std::optional<StructureMessage> message;
        if (outcome.end == JobEnd::sent) message = decodeStructure(outcome.message);
        if (!message) {
            workerEnded_ = workerEnded_ || outcome.end != JobEnd::notStarted;
            // No results of an earlier batch stay under the name of a structure that has none.
            if (options_.summaryOnly) {
                // Writes none, and leaves those of an earlier batch as they are.
            } else if (options_.molecules) {
                removeMoleculesFrom(input, 1);
            } else {
                removeResults(resultPaths(options_.outputDir, stems_[input]));
            }
            const SummaryRow row = rowOfEnd(input, outcome, stopSignal);
            message = StructureMessage{Reuse::notAsked,
                                       "",
                                       true,
                                       summaryTsvLines(std::span(&row, 1)),
                                       {{row, "", "", std::nullopt}}};
        }
        const bool failed = tallyInput(tally_, message->lines);
        lines_[input] = std::move(message->lines);
        takeIntoSummary();
        if (options_.report) {
            // Only the report page draws the molecules, and needs the rows whole.
            std::vector<SummaryRow> rows;
            runs_[input].clear();
            for (RowResult& result : message->rows) {
                if (result.run) result.run->name = result.row.results;
                runs_[input].push_back(std::move(result.run));
                rows.push_back(std::move(result.row));
            }
            rows_[input] = std::move(rows);
        }
        return {message->reuse, std::move(message->problem), failed};
    }

    /// The rows and failures of the structures finished so far.
    const BatchTally& tally() const { return tally_; }

    /// Removes what workers ended in the middle of writing (at the time limit, by a stop or a
    /// crash) left: temporary files in the output folder and its folders of results and
    /// records. Only once no worker is left.
    void removeLeftTemporaries() const {
        if (!workerEnded_) return;
        molframe::removeLeftTemporaries(options_.outputDir, summary_.temporary());
        molframe::removeLeftTemporaries(fs::path(options_.outputDir) / resultFolder);
        molframe::removeLeftTemporaries(fs::path(options_.outputDir) / recordFolder);
    }

    /// Puts summary.tsv in place, rows in the order of the inputs, once every structure is
    /// finished, and writes its console table to `out`; the problem when it cannot be written.
    std::optional<std::string> finishSummary(std::ostream& out, const ConsoleTable& table) {
        return summary_.finish(out, table);
    }

    /// The rows of the report page (under --report), in the order of the inputs: each with the
    /// name of its results and, when it went through, its molecule to draw.
    std::vector<ReportRow> reportRows() const {
        std::vector<ReportRow> reportRows;
        for (std::size_t input = 0; input < rows_.size(); ++input) {
            for (std::size_t k = 0; k < rows_[input].size(); ++k) {
                const SummaryRow& row = rows_[input][k];
                reportRows.push_back(
                    ReportRow{row.file,
                              row.results,
                              row.atoms,
                              {row["extent_VL"], row["extent_VS"], row["extent_VV"]},
                              std::string(statusWord(row.status)),
                              row.diagnostic,
                              row.molecule,
                              row.formula,
                              row.note,
                              row["NPR1"],
                              row["NPR2"],
                              k < runs_[input].size() ? runs_[input][k] : std::nullopt,
                              {row["length"], row["width"], row["thickness"]},
                              row["min_width"],
                              row["min_pore"],
                              row["volume"],
                              row["shape"]});
            }
        }
        return reportRows;
    }

  private:
    /// Appends the lines of the structures finished in the order of the inputs to the summary,
    /// and lets them go: the parent holds each structure's lines once.
    void takeIntoSummary() {
        for (; summarised_ < lines_.size() && !lines_[summarised_].empty(); ++summarised_) {
            summary_.append(lines_[summarised_]);
            std::string().swap(lines_[summarised_]);
        }
    }

    /// A path the stem's results or pictures would be written to that is an input itself.
    std::optional<fs::path> inputInTheWay(const std::string& stem) const {
        for (const fs::path& path : resultPaths(options_.outputDir, stem)) {
            if (inputFiles_.holds(path)) return path;
        }
        if (!options_.report) return std::nullopt;
        for (const fs::path& picture : reportPicturePaths(options_.outputDir, stem)) {
            if (inputFiles_.holds(picture)) return picture;
        }
        return std::nullopt;
    }

    /// The row of a structure whose worker sent no message that reads.
    SummaryRow rowOfEnd(std::size_t input, const JobOutcome& outcome, int stopSignal) const {
        const std::string& file = options_.inputs[input];
        switch (outcome.end) {
            case JobEnd::died:
                return rowWithoutResults(file, RowStatus::crashed, outcome.how);
            case JobEnd::timedOut:
                return rowWithoutResults(file, RowStatus::timeout,
                                         "no result within " + secondsText(*options_.timeout));
            case JobEnd::stopped:
                return rowWithoutResults(file, RowStatus::notRun,
                                         "stopped by " + signalName(stopSignal) + " while running");
            case JobEnd::notStarted:
                return rowWithoutResults(file, RowStatus::notRun,
                                         "stopped by " + signalName(stopSignal));
            case JobEnd::sent:
                break;
        }
        return rowWithoutResults(file, RowStatus::crashed, "its worker sent a garbled result");
    }

    /// Writes the results of an ok row under its name (resultStem); any other row leaves no
    /// results of that name behind (an earlier batch's would not match the row). A row of a
    /// file under --molecules that is no molecule's touches no file: its name is the input's
    /// stem, which may be another input's molecule's ("a-m1.cif" and molecule 1 of "a.cif").
    void place(std::size_t input, RowResult& result) const {
        if (options_.molecules && result.row.molecule.empty()) return;
        const std::string stem = resultStem(stems_[input], result.row.molecule);
        const auto paths = resultPaths(options_.outputDir, stem);
        if (result.row.hasResults()) {
            if (const auto clash = inputInTheWay(stem)) {
                result.row = rowWithoutResults(result.row.file, RowStatus::writeFailed,
                                               clash->string() + ": is an input; not replaced");
                return;
            }
            const FileText files[] = {{paths[0], result.report}, {paths[1], result.xyz}};
            if (const auto failure = writeFilesWhole(files)) {
                result.row = rowWithoutResults(result.row.file, RowStatus::writeFailed, *failure);
            } else {
                result.row.results = stem;
                return;
            }
        }
        removeResults(paths);
    }

    /// Places every row of the input (place), and with --molecules removes an earlier batch's
    /// results of molecules beyond those it has now; under --summary-only the rows name no
    /// results, and no file is touched.
    void placeAll(std::size_t input, std::vector<RowResult>& rows) const {
        if (options_.summaryOnly) return;
        std::size_t molecules = 0;
        for (RowResult& result : rows) {
            place(input, result);
            if (!result.row.molecule.empty()) ++molecules;
        }
        if (options_.molecules) removeMoleculesFrom(input, molecules + 1);
    }

    /// Writes the record of rows that any run of the same input would give again, written whole
    /// after the results it speaks for; takes an earlier one away otherwise, so that the
    /// structure runs again next time.
    void keepRecord(const fs::path& record, const RecordKey& key,
                    const std::vector<RowResult>& rows) const {
        if (inputFiles_.holds(record)) return;
        const bool recorded = std::all_of(rows.begin(), rows.end(), [](const RowResult& result) {
            return isRecorded(result.row.status);
        });
        if (recorded) {
            const std::string text = recordText(key, rows);
            const FileText files[] = {{record, text}};
            // A record that cannot be written costs only a run of the structure next time.
            if (!writeFilesWhole(files)) return;
        }
        ::unlink(record.c_str());
    }

    /// Removes an earlier batch's results of the input's molecules from `first` on, as far as
    /// they go on without a gap (molecules are numbered from 1).
    void removeMoleculesFrom(std::size_t input, std::size_t first) const {
        for (std::size_t number = first;; ++number) {
            const auto paths =
                resultPaths(options_.outputDir, resultStem(stems_[input], std::to_string(number)));
            std::error_code code;
            if (!fs::exists(fs::symlink_status(paths[0], code)) &&
                !fs::exists(fs::symlink_status(paths[1], code))) {
                return;
            }
            removeResults(paths);
        }
    }

    /// Removes the files at the paths, none that is an input.
    void removeResults(const std::array<fs::path, 2>& paths) const {
        for (const fs::path& path : paths) {
            if (!inputFiles_.holds(path)) ::unlink(path.c_str());
        }
    }

    const BatchOptions& options_;
    std::vector<std::string> stems_;
    InputFiles inputFiles_;
    std::optional<std::string> selection_;
    bool workerEnded_ = false;  ///< a worker was killed or died on a structure
    BatchTally tally_;
    SummaryFile summary_;  ///< the heading and the lines of the inputs before summarised_
    std::size_t summarised_ = 0;
    std::vector<std::string> lines_;  ///< the lines of inputs finished ahead of summarised_
    std::vector<std::vector<SummaryRow>> rows_;  ///< each input's rows, for the report page only
    std::vector<std::vector<std::optional<FinishedRun>>> runs_;  ///< beside rows_, for the page
};

/// The selection file's text, or the problem.
std::optional<std::string> readSelection(const BatchOptions& options, std::string& problem) {
    return readInputFile(*options.kespFile, problem);
}

/// False with the problem when the summary or the report page would replace a file the batch
/// reads: nothing is made or changed then.
bool outputsAreNoInputs(const BatchOptions& options, const InputFiles& inputs,
                        std::string& problem) {
    const fs::path summary = fs::path(options.outputDir) / "summary.tsv";
    const fs::path page = fs::path(options.outputDir) / reportPageName;
    for (const fs::path& path : {summary, page}) {
        if ((path == summary || options.report) && inputs.holds(path)) {
            problem = path.string() + ": is an input; not replaced";
            return false;
        }
    }
    return true;
}

/// The lock file of a batch in its output folder.
constexpr const char* lockFileName = ".molframe-batch.lock";

/// Makes the output folder and takes its lock for the whole batch, so that one batch at a
/// time writes there: waits for another batch holding it (saying so on `err`), or with
/// --no-wait gives up. False with the problem when the folder cannot be made or locked, or is
/// locked under --no-wait.
bool lockOutputFolder(const BatchOptions& options, std::optional<LockFile>& lock, std::ostream& err,
                      std::string& problem) {
    std::error_code code;
    fs::create_directories(options.outputDir, code);
    if (code) {
        problem = options.outputDir + ": cannot make the folder: " + code.message();
        return false;
    }
    const fs::path path = fs::path(options.outputDir) / lockFileName;
    lock.emplace(path);
    if (!lock->tryLock()) {
        if (!lock->problem() && !options.wait) {
            problem = options.outputDir + ": another batch is writing in this folder (--no-wait)";
            return false;
        }
        if (!lock->problem()) {
            err << "molframe-batch: " << printableText(options.outputDir)
                << ": another batch is writing in this folder; waiting for it to end" << std::endl;
            lock->lock();
        }
        if (lock->problem()) {
            problem = path.string() + ": cannot lock the folder: " + lock->problem().cause();
            return false;
        }
    }
    return true;
}

/// Makes the folders of records and results in the output folder (made and locked already),
/// takes away an earlier summary, which would no longer match the results, and the temporary
/// files of killed batches; false with the problem when that cannot be done, or when a folder
/// the batch writes in is a link or no folder.
bool prepareOutputFolder(const BatchOptions& options, std::string& problem) {
    std::error_code code;
    const fs::path summary = fs::path(options.outputDir) / "summary.tsv";
    if (::unlink(summary.c_str()) != 0 && errno != ENOENT) {
        problem = summary.string() + ": cannot replace: " + std::strerror(errno);
        return false;
    }
    // A link in the place of a folder the batch writes in would lead its files out of the
    // output folder: such a folder is refused, not followed.
    const fs::path folders[] = {fs::path(options.outputDir) / recordFolder,
                                fs::path(options.outputDir) / resultFolder};
    for (const fs::path& folder : folders) {
        if (options.summaryOnly && folder.filename() == resultFolder) continue;
        fs::create_directory(folder, code);
        if (code) {
            problem = folder.string() + ": cannot make the folder: " + code.message();
            return false;
        }
    }
    for (const fs::path& folder : batchFolders(options.outputDir)) {
        if (folder == fs::path(options.outputDir)) continue;
        const fs::file_status status = fs::symlink_status(folder, code);
        if (fs::exists(status) && !fs::is_directory(status)) {
            problem = folder.string() + ": is not a folder (a link is not followed); not used";
            return false;
        }
    }
    // With the lock held no other batch writes in these folders: their temporary files are
    // those of batches that were killed.
    for (const fs::path& folder : batchFolders(options.outputDir)) {
        molframe::removeLeftTemporaries(folder);
    }
    return true;
}

/// --merge OUT SUMMARY.tsv...: the summaries as one with one heading, written whole to OUT or
/// to `out` for "-". 0, or 2 with one line on `err` for a summary that cannot be read or is no
/// summary of molframe-batch, or an OUT that cannot be written or is one of them.
int runMerge(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
    const auto fail = [&err](const std::string& message) {
        err << "molframe-batch: " << message << "\n";
        return 2;
    };
    if (args.size() < 2)
        return fail("--merge needs an output and summaries\n" + std::string(usage));
    const std::string& target = args[0];
    const std::span<const std::string> inputs = args.subspan(1);
    std::vector<SummaryText> summaries;
    std::set<std::pair<dev_t, ino_t>> read;
    for (std::size_t k = 0; k < inputs.size(); ++k) {
        // Whatever names lead to it, a summary given twice would give its rows twice.
        struct stat status {};
        if (::stat(inputs[k].c_str(), &status) == 0 &&
            !read.insert({status.st_dev, status.st_ino}).second) {
            return fail(inputs[k] + ": given twice; its rows would be merged twice");
        }
        std::string problem;
        std::optional<std::string> text = readInputFile(inputs[k], problem);
        if (!text) return fail(problem);
        summaries.push_back({inputs[k], std::move(*text)});
    }
    std::string problem;
    const std::optional<std::string> merged = mergeSummaryTsv(summaries, problem);
    if (!merged) return fail(problem);
    if (target == "-") {
        out << *merged << std::flush;
        return out ? 0 : 2;
    }
    if (InputFiles(inputs).holds(target)) return fail(target + ": is an input; not replaced");
    const FileText files[] = {{target, *merged}};
    if (const std::optional<std::string> failure = writeFilesWhole(files)) return fail(*failure);
    return 0;
}

/// The inputs of the batch: those given and listed, folders replaced by their structure files
/// (listedStructureFiles); false with the problem.
bool findInputs(BatchOptions& options, std::string& problem) {
    std::optional<std::vector<std::string>> files =
        listedStructureFiles(options.inputs, options.filesFrom, problem);
    if (!files) return false;
    options.inputs = std::move(*files);
    return true;
}

}  // namespace

int runBatchCommand(std::span<const std::string> args, std::ostream& out, std::ostream& err,
                    bool errIsTerminal, std::size_t tableWidth) {
    const auto fail = [&err](const std::string& message) {
        err << "molframe-batch: " << printableText(message) << "\n";
        return 2;
    };
    if (std::find_if(args.begin(), args.end(), [](const std::string& arg) {
            return arg == "--help" || arg == "-h";
        }) != args.end()) {
        out << usage << "\n\n" << help;
        return 0;
    }
    if (std::find_if(args.begin(), args.end(), [](const std::string& arg) {
            return arg == "--version" || arg == "-V";
        }) != args.end()) {
        out << "molframe-batch " << MOLFRAME_VERSION << "\n";
        return 0;
    }
    if (!args.empty() && args[0] == "--merge") return runMerge(args.subspan(1), out, err);
    std::string problem;
    const auto cores = static_cast<int32_t>(std::thread::hardware_concurrency());
    std::optional<BatchOptions> options = parseBatchOptions(args, cores, problem);
    if (!options) {
        const int status = fail(problem);
        err << usage << "\n";
        return status;
    }
    if (!findInputs(*options, problem)) return fail(problem);
    if (options->jobsCapped) {
        err << "molframe-batch: note: -j " << *options->jobsCapped << " is more than the "
            << options->jobs << " cores; " << options->jobs
            << " at a time (--force-jobs to run more)\n";
    }
    std::optional<std::string> selection;
    if (options->kespFile) {
        selection = readSelection(*options, problem);
        if (!selection) return fail(problem);
    }
    InputFiles inputFiles(filesReadBy(*options));
    std::optional<LockFile> lock;
    if (!outputsAreNoInputs(*options, inputFiles, problem) ||
        !lockOutputFolder(*options, lock, err, problem) ||
        !prepareOutputFolder(*options, problem)) {
        return fail(problem);
    }

    StopSignals signals;
    buildIdentity();  // worked out once here, not in every worker
    Batch batch(*options, std::move(inputFiles), std::move(selection));
    ProgressCounts counts{options->inputs.size(), 0, 0, 0};
    ReuseCounts reuses{};
    std::vector<std::string> failedChecks;
    ProgressDisplay progress(err, errIsTerminal       ? ProgressStyle::terminal
                                  : options->progress ? ProgressStyle::log
                                                      : ProgressStyle::off);
    const int stopSignal = runInWorkers(
        options->inputs.size(), {options->jobs, options->timeout}, signals,
        [&](std::size_t input) { return batch.work(input); },
        [&](std::size_t input, JobOutcome outcome) {
            // Only a structure ended by a stop asks which signal it was (a read of the pipe).
            const bool stopped =
                outcome.end == JobEnd::stopped || outcome.end == JobEnd::notStarted;
            const auto finished = batch.finish(input, outcome, stopped ? signals.received() : 0);
            ++counts.done;
            counts.reused += finished.reuse == Reuse::reused ? 1 : 0;
            counts.failed = batch.tally().failedFiles;
            if (!stopped) ++reuses[static_cast<std::size_t>(finished.reuse)];
            if (finished.reuse == Reuse::failedCheck) {
                failedChecks.push_back(recordPath(options->outputDir, batch.stem(input)).string() +
                                       ": run again: " + finished.problem);
            }
            if (!stopped) progress.show(counts, counts.done == counts.total);
        });
    progress.finish();
    batch.removeLeftTemporaries();
    // Records that did not check out are rare (an edit, a failing disk): each is named.
    constexpr std::size_t namedChecks = 20;
    for (std::size_t k = 0; k < std::min(failedChecks.size(), namedChecks); ++k) {
        err << "molframe-batch: " << printableText(failedChecks[k]) << "\n";
    }
    if (failedChecks.size() > namedChecks) {
        err << "molframe-batch: " << failedChecks.size() - namedChecks
            << " more records did not check out and were run again\n";
    }
    if (options->resume && stopSignal == 0) {
        err << "molframe-batch: resumed: " << resumeLine(reuses) << "\n";
    }
    if (stopSignal != 0) {
        err << "molframe-batch: stopped by " << signalName(stopSignal)
            << "; structures not done are marked not-run\n";
    }

    const std::optional<std::string> summaryFailure =
        batch.finishSummary(out, {!options->quiet, tableWidth});
    if (summaryFailure) err << "molframe-batch: " << printableText(*summaryFailure) << "\n";
    bool reportFailed = false;
    if (options->report) {
        for (const std::string& reportProblem :
             writeReport(batch.reportRows(), options->outputDir)) {
            err << "molframe-batch: " << printableText(reportProblem) << "\n";
            reportFailed = true;
        }
    }

    if (options->sdFile && !summaryFailure) {
        if (const auto sdFailure = writeBatchSdFile(options->outputDir)) {
            err << "molframe-batch: " << printableText(*sdFailure) << "\n";
            reportFailed = true;
        }
    }

    err << "molframe-batch: " << printableText(closingLine(batch.tally())) << "\n" << std::flush;
    return batchExitStatus(batch.tally(), summaryFailure || reportFailed, stopSignal);
}

}  // namespace molframe
