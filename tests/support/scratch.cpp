/*
 * Test support for scratch folders, files and child processes. Scratch owns a fresh folder under
 * the system temporary folder and removes it with its contents when destroyed; its read and write
 * go through readFile and writeFile. runProgram and BackgroundProgram send a program's output and
 * error to files in a private Scratch and return them as text once it ends, and childProcesses
 * scans /proc. The remaining helpers locate the source tree, the corpus and fixed run inputs, list
 * folders, and split text into lines and tab fields.
 */
#include "support/scratch.hpp"

#include <signal.h>
#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "support/child_process.hpp"

namespace molframe::test {

Scratch::Scratch() {
    std::string pattern = (std::filesystem::temp_directory_path() / "molframe-XXXXXX").string();
    // mkdtemp replaces the XXXXXX in place, so pattern then names the created folder.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

Scratch::~Scratch() {
    std::error_code ignored;
    // Owner permissions are added first so remove_all can enter folders a test locked. Errors are
    // ignored, since a destructor must not throw.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
}

void Scratch::write(const std::string& name, const std::string& text) const {
    writeFile(path_ / name, text);
}

std::string Scratch::read(const std::string& name) const {
    return readFile(path_ / name);
}

std::string readFile(const std::filesystem::path& path) {
    // A file that cannot be opened raises no error here; its text comes back empty.
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void writeFile(const std::filesystem::path& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    // Checked after writing, so a failed open and a failed write both throw.
    if (!out) throw std::runtime_error("cannot write " + path.string());
}

ProcessResult runProgram(const std::string& program, const std::vector<std::string>& arguments,
                         const std::filesystem::path& folder) {
    // Both streams go to files of their own folder, so a large output cannot block the child.
    const Scratch streams;
    const ProgramOutcome outcome = molframe::runProgram(
        {program, arguments, folder, streams.file("stdout"), streams.file("stderr")});
    // Only a start failure throws; a program ended by a signal comes back with exit status -1.
    if (!outcome.started) throw std::runtime_error(outcome.problem);
    return ProcessResult{outcome.exitStatus, streams.read("stdout"), streams.read("stderr")};
}

BackgroundProgram::BackgroundProgram(const std::string& program,
                                     const std::vector<std::string>& arguments,
                                     const std::filesystem::path& folder) {
    const StartedProgram started = startProgram(
        {program, arguments, folder, streams_.file("stdout"), streams_.file("stderr")});
    // A failed start throws, so a constructed BackgroundProgram always holds a child.
    if (started.pid < 0) throw std::runtime_error(started.problem);
    name_ = started.name;
    pid_ = started.pid;
}

BackgroundProgram::~BackgroundProgram() {
    // After wait() the pid is -1 and nothing is done; otherwise the child is killed and reaped so
    // it does not linger.
    if (pid_ < 0) return;
    ::kill(pid_, SIGKILL);
    waitForProgram({pid_, name_, ""});
}

ProcessResult BackgroundProgram::wait() {
    const ProgramOutcome outcome = waitForProgram({pid_, name_, ""});
    // The child is marked as reaped so the destructor leaves it alone.
    pid_ = -1;
    return ProcessResult{outcome.exitStatus, streams_.read("stdout"), streams_.read("stderr")};
}

std::vector<pid_t> childProcesses(pid_t parent) {
    std::vector<pid_t> children;
    std::error_code code;
    for (const auto& entry : std::filesystem::directory_iterator("/proc", code)) {
        const std::string name = entry.path().filename().string();
        // Only all-digit entries of /proc are processes.
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        // The parent is the second field after the command name in parentheses.
        const std::string stat = readFile(entry.path() / "stat");
        // The command name may hold blanks and parentheses, so fields are read after the last ')':
        // the state letter, then the parent pid. A process that ended meanwhile gives an empty
        // text that fails to parse and is skipped.
        std::istringstream fields(stat.substr(stat.rfind(')') + 1));
        std::string state;
        pid_t ppid = 0;
        if (fields >> state >> ppid && ppid == parent) children.push_back(std::stoi(name));
    }
    return children;
}

ProcessResult runMolframeIn(const std::filesystem::path& folder,
                            const std::vector<std::string>& arguments) {
    // MOLFRAME_EXE and MOLFRAME_SOURCE_DIR are macros defined outside this file.
    return runProgram(MOLFRAME_EXE, arguments, folder);
}

std::filesystem::path sourcePath(const std::string& relative) {
    return std::filesystem::path(MOLFRAME_SOURCE_DIR) / relative;
}

std::filesystem::path corpusPath(const std::string& name) {
    return sourcePath("tests/data/corpus/" + name);
}

std::vector<std::string> corpusStructureNames() {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(sourcePath("tests/data/corpus"))) {
        // Only an exact ".cif" extension counts. The names are sorted so the tests run in a fixed
        // order.
        if (entry.path().extension() == ".cif") names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

void copyRunInputs(const Scratch& folder, const std::string& sourceFolder) {
    for (const char* name : {"at.cif", "kesp.dat"}) {
        folder.write(name, readFile(sourcePath(sourceFolder + "/" + name)));
    }
}

std::vector<std::string> namesIn(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

std::vector<std::string> tabFields(const std::string& line) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (std::size_t tab = line.find('\t'); tab != std::string::npos;
         tab = line.find('\t', start)) {
        fields.push_back(line.substr(start, tab - start));
        start = tab + 1;
    }
    fields.push_back(line.substr(start));
    return fields;
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    // getline drops each '\n' and a final line end adds no empty line, but a '\r' stays in the
    // line.
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

}  // namespace molframe::test
