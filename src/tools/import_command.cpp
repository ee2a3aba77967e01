/*
 * Runs the import command: parses the arguments, reads the input text, imports the structure and
 * reports its notes on the error stream, then writes the outputs. Both output files go through one
 * replaceFiles call, so the structure and the selection file are written together or not at all.
 * When the output is "-", the structure goes to standard output instead, and only after any
 * selection file has been written. Each failure prints one prefixed message and returns
 * importFailureStatus.
 */
#include "tools/import_command.hpp"

#include <filesystem>
#include <ostream>
#include <vector>

#include "tools/file_replace.hpp"
#include "tools/import_structure.hpp"
#include "tools/structure_layout.hpp"
#include "tools/text_file.hpp"

namespace molframe::tools {

namespace {

namespace fs = std::filesystem;

constexpr const char* usage =
    "usage: molframe-import [--block NAME] [--kesp all] INPUT.cif [-o OUTPUT]";

/// The selection file goes beside the structure file, or to the working directory.
fs::path selectionPath(const std::string& output) {
    // Output "-" has no folder of its own, so the selection file goes to the working directory.
    if (output == "-") return "kesp.dat";
    // "out/x.res" gives "out/kesp.dat"; a bare "x.res" has an empty parent, so the result is plain
    // "kesp.dat".
    return fs::path(output).parent_path() / "kesp.dat";
}

// Returns the failure status so that callers can write "return fail(...)".
int fail(std::ostream& err, const std::string& message) {
    err << "molframe-import: " << message << "\n";
    return importFailureStatus;
}

}  // namespace

std::optional<ImportOptions> parseImportOptions(std::span<const std::string> args,
                                                std::string& problem) {
    ImportOptions options;
    bool haveInput = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool takesValue = arg == "--block" || arg == "--kesp" || arg == "-o";
        // Checked before args[++i] is read, so a trailing "-o" is reported instead of reading past
        // the end.
        if (takesValue && i + 1 == args.size()) {
            problem = arg + " needs a value";
            return std::nullopt;
        }
        if (arg == "--block") {
            options.block = args[++i];
        } else if (arg == "--kesp") {
            if (args[++i] != "all") {
                problem = "--kesp takes only \"all\", not \"" + args[i] + "\"";
                return std::nullopt;
            }
            options.selectAll = true;
        } else if (arg == "-o") {
            options.output = args[++i];
        } else if (arg.size() > 1 && arg[0] == '-') {
            problem = "unknown option " + arg;
            return std::nullopt;
        } else if (haveInput) {
            problem = "more than one input file (" + options.input + ", " + arg + ")";
            return std::nullopt;
        } else {
            options.input = arg;
            haveInput = true;
        }
    }
    if (!haveInput) {
        problem = "no input file";
        return std::nullopt;
    }
    return options;
}

int runImport(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
    std::string problem;
    const std::optional<ImportOptions> options = parseImportOptions(args, problem);
    // The usage line follows every argument problem.
    if (!options) return fail(err, problem + "\n" + usage);

    const std::optional<std::string> text = readTextFile(options->input, problem);
    if (!text) return fail(err, options->input + ": cannot read: " + problem);

    ImportedStructure structure;
    try {
        structure = importStructure(*text, options->input, options->block);
    } catch (const ImportError& error) {
        return fail(err, error.message);
    }
    for (const std::string& note : structure.notes) {
        err << "molframe-import: " << options->input << ": note: " << note << "\n";
    }

    const std::string structureText = formatStructureFile(structure);
    const std::string selectionText = formatSelectAllFile(structure.sites.size());
    std::vector<FileText> outputs;
    const bool toStandardOutput = options->output == "-";
    if (!toStandardOutput) outputs.push_back({options->output, structureText});
    if (options->selectAll) outputs.push_back({selectionPath(options->output), selectionText});
    if (const auto failure = replaceFiles(outputs)) return fail(err, *failure);
    // Printed only after replaceFiles succeeds, so a failed selection write leaves standard output
    // empty.
    if (toStandardOutput) out << structureText << std::flush;
    return 0;
}

}  // namespace molframe::tools
