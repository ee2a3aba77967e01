#include "import/import_command.hpp"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string_view>
#include <utility>
#include <vector>

#include "import/asymmetric_unit.hpp"
#include "import/molecule_import.hpp"
#include "import/structure_layout.hpp"
#include "structure/import_structure.hpp"
#include "system/input_file.hpp"
#include "system/output_file.hpp"
#include "system/printable_text.hpp"
#include "tables/run_data.hpp"

namespace molframe {

namespace {

namespace fs = std::filesystem;

constexpr const char* usage =
    "usage: molframe-import [--block NAME] [--kesp all] [--molecule largest|N|all] "
    "[--keep-type-symbols] INPUT.cif [-o OUTPUT]";

constexpr const char* help =
    "Reads any CIF and writes the at.cif molframe reads: the asymmetric unit as the file gives\n"
    "it, or whole molecules grown by the space group's symmetry.\n"
    "\n"
    "  --block NAME           the data block (default: the first with a cell and fractional\n"
    "                         coordinates)\n"
    "  --kesp all             also kesp.dat beside the output, selecting every atom\n"
    "  --molecule largest|N|all\n"
    "                         the largest molecule, molecule N (most atoms first), or every\n"
    "                         molecule into folders m1, m2, ... beside the output (those\n"
    "                         of an earlier run to the same output beyond them removed)\n"
    "  --keep-type-symbols    type symbols as the file writes them (\"Na1+\", \"O2-\")\n"
    "  -o OUTPUT              the at.cif to write (default: at.cif; - for standard output)\n"
    "  --help, --version      this text, or the version\n"
    "\n"
    "Exit status: 0 when written, 2 for a bad command line or a structure it cannot import.\n";

int fail(std::ostream& err, const std::string& message) {
    err << "molframe-import: " << printableText(message) << "\n";
    return importFailureStatus;
}

bool asksFor(std::span<const std::string> args, std::initializer_list<std::string_view> names) {
    return std::any_of(args.begin(), args.end(), [&](const std::string& arg) {
        return std::find(names.begin(), names.end(), arg) != names.end();
    });
}

/// "largest", "all" or a molecule number from 1; std::nullopt for anything else.
std::optional<MoleculeChoice> parseMoleculeChoice(const std::string& text) {
    if (text == "largest") return MoleculeChoice{};
    if (text == "all") return MoleculeChoice{true, 0};
    std::size_t number = 0;
    const char* last = text.data() + text.size();
    const auto [end, error] = std::from_chars(text.data(), last, number);
    if (text.empty() || text[0] == '+' || error != std::errc() || end != last || number == 0) {
        return std::nullopt;
    }
    return MoleculeChoice{false, number};
}

/// What one run writes: files, and the structure file for standard output when -o is "-".
struct Plan {
    std::vector<std::pair<fs::path, std::string>> files;  ///< each path with its whole text
    std::optional<std::string> standardOutput;
    std::vector<fs::path> folders;  ///< made for the files; removed again when the write fails
    /// Molecule folders an earlier --molecule all to the same output wrote, beyond those
    /// written now: removed once the new files stand, with the files in them
    std::vector<std::pair<fs::path, std::vector<fs::path>>> stale;
};

/// The file beside the output in which --molecule all records the molecule folders it wrote,
/// so that a later run to the same output removes those it no longer writes, and only those.
constexpr const char* moleculeRecordName = ".molframe-molecules";
constexpr std::string_view moleculeRecordHeading = "molframe-import molecule folders\n";

/// The molecule folder of number k beside the output: m1, m2, ...
fs::path moleculeFolder(const fs::path& output, std::size_t k) {
    fs::path folder = output.parent_path() / "m";
    folder += std::to_string(k);
    return folder;
}

/// The record's text: its heading, then "<count> <structure file name>".
std::string moleculeRecordText(std::size_t count, const fs::path& output) {
    return std::string(moleculeRecordHeading) + std::to_string(count) + " " +
           output.filename().string() + "\n";
}

/// The folder count and structure file name an earlier --molecule all to this output recorded;
/// none when there is no record or it does not read. The record gives only a number and a file
/// name: the paths are made here, never read, so a record can name nothing outside m1, m2, ...
std::optional<std::pair<std::size_t, std::string>> recordedMolecules(const fs::path& output) {
    std::string problem;
    const std::optional<std::string> text =
        readInputFile((output.parent_path() / moleculeRecordName).string(), problem);
    if (!text || !text->starts_with(moleculeRecordHeading) || !text->ends_with('\n')) {
        return std::nullopt;
    }
    const std::string_view line = std::string_view(*text).substr(
        moleculeRecordHeading.size(), text->size() - moleculeRecordHeading.size() - 1);
    std::size_t count = 0;
    const auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), count);
    if (error != std::errc() || end == line.data() + line.size() || *end != ' ') {
        return std::nullopt;
    }
    const std::string name(end + 1, line.data() + line.size());
    if (name.empty() || name.find('/') != std::string::npos || name == "." || name == "..") {
        return std::nullopt;
    }
    return std::pair{count, name};
}

/// Plans the removal of the molecule folders beyond `count` that an earlier --molecule all to
/// this output wrote: each with the files that run wrote there (the structure file and
/// kesp.dat) and those a run of molframe there writes (at.dat, mc.xyz, its temporary files).
/// False with the message naming them when one holds any other file: nothing is removed then.
bool planStaleFolders(const fs::path& output, std::size_t count, Plan& plan, std::string& message) {
    const auto recorded = recordedMolecules(output);
    if (!recorded) return true;
    std::vector<std::string> others;
    for (std::size_t k = count + 1; k <= recorded->first; ++k) {
        const fs::path folder = moleculeFolder(output, k);
        std::error_code code;
        if (!fs::is_directory(fs::symlink_status(folder, code))) continue;
        std::vector<fs::path> files;
        bool onlyOurs = true;
        for (const auto& entry : fs::directory_iterator(folder, code)) {
            const std::string name = entry.path().filename().string();
            const bool ours = name == recorded->second || name == "kesp.dat" || name == "at.dat" ||
                              name == "mc.xyz" ||
                              (name.starts_with(".molframe-") && name.size() == 22);
            if (!ours || !entry.is_regular_file(code) || entry.is_symlink(code)) onlyOurs = false;
            files.push_back(entry.path());
        }
        if (code || !onlyOurs) {
            others.push_back(folder.string());
            continue;
        }
        plan.stale.push_back({folder, std::move(files)});
    }
    if (others.empty()) return true;
    message = "the molecule folders ";
    for (std::size_t k = 0; k < others.size(); ++k) {
        message += (k == 0 ? "" : ", ") + others[k];
    }
    message += " of an earlier import to " + output.string() +
               " hold other files; not replaced (remove them, or write elsewhere)";
    return false;
}

/// Removes the stale molecule folders planned, once the new files stand; a note for each one
/// removed.
void removeStaleFolders(const Plan& plan, const std::string& input, std::ostream& err) {
    for (const auto& [folder, files] : plan.stale) {
        std::error_code code;
        for (const fs::path& file : files) fs::remove(file, code);
        fs::remove(folder, code);
        err << "molframe-import: " << printableText(input)
            << ": note: " << printableText(folder.string())
            << (code ? " of an earlier import could not be removed: " + code.message()
                     : " of an earlier import removed: the structure has fewer molecules now")
            << "\n";
    }
}

/// The selection file goes beside the structure file, or to the working directory.
fs::path selectionPath(const fs::path& output) {
    if (output == "-") return "kesp.dat";
    return output.parent_path() / "kesp.dat";
}

/// One structure file to the output, and its selection beside it with --kesp all.
void planStructure(const ImportOptions& options, const fs::path& output, std::string text,
                   std::size_t atoms, Plan& plan) {
    if (output == "-") {
        plan.standardOutput = std::move(text);
    } else {
        plan.files.push_back({output, std::move(text)});
    }
    // molframe reads the first 300 atoms: its selection stops there too.
    if (options.selectAll) {
        plan.files.push_back({selectionPath(output),
                              formatSelectAllFile(std::min(atoms, std::size_t(siteCapacity)))});
    }
}

/// Folders m1, m2, ... beside the output, made where missing; false with the message when one
/// cannot be made.
bool makeMoleculeFolders(const fs::path& output, std::size_t count, Plan& plan,
                         std::string& message) {
    for (std::size_t k = 1; k <= count; ++k) {
        const fs::path folder = moleculeFolder(output, k);
        std::error_code code;
        if (fs::create_directory(folder, code)) plan.folders.push_back(folder);
        if (code) {
            message = folder.string() + ": cannot write: " + code.message();
            return false;
        }
    }
    return true;
}

void removeFolders(const Plan& plan) {
    for (const fs::path& folder : plan.folders) {
        std::error_code ignored;
        fs::remove(folder, ignored);  // only when still empty
    }
}

void printNotes(std::ostream& err, const std::string& input,
                const std::vector<std::string>& notes) {
    for (const std::string& note : notes) {
        err << "molframe-import: " << printableText(input) << ": note: " << printableText(note)
            << "\n";
    }
}

/// The note for a molecule written with more atoms than molframe reads.
void noteBeyondCapacity(std::ostream& err, const std::string& input, std::size_t number,
                        std::size_t atoms) {
    if (auto note = moleculeBeyondCapacityNote(number, atoms)) printNotes(err, input, {*note});
}

/// The asymmetric unit as the file gives it.
void planAsymmetricUnit(const ImportOptions& options, const std::string& text, Plan& plan,
                        std::ostream& err) {
    const ImportedAsymmetricUnit unit =
        importAsymmetricUnit(text, options.input, options.block, options.keepTypeSymbols);
    printNotes(err, options.input, unit.notes);
    if (auto note = sitesBeyondCapacityNote(unit.atoms)) printNotes(err, options.input, {*note});
    planStructure(options, options.output, unit.structureFile, unit.atoms, plan);
}

/// The chosen molecules; false with the message when there is none to write. The networks
/// beside them are named on `err`.
bool planMolecules(const ImportOptions& options, const std::string& text, Plan& plan,
                   std::ostream& err, std::string& message) {
    const ImportedMolecules imported =
        importMolecules(text, options.input, options.block, options.keepTypeSymbols);
    const MoleculeChoice& choice = *options.molecule;
    for (const std::string& line :
         moleculeImportMessages(imported, choice.all ? 0 : choice.number)) {
        err << "molframe-import: " << printableText(options.input) << ": " << printableText(line)
            << "\n";
    }
    const std::size_t count = imported.molecules.size();
    if (count == 0 && !imported.networks.empty()) {
        message = options.input + ":";
        for (const Network& network : imported.networks) message += " " + network.description + ";";
        message += " no discrete molecule";
        return false;
    }
    if (count == 0) {
        message = options.input + ": no site to grow a molecule from";
        return false;
    }
    if (!choice.all) {
        if (choice.number > count) {
            message = options.input + ": no molecule " + std::to_string(choice.number) +
                      ": the structure has " + std::to_string(count);
            return false;
        }
        const MoleculeFile& molecule = imported.molecules[choice.number - 1];
        noteBeyondCapacity(err, options.input, choice.number, molecule.atoms);
        planStructure(options, options.output, molecule.structureFile, molecule.atoms, plan);
        return true;
    }
    const fs::path output(options.output);
    if (!planStaleFolders(output, count, plan, message)) return false;
    if (!makeMoleculeFolders(output, count, plan, message)) return false;
    plan.files.push_back(
        {output.parent_path() / moleculeRecordName, moleculeRecordText(count, output)});
    for (std::size_t k = 0; k < count; ++k) {
        const fs::path folder = moleculeFolder(output, k + 1);
        const MoleculeFile& molecule = imported.molecules[k];
        noteBeyondCapacity(err, options.input, k + 1, molecule.atoms);
        planStructure(options, folder / output.filename(), molecule.structureFile, molecule.atoms,
                      plan);
    }
    return true;
}

}  // namespace

std::optional<ImportOptions> parseImportOptions(std::span<const std::string> args,
                                                std::string& problem) {
    ImportOptions options;
    bool haveInput = false;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& arg = args[i];
        const bool takesValue =
            arg == "--block" || arg == "--kesp" || arg == "--molecule" || arg == "-o";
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
        } else if (arg == "--molecule") {
            options.molecule = parseMoleculeChoice(args[++i]);
            if (!options.molecule) {
                problem =
                    "--molecule takes \"largest\", \"all\" or a molecule number from 1, "
                    "not \"" +
                    args[i] + "\"";
                return std::nullopt;
            }
        } else if (arg == "--keep-type-symbols") {
            options.keepTypeSymbols = true;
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
    if (options.molecule && options.molecule->all && options.output == "-") {
        problem = "--molecule all writes one folder per molecule, not to standard output";
        return std::nullopt;
    }
    return options;
}

int runImport(std::span<const std::string> args, std::ostream& out, std::ostream& err) {
    if (asksFor(args, {"--help", "-h"})) {
        out << usage << "\n\n" << help;
        return 0;
    }
    if (asksFor(args, {"--version"})) {
        out << "molframe-import " << MOLFRAME_VERSION << "\n";
        return 0;
    }
    std::string problem;
    const std::optional<ImportOptions> options = parseImportOptions(args, problem);
    if (!options) {
        fail(err, problem);
        err << usage << "\n";
        return importFailureStatus;
    }

    const std::optional<std::string> text = readInputFile(options->input, problem);
    if (!text) return fail(err, problem);

    Plan plan;
    try {
        if (!options->molecule) {
            planAsymmetricUnit(*options, *text, plan, err);
        } else if (!planMolecules(*options, *text, plan, err, problem)) {
            removeFolders(plan);
            return fail(err, problem);
        }
    } catch (const Error& error) {
        return fail(err, error.message());
    }
    std::vector<FileText> files;
    for (const auto& [path, fileText] : plan.files) files.push_back({path, fileText});
    if (const auto failure = writeFilesWhole(files)) {
        removeFolders(plan);
        return fail(err, *failure);
    }
    removeStaleFolders(plan, options->input, err);
    if (plan.standardOutput) {
        errno = 0;
        out << *plan.standardOutput << std::flush;
        if (!out) {
            return fail(err, std::string("-: cannot write: ") +
                                 (errno != 0 ? std::strerror(errno) : "output error"));
        }
    }
    return 0;
}

}  // namespace molframe
