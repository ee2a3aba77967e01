#include "draw/finished_run.hpp"

#include <charconv>
#include <cmath>
#include <optional>
#include <type_traits>
#include <utility>

#include "frame/frame_handedness.hpp"
#include "prep/selected_atoms.hpp"
#include "record/fields.hpp"
#include "system/input_file.hpp"

namespace molframe {

namespace {

namespace fs = std::filesystem;

std::vector<std::string_view> linesOf(std::string_view text) {
    std::vector<std::string_view> lines;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        lines.push_back(line);
        if (end == std::string_view::npos) break;
        text.remove_prefix(end + 1);
    }
    return lines;
}

std::string_view trimmed(std::string_view text) {
    const std::size_t first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

/// Columns `first` to `first + width - 1` (from 1) of the line; blanks where it is shorter.
std::string_view columns(std::string_view line, std::size_t first, std::size_t width) {
    if (line.size() < first) return {};
    return line.substr(first - 1, width);
}

/// A number too wide for its field, which the record layer prints as asterisks.
bool isTooWide(std::string_view field) {
    field = trimmed(field);
    return !field.empty() && field.find_first_not_of('*') == std::string_view::npos;
}

template <class Number>
std::optional<Number> numberOf(std::string_view field) {
    field = trimmed(field);
    Number value{};
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    if (field.empty() || error != std::errc() || end != field.data() + field.size()) {
        return std::nullopt;
    }
    if constexpr (std::is_floating_point_v<Number>) {
        if (!std::isfinite(value)) return std::nullopt;
    }
    return value;
}

/// Reads the lines of a text one after the other, failing with the record number.
class Records {
  public:
    Records(std::string_view text, const fs::path& path) : lines_(linesOf(text)), path_(path) {}

    std::size_t size() const { return lines_.size(); }
    std::string_view operator[](std::size_t k) const { return lines_[k]; }

    /// The position of the first line from `from` on that reads `wanted` (blanks behind it
    /// ignored); fails naming what is missing.
    std::size_t find(std::string_view wanted, std::size_t from, const char* missing) const {
        for (std::size_t k = from; k < lines_.size(); ++k) {
            std::string_view line = lines_[k];
            line.remove_suffix(line.size() - (line.find_last_not_of(' ') + 1));
            if (line == wanted) return k;
        }
        failFile(std::string("not a finished molframe report: ") + missing);
    }

    /// The number in the columns of record k, or a failure naming what it should be.
    template <class Number>
    Number number(std::size_t k, std::size_t first, std::size_t width, const char* what) const {
        const std::optional<Number> value = numberOf<Number>(columns(lines_[k], first, width));
        if (!value) {
            fail(k, "bad " + std::string(what) + " \"" +
                        std::string(trimmed(columns(lines_[k], first, width))) + "\"");
        }
        return *value;
    }

    [[noreturn]] void fail(std::size_t k, const std::string& cause) const {
        throw RunReadError(path_.string(), int64_t(k + 1), cause);
    }
    [[noreturn]] void failFile(const std::string& cause) const {
        throw RunReadError(path_.string(), cause);
    }

  private:
    std::vector<std::string_view> lines_;
    fs::path path_;
};

constexpr std::array<std::string_view, 3> axisTags = {" A  VL = ", " A  VS = ", " A  VV = "};

/// The line molframe --right-handed writes after the axes when it reversed VV.
constexpr std::string_view reversedVVLine =
    " Right-handed frame: molecular coordinates along VL, VS and -VV";

/// Extents from the three lines after " Molecular orientation vectors": "(F10.5,' A  VL = ',...";
/// the frame of the molecular coordinates is left-handed when the axes there are and no line
/// after them says VV was reversed.
std::array<double, 3> readExtents(const Records& report, bool& leftHanded) {
    const std::size_t heading =
        report.find(" Molecular orientation vectors", 0, "no orientation vectors");
    std::array<double, 3> extents{};
    std::array<std::array<double, 3>, 3> axes{};
    for (std::size_t axis = 0; axis < 3; ++axis) {
        const std::size_t k = heading + 1 + axis;
        if (k >= report.size() || columns(report[k], 11, 9) != axisTags[axis]) {
            report.fail(k, "no " + std::string(axisTags[axis].substr(4, 2)) + " axis line");
        }
        extents[axis] = report.number<double>(k, 1, 10, "extent");
        for (std::size_t c = 0; c < 3; ++c) {
            axes[axis][c] = report.number<double>(k, 20 + 10 * c, 10, "axis component");
        }
    }
    const double det = axes[0][0] * (axes[1][1] * axes[2][2] - axes[1][2] * axes[2][1]) -
                       axes[0][1] * (axes[1][0] * axes[2][2] - axes[1][2] * axes[2][0]) +
                       axes[0][2] * (axes[1][0] * axes[2][1] - axes[1][1] * axes[2][0]);
    const std::size_t after = heading + 4;
    const bool reversed = after < report.size() && report[after] == reversedVVLine;
    leftHanded = det < 0 && !reversed;
    return extents;
}

/// The atom lines "(I4,1X,3F10.5,4X,2A4,I2)" after " Molecular Coordinates" and its heading:
/// label, type symbol and flag; the atom count is their number.
void readMolecularCoordinates(const Records& report, FinishedRun& run, std::vector<int>& flags) {
    const std::size_t heading =
        report.find(" Molecular Coordinates", 0, "no molecular coordinates");
    std::size_t k = heading + 2;
    for (; k < report.size() && !trimmed(report[k]).empty(); ++k) {
        const std::string_view line = report[k];
        if (line.size() < 49) report.fail(k, "short atom line");
        if (!isTooWide(columns(line, 1, 4))) report.number<int>(k, 1, 4, "group");
        run.label.emplace_back(trimmed(columns(line, 40, 4)));
        run.typeSymbol.emplace_back(trimmed(columns(line, 44, 4)));
        flags.push_back(report.number<int>(k, 48, 2, "flag"));
    }
    for (; k < report.size(); ++k) {
        if (!trimmed(report[k]).empty()) report.fail(k, "line after the molecular coordinates");
    }
}

/// The selection echo between the atom listing and " TRANSFER MATRIX": integers in fields of
/// five, each line after an empty one (groups, group sizes, atoms, then in range mode the
/// first and last atom); in flag mode the flags follow directly. Marks the selected atoms.
void readSelection(const Records& report, const std::vector<int>& flags, FinishedRun& run) {
    const std::size_t atoms = flags.size();
    const std::size_t transfer = report.find(" TRANSFER MATRIX", 1 + atoms, "no transfer matrix");
    std::vector<int> echo;
    for (std::size_t k = 1 + atoms; k < transfer; ++k) {
        const bool integers = k > 1 + atoms && report[k - 1].empty();
        if (report[k].empty() || !integers) continue;
        for (std::size_t first = 1; first <= report[k].size(); first += 5) {
            echo.push_back(report.number<int>(k, first, 5, "selection echo"));
        }
    }
    const bool known = !echo.empty() && echo[0] >= 1;
    const std::size_t groups = known ? static_cast<std::size_t>(echo[0]) : 0;
    const bool rangeMode = known && echo.size() == groups + 4;
    if (!known || (echo.size() != groups + 2 && !rangeMode) ||
        echo[groups + 1] != static_cast<int>(atoms)) {
        report.failFile("not a finished molframe report: selection echo does not match " +
                        std::to_string(atoms) + " atoms");
    }
    for (std::size_t i = 0; i < atoms; ++i) {
        const auto number = static_cast<int>(i + 1);
        run.selected.push_back(rangeMode ? echo[groups + 2] <= number && number <= echo[groups + 3]
                                         : flags[i] != 0);
    }
}

/// The XYZ records "(A4,3F12.7)" after the count and an empty record.
void readXyz(const Records& xyz, const fs::path& reportPath, FinishedRun& run) {
    if (xyz.size() == 0) xyz.failFile("not a molframe XYZ file: empty");
    // A count of 1000 atoms or more is too wide for its field (I3): the report counts them.
    if (!isTooWide(xyz[0])) {
        const auto count = xyz.number<int>(0, 1, xyz[0].size(), "atom count");
        if (count != static_cast<int>(run.typeSymbol.size())) {
            xyz.failFile(std::to_string(count) + " atoms, but " + reportPath.string() + " has " +
                         std::to_string(run.typeSymbol.size()));
        }
    }
    if (xyz.size() < run.typeSymbol.size() + 2) xyz.failFile("not a molframe XYZ file: short");
    for (std::size_t i = 0; i < run.typeSymbol.size(); ++i) {
        const std::size_t k = i + 2;
        const std::string_view type = trimmed(columns(xyz[k], 1, 4));
        if (type != run.typeSymbol[i]) {
            xyz.fail(k, "type symbol \"" + std::string(type) + "\" where " + reportPath.string() +
                            " has \"" + run.typeSymbol[i] + "\"");
        }
        run.position.push_back({xyz.number<double>(k, 5, 12, "coordinate"),
                                xyz.number<double>(k, 17, 12, "coordinate"),
                                xyz.number<double>(k, 29, 12, "coordinate")});
    }
}

/// Everything the report gives: name, extents, labels, type symbols, selection.
FinishedRun readReport(std::string_view text, const FinishedRunFiles& files) {
    const Records report(text, files.report);
    FinishedRun run;
    run.name = files.name;
    run.extents = readExtents(report, run.leftHanded);
    std::vector<int> flags;
    readMolecularCoordinates(report, run, flags);
    readSelection(report, flags, run);
    return run;
}

/// A label or type symbol of the tables, blanks taken off as the report's reader does.
std::string textOf(const Label& text) {
    return std::string(trimmed(asView(text)));
}

/// The value the report prints for the extent; the extent itself where the field overflows.
double reportedExtent(float extent) {
    const std::optional<double> printed = numberOf<double>(extentText(extent));
    return printed ? *printed : extent;
}

/// The whole text of a file of the run; RunReadError "<path>: cannot read: <cause>" when it
/// cannot be opened or read.
std::string readRunFile(const fs::path& path) {
    FileProblem problem;
    InputStage stage{};
    std::optional<std::string> text = readInputFile(path.string(), problem, stage);
    if (!text) throw RunReadError(path.string(), "cannot read: " + problem.cause());
    return std::move(*text);
}

}  // namespace

std::string extentText(float extent) {
    return std::string(trimmed(formatFixed(extent, 10, 5)));
}

FinishedRun finishedRunOf(const RunData& data, std::string name) {
    FinishedRun run;
    run.name = std::move(name);
    for (std::size_t axis = 0; axis < 3; ++axis) {
        run.extents[axis] = reportedExtent(data.axes.extent[axis]);
    }
    const AtomTable& atoms = data.atoms;
    for (int32_t i = 0; i < data.atomCount; ++i) {
        run.label.push_back(textOf(atoms.label[i]));
        run.typeSymbol.push_back(textOf(atoms.typeSymbol[i]));
        run.position.push_back({atoms.molVL[i], atoms.molVS[i], atoms.molVV[i]});
    }
    run.selected.assign(run.position.size(), false);
    forEachSelectedAtom(data.selection, atoms, data.atomCount,
                        [&](int32_t atom) { run.selected[atom - 1] = true; });
    run.leftHanded = isLeftHanded(data.axes);
    return run;
}

void makeRightHanded(FinishedRun& run) {
    if (!run.leftHanded) return;
    for (std::array<double, 3>& position : run.position) position[2] = -position[2];
    run.leftHanded = false;
}

FinishedRunFiles runFilesOf(const fs::path& run) {
    std::error_code code;
    if (fs::is_directory(run, code)) {
        const fs::path absolute = fs::weakly_canonical(fs::absolute(run));
        return {run / "at.dat", run / "mc.xyz", absolute.filename().string()};
    }
    const fs::path extension = run.extension();
    if (extension != ".dat" && extension != ".xyz") {
        throw RunReadError(run.string(),
                           "neither a run folder nor a <name>.dat or <name>.xyz file");
    }
    fs::path stem = run;
    stem.replace_extension();
    return {fs::path(stem) += ".dat", fs::path(stem) += ".xyz", stem.filename().string()};
}

FinishedRun readFinishedRun(const FinishedRunFiles& files) {
    // The report first: an unfinished run is told as such even where "mc.xyz" is missing.
    const std::string report = readRunFile(files.report);
    FinishedRun run = readReport(report, files);
    const std::string xyz = readRunFile(files.xyz);
    readXyz(Records(xyz, files.xyz), files.report, run);
    return run;
}

FinishedRun parseFinishedRun(std::string_view report, std::string_view xyz,
                             const FinishedRunFiles& files) {
    FinishedRun run = readReport(report, files);
    readXyz(Records(xyz, files.xyz), files.report, run);
    return run;
}

}  // namespace molframe
