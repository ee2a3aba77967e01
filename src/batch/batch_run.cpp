#include "batch/batch_run.hpp"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ostream>
#include <thread>

#include "batch/batch_message.hpp"
#include "batch/batch_options.hpp"
#include "batch/batch_structure.hpp"
#include "batch/batch_workers.hpp"
#include "draw/report_page.hpp"
#include "system/input_file.hpp"
#include "system/input_guard.hpp"
#include "system/output_file.hpp"
#include "system/printable_text.hpp"
#include "system/stop_signals.hpp"

namespace molframe::tools {

namespace fs = std::filesystem;

namespace {

constexpr const char* usage =
    "usage: molframe-batch [-j N] [--kesp FILE] [--molecules] [--report] [--timeout SECONDS] "
    "[-o DIR] INPUT.cif...";

constexpr const char* help =
    "Imports every structure file (any CIF) and runs molframe on it, each in a process of its\n"
    "own, N at a time (default: all cores). Writes <name>.dat and <name>.xyz of each structure\n"
    "that went through and summary.tsv (file, molecule, formula, atoms, VL, VS, VV, status,\n"
    "results, diagnostic, note) into DIR (default: molframe-out), and the summary to standard\n"
    "output.\n"
    "\n"
    "  -j N               structures at the same time\n"
    "  --kesp FILE        one selection file for every structure (default: every atom)\n"
    "  --molecules        every distinct molecule of each file, one row and <name>-mN.dat,\n"
    "                     <name>-mN.xyz each, instead of the asymmetric unit\n"
    "  --report           also index.html: the summary as a sortable, filterable page with\n"
    "                     a picture (<name>.svg) of each structure that went through\n"
    "  --timeout SECONDS  time for one structure (default: 60; 0: no limit)\n"
    "  -o DIR             the output folder, made where missing\n"
    "  --help, --version  this text, or the version\n"
    "\n"
    "Statuses: ok, import-failed, run-failed, network, crashed, timeout, not-run,\n"
    "write-failed.\n"
    "Exit status: 0 when all are ok, 1 when some are not, 2 for a bad command line, 128 + the\n"
    "signal when SIGINT, SIGTERM or SIGHUP stopped it (the summary is written all the same).\n";

/// Every file the batch reads: the structures and the selection file.
std::vector<std::string> filesReadBy(const BatchOptions& options) {
    std::vector<std::string> files = options.inputs;
    if (options.kespFile) files.push_back(*options.kespFile);
    return files;
}

/// One batch as its parent process keeps it: what to run, where results go, what came back.
class Batch {
  public:
    Batch(const BatchOptions& options, std::optional<std::string> selection)
        : options_(options),
          stems_(outputStems(options.inputs)),
          inputFiles_(filesReadBy(options)),
          selection_(std::move(selection)),
          rows_(options.inputs.size()),
          runs_(options.inputs.size()) {}

    /// The inputs to run: all but those whose results would land on an input, which get
    /// their row now (the names of molecules' results are known only after their run).
    std::vector<std::size_t> inputsToRun() {
        std::vector<std::size_t> toRun;
        for (std::size_t k = 0; k < options_.inputs.size(); ++k) {
            const auto clash = options_.molecules ? std::nullopt : inputInTheWay(stems_[k]);
            if (clash) {
                rows_[k] = {rowWithoutResults(options_.inputs[k], RowStatus::writeFailed,
                                              clash->string() + ": is an input; not replaced")};
            } else {
                toRun.push_back(k);
            }
        }
        return toRun;
    }

    /// The message of one structure, made in a worker process.
    std::string work(std::size_t input) const {
        return encodeRows(runStructureFile(options_.inputs[input], selection_, options_.molecules));
    }

    /// Takes the outcome of a structure: its rows, with its results written, or the row that
    /// says why there are none. `stopSignal` is the signal that stopped the batch, or 0.
    void finish(std::size_t input, const JobOutcome& outcome, int stopSignal) {
        std::optional<std::vector<RowResult>> results;
        if (outcome.end == JobEnd::sent) results = decodeRows(outcome.message);
        if (!results) results = {{{rowOfEnd(input, outcome, stopSignal), "", "", std::nullopt}}};
        rows_[input].clear();
        runs_[input].clear();
        std::size_t molecules = 0;
        for (RowResult& result : *results) {
            place(input, result);
            if (!result.row.molecule.empty()) ++molecules;
            // Only the report page draws the molecules: without it they are not kept.
            if (!result.row.succeeded() || !options_.report) result.run.reset();
            if (result.run) result.run->name = result.row.results;
            rows_[input].push_back(std::move(result.row));
            runs_[input].push_back(std::move(result.run));
        }
        if (options_.molecules) removeMoleculesFrom(input, molecules + 1);
    }

    /// Every row, in the order of the inputs.
    std::vector<SummaryRow> rows() const {
        std::vector<SummaryRow> all;
        for (const std::vector<SummaryRow>& rows : rows_) {
            all.insert(all.end(), rows.begin(), rows.end());
        }
        return all;
    }

    const std::vector<SummaryRow>& rowsOf(std::size_t input) const { return rows_[input]; }

    /// The rows of the report page, in the order of rows(): each with the name of its results
    /// and, when it went through, its molecule to draw.
    std::vector<ReportRow> reportRows() const {
        std::vector<ReportRow> reportRows;
        for (std::size_t input = 0; input < rows_.size(); ++input) {
            for (std::size_t k = 0; k < rows_[input].size(); ++k) {
                const SummaryRow& row = rows_[input][k];
                reportRows.push_back(ReportRow{
                    row.file, row.results, row.atoms, row.extents,
                    std::string(statusWord(row.status)), row.diagnostic, row.molecule, row.formula,
                    row.note, k < runs_[input].size() ? runs_[input][k] : std::nullopt});
            }
        }
        return reportRows;
    }

  private:
    /// A path the stem's results or picture would be written to that is an input itself.
    std::optional<fs::path> inputInTheWay(const std::string& stem) const {
        for (const fs::path& path : resultPaths(options_.outputDir, stem)) {
            if (inputFiles_.holds(path)) return path;
        }
        const fs::path picture = fs::path(options_.outputDir) / (stem + ".svg");
        if (options_.report && inputFiles_.holds(picture)) return picture;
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
    void place(std::size_t input, RowResult& result) {
        if (options_.molecules && result.row.molecule.empty()) return;
        const std::string stem = resultStem(stems_[input], result.row.molecule);
        const auto paths = resultPaths(options_.outputDir, stem);
        if (result.row.succeeded()) {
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

    /// Removes an earlier batch's results of the input's molecules from `first` on, as far as
    /// they go on without a gap (molecules are numbered from 1).
    void removeMoleculesFrom(std::size_t input, std::size_t first) {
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
    std::vector<std::vector<SummaryRow>> rows_;
    std::vector<std::vector<std::optional<FinishedRun>>> runs_;  ///< beside rows_, for the page
};

/// The selection file's text, or the problem.
std::optional<std::string> readSelection(const BatchOptions& options, std::string& problem) {
    return readInputFile(*options.kespFile, problem);
}

/// Makes the output folder and takes away an earlier summary, which would no longer match the
/// results; false with the problem when that cannot be done, or when the summary or the report
/// page would replace a file the batch reads.
bool prepareOutputFolder(const BatchOptions& options, const InputFiles& inputs,
                         std::string& problem) {
    std::error_code code;
    fs::create_directories(options.outputDir, code);
    if (code) {
        problem = options.outputDir + ": cannot make the folder: " + code.message();
        return false;
    }
    const fs::path summary = fs::path(options.outputDir) / "summary.tsv";
    const fs::path page = fs::path(options.outputDir) / reportPageName;
    for (const fs::path& path : {summary, page}) {
        if ((path == summary || options.report) && inputs.holds(path)) {
            problem = path.string() + ": is an input; not replaced";
            return false;
        }
    }
    if (::unlink(summary.c_str()) != 0 && errno != ENOENT) {
        problem = summary.string() + ": cannot replace: " + std::strerror(errno);
        return false;
    }
    return true;
}

}  // namespace

int runBatchCommand(std::span<const std::string> args, std::ostream& out, std::ostream& err,
                    bool showProgress) {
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
    if (std::find(args.begin(), args.end(), "--version") != args.end()) {
        out << "molframe-batch " << MOLFRAME_VERSION << "\n";
        return 0;
    }
    std::string problem;
    const auto cores = static_cast<int32_t>(std::thread::hardware_concurrency());
    const std::optional<BatchOptions> options = parseBatchOptions(args, cores, problem);
    if (!options) {
        const int status = fail(problem);
        err << usage << "\n";
        return status;
    }
    std::optional<std::string> selection;
    if (options->kespFile) {
        selection = readSelection(*options, problem);
        if (!selection) return fail(problem);
    }
    if (!prepareOutputFolder(*options, InputFiles(filesReadBy(*options)), problem))
        return fail(problem);

    StopSignals signals;
    Batch batch(*options, std::move(selection));
    const std::vector<std::size_t> toRun = batch.inputsToRun();
    const std::size_t total = options->inputs.size();
    std::size_t done = total - toRun.size();
    std::size_t failed = done;
    const auto showDone = [&] {
        if (!showProgress) return;
        err << "\rmolframe-batch: " << done << " of " << total << " done, " << failed << " failed"
            << std::flush;
    };
    const int stopSignal = runInWorkers(
        toRun.size(), {options->jobs, options->timeout}, signals,
        [&](std::size_t k) { return batch.work(toRun[k]); },
        [&](std::size_t k, JobOutcome outcome) {
            batch.finish(toRun[k], outcome, signals.received());
            const std::vector<SummaryRow>& rows = batch.rowsOf(toRun[k]);
            ++done;
            if (!std::all_of(rows.begin(), rows.end(), [](auto& row) { return row.succeeded(); }))
                ++failed;
            if (signals.received() == 0) showDone();
        });
    if (showProgress) err << "\n";
    if (stopSignal != 0) {
        err << "molframe-batch: stopped by " << signalName(stopSignal)
            << "; structures not done are marked not-run\n";
    }

    const std::vector<SummaryRow> rows = batch.rows();
    const std::string tsv = formatSummaryTsv(rows);
    const FileText summary[] = {{fs::path(options->outputDir) / "summary.tsv", tsv}};
    const std::optional<std::string> summaryFailure = writeFilesWhole(summary);
    if (summaryFailure) err << "molframe-batch: " << printableText(*summaryFailure) << "\n";
    out << formatSummaryTable(rows) << std::flush;
    bool reportFailed = false;
    if (options->report) {
        for (const std::string& reportProblem :
             writeReport(batch.reportRows(), options->outputDir)) {
            err << "molframe-batch: " << printableText(reportProblem) << "\n";
            reportFailed = true;
        }
    }

    if (stopSignal != 0) return 128 + stopSignal;
    const bool allSucceeded = std::all_of(rows.begin(), rows.end(),
                                          [](const SummaryRow& row) { return row.succeeded(); });
    return allSucceeded && !summaryFailure && !reportFailed ? 0 : 1;
}

}  // namespace molframe::tools
