// The report pages the browser test opens, made with the report library:
//   report-fixture MOLFRAME SOURCE_DIR PAGES_DIR
// PAGES_DIR/small: the three bundled examples run by molframe, one of them again under a name
// that needs escaping and once more as a disordered molecule of a file whose name is 250
// characters long, two with a floating-point note, one with a molecule number, four with NPR1
// and NPR2, each with its dimensions, narrowest slit and cylinder, volume and shape; a network
// and two failed structures, written by writeReport (pictures and page).
// PAGES_DIR/plain: the same rows without NPR1 and NPR2: a page without a shape map.
// PAGES_DIR/large: 10,000 rows of varied extents and ratios, one in seven failed, one in five
// with a floating-point note, one in eleven successful ones without ratios, each successful
// row's picture and thumbnail a link to one drawn picture, written by formatReportPage.
// PAGES_DIR/expected.json: how many rows and how many points of the shape map each page has.
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "draw/finished_run.hpp"
#include "draw/report_page.hpp"
#include "shape/molecule_shape.hpp"
#include "support/child_process.hpp"
#include "system/output_file.hpp"

namespace fs = std::filesystem;
using namespace molframe;
using namespace molframe;

namespace {

std::string fixed5(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.5f", value);
    return text;
}

std::string fixed4(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.4f", value);
    return text;
}

/// Runs molframe on examples/<name> in <pages>/runs/<name>; the row of its results as <stem>.
ReportRow exampleRow(const fs::path& molframe, const fs::path& source, const fs::path& pages,
                     const std::string& name, const std::string& stem, const std::string& npr1,
                     const std::string& npr2, const std::string& note = "") {
    const fs::path run = pages / "runs" / stem;
    fs::create_directories(run);
    for (const char* file : {"at.cif", "kesp.dat"}) {
        fs::copy_file(source / "examples" / name / file, run / file);
    }
    const ProgramOutcome outcome = runProgram({molframe, {}, run, {}, {}});
    if (!outcome.succeeded()) throw std::runtime_error("molframe failed on " + name);
    fs::copy_file(run / "at.dat", pages / "small" / (stem + ".dat"));
    fs::copy_file(run / "mc.xyz", pages / "small" / (stem + ".xyz"));
    FinishedRun finished = readFinishedRun(runFilesOf(run));
    finished.name = stem;
    const ShapeDescriptors shape =
        moleculeShape(finished.typeSymbol, finished.position, finished.selected);
    return {
        "structures/" + name + ".cif",
        stem,
        std::to_string(finished.atomCount()),
        {fixed5(finished.extents[0]), fixed5(finished.extents[1]), fixed5(finished.extents[2])},
        "ok",
        "",
        "",
        "",
        note,
        npr1,
        npr2,
        finished,
        {fixed4(*shape.dimensions[0]), fixed4(*shape.dimensions[1]), fixed4(*shape.dimensions[2])},
        fixed4(*shape.minWidth),
        fixed4(*shape.minPore),
        fixed4(*shape.volume),
        shape.shape};
}

/// How many rows and points of the shape map a page has.
struct PageCounts {
    std::size_t rows = 0;
    std::size_t points = 0;
};

PageCounts smallPages(const fs::path& molframe, const fs::path& source, const fs::path& pages) {
    fs::create_directories(pages / "small");
    fs::create_directories(pages / "plain");
    std::vector<ReportRow> rows;
    rows.push_back(
        exampleRow(molframe, source, pages, "dk-ml7-66", "dk-ml7-66", "0.18213", "0.87421"));
    rows.push_back(
        exampleRow(molframe, source, pages, "cod-1100772", "cod-1100772", "0.31107", "0.74562"));
    rows.back().molecule = "2";
    rows.push_back(exampleRow(molframe, source, pages, "esser-jw367", "esser-jw367", "0.05530",
                              "0.97310",
                              "Note: The following floating-point exceptions are signalling: "
                              "IEEE_UNDERFLOW_FLAG"));
    rows.push_back(exampleRow(molframe, source, pages, "dk-ml7-66", "odd name #1 & <x>", "", "",
                              "Note: The following floating-point exceptions are signalling: "
                              "IEEE_OVERFLOW_FLAG"));
    // A name of 250 characters without a blank: it wraps within its cell.
    rows.push_back(
        exampleRow(molframe, source, pages, "dk-ml7-66", "long-name", "0.18213", "0.87421"));
    rows.back().file = "structures/" + std::string(230, 'x') + "-long.cif";
    rows.back().status = "disordered";
    rows.push_back({"structures/framework.cif",
                    "framework",
                    "-",
                    {"-", "-", "-"},
                    "network",
                    "an extended network: Cd4 O16 S4",
                    "",
                    "Cd4 O16 S4",
                    "",
                    "",
                    "",
                    std::nullopt});
    rows.push_back({"structures/broken.cif",
                    "broken",
                    "-",
                    {"-", "-", "-"},
                    "import failed",
                    "molframe-import: structures/broken.cif:3:1: Wrong number of values",
                    "",
                    "",
                    "",
                    "",
                    "",
                    std::nullopt});
    rows.push_back({"structures/short.cif",
                    "short",
                    "-",
                    {"-", "-", "-"},
                    "molframe failed",
                    "molframe: at.cif, record 148: end of file",
                    "",
                    "",
                    "",
                    "0.3",  // ratios of a failed row are not shown
                    "0.9",
                    std::nullopt});
    std::vector<std::string> problems = writeReport(rows, pages / "small");
    for (ReportRow& row : rows) row.npr1 = row.npr2 = "";
    for (const std::string& problem : writeReport(rows, pages / "plain")) {
        problems.push_back(problem);
    }
    for (const std::string& problem : problems) std::cerr << problem << "\n";
    if (!problems.empty()) throw std::runtime_error("the small reports have problems");
    return {rows.size(), 4};
}

PageCounts largePage(const fs::path& pages) {
    const fs::path folder = pages / "large";
    const fs::path pictures = folder / pictureFolderName;
    fs::create_directories(pictures / thumbnailFolderName);
    const auto [smallPicture, smallThumbnail] = reportPicturePaths(pages / "small", "dk-ml7-66");
    fs::copy_file(smallPicture, pictures / "picture.svg");
    fs::copy_file(smallThumbnail, pictures / thumbnailFolderName / "picture.svg");
    std::size_t points = 0;
    std::vector<ReportPageRow> rows;
    uint32_t state = 12345;
    const auto next = [&state] {  // a small linear congruential sequence, the same every time
        state = state * 1664525u + 1013904223u;
        return (state >> 8) / static_cast<double>(1u << 24);
    };
    for (int k = 1; k <= 10000; ++k) {
        char stem[16];
        std::snprintf(stem, sizeof stem, "s%05d", k);
        if (k % 7 == 0) {
            rows.push_back({{std::string("in/") + stem + ".cif",
                             stem,
                             "-",
                             {"-", "-", "-"},
                             "import failed",
                             "molframe-import: no cell",
                             "",
                             "",
                             "",
                             "",
                             "",
                             std::nullopt},
                            "-",
                            false});
            continue;
        }
        const double vl = 5 + 30 * next(), vs = vl * next(), vv = vs * next();
        // Ratios inside the triangle: NPR1 <= NPR2 <= 1 and NPR1 + NPR2 >= 1.
        const double npr1 = next(), least = std::max(npr1, 1 - npr1);
        const double npr2 = least + (1 - least) * next();
        const bool ratios = k % 11 != 0;
        points += ratios ? 1 : 0;
        rows.push_back({{std::string("in/") + stem + ".cif",
                         stem,
                         std::to_string(10 + static_cast<int>(200 * next())),
                         {fixed5(vl), fixed5(vs), fixed5(vv)},
                         "ok",
                         "",
                         "",
                         "",
                         k % 5 == 0 ? "Note: The following floating-point exceptions are "
                                      "signalling: IEEE_UNDERFLOW_FLAG"
                                    : "",
                         ratios ? fixed5(npr1) : "",
                         ratios ? fixed5(npr2) : "",
                         std::nullopt,
                         {fixed4(vl / 2 + 3), fixed4(vs / 2 + 3), fixed4(vv / 2 + 3)},
                         fixed4(vv / 2 + 2.9),
                         fixed4(vs / 2 + 3.1),
                         fixed4(10 * vl),
                         ratios ? "rod" : ""},
                        "C23 H21 N O",
                        true});
        for (const fs::path& picture : reportPicturePaths(folder, stem)) {
            fs::create_symlink("picture.svg", picture);
        }
    }
    const std::string html = formatReportPage(rows);
    const FileText page{folder / reportPageName, html};
    if (const auto failure = writeFilesWhole({&page, 1})) throw std::runtime_error(*failure);
    return {rows.size(), points};
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: report-fixture MOLFRAME SOURCE_DIR PAGES_DIR\n";
        return 2;
    }
    const fs::path pages = argv[3];
    try {
        fs::remove_all(pages);
        const PageCounts small = smallPages(argv[1], argv[2], pages);
        const PageCounts large = largePage(pages);
        const auto json = [](const PageCounts& counts) {
            return "{\"rows\": " + std::to_string(counts.rows) +
                   ", \"points\": " + std::to_string(counts.points) + "}";
        };
        const std::string counts = "{\"small\": " + json(small) +
                                   ", \"plain\": " + json({small.rows, 0}) +
                                   ", \"large\": " + json(large) + "}\n";
        const FileText expected{pages / "expected.json", counts};
        if (const auto failure = writeFilesWhole({&expected, 1})) {
            throw std::runtime_error(*failure);
        }
    } catch (const std::exception& error) {
        std::cerr << "report-fixture: " << error.what() << "\n";
        return 1;
    }
    return 0;
}
