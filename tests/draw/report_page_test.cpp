// The batch report page: every row with its columns escaped, failed rows marked, thumbnails
// linked lazily by relative names, the shape map's points where the ratios put them, nothing
// fetched from elsewhere; and the report written into a batch's folder with a picture and a
// thumbnail per structure that went through.
#include "draw/report_page.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "draw/finished_run.hpp"
#include "draw/finished_run_support.hpp"
#include "draw/frame_picture.hpp"
#include "draw/picture_svg.hpp"
#include "support/scratch.hpp"

namespace molframe {
namespace {

namespace fs = std::filesystem;
using molframe::test::namesIn;
using molframe::test::Scratch;

// A row that went through with every column filled. Its npr1 and npr2 are left empty, so on its
// own it puts no point on the shape map.
const ReportRow okRow{"in/dk.cif",
                      "dk",
                      "46",
                      {"14.88230", "9.20268", "5.83216"},
                      "ok",
                      "",
                      "",
                      "",
                      "",
                      "",
                      "",
                      {},
                      {"17.6123", "11.5800", "7.3012"},
                      "6.9300",
                      "10.8500",
                      "352.120",
                      "disc"};
// File and stem carry each of HTML's special characters, and the stem also has '#', '?' and
// spaces, which links must percent-encode. The note's <x> checks escaping in the note column.
const ReportRow oddRow{"in/a <b> & \"c\".cif",
                       "a <b> & \"c\" #1?",
                       "3",
                       {"1.00000", "0.50000", "0.00000"},
                       "ok",
                       "",
                       "1",
                       "",
                       "Note: The following floating-point exceptions are signalling: "
                       "IEEE_OVERFLOW_FLAG <x>",
                       "",
                       "",
                       {}};
// A failed row: dashes in place of numbers, and a diagnostic with <here> to check escaping.
const ReportRow failedRow{"in/broken.cif",
                          "broken",
                          "-",
                          {"-", "-", "-"},
                          "import failed",
                          "molframe-import: in/broken.cif:3:1: Wrong number of values <here>",
                          "",
                          "",
                          "",
                          "",
                          "",
                          {}};

// Gives the first capture group of each match when the pattern has one, and the whole match
// otherwise. A match's size counts the whole match plus its groups, so a size above 1 means there
// is a group.
std::vector<std::string> matches(const std::string& text, const std::string& pattern) {
    const std::regex re(pattern);
    std::vector<std::string> found;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), re); it != std::sregex_iterator();
         ++it) {
        found.push_back(it->size() > 1 ? (*it)[1].str() : it->str());
    }
    return found;
}

/// The body rows of the page, one text each.
std::vector<std::string> bodyRows(const std::string& page) {
    // The page must hold a <tbody>. std::regex's '.' does not match a newline, so a row is found
    // only when its <tr> and </tr> are on one line.
    const std::size_t body = page.find("<tbody>");
    return matches(page.substr(body, page.find("</tbody>") - body), "<tr[^>]*>.*?</tr>");
}

// The network row is the failed row under another file name and status, so only the status decides
// its class.
TEST(ReportPageTest, EveryRowWithItsColumnsEscapedAndFailedRowsMarked) {
    ReportRow network = failedRow;
    network.file = "in/framework.cif";
    network.status = "network";
    const std::vector<ReportPageRow> rows = {{okRow, "C23 H21 N O", true},
                                             {failedRow, "-", false},
                                             {oddRow, "C2 H", true},
                                             {network, "Cd O4", false}};
    const std::string page = formatReportPage(rows);
    const std::vector<std::string> html = bodyRows(page);
    ASSERT_EQ(html.size(), 4u);
    // The file's name in a cell of its own that wraps it, the whole name its tooltip.
    EXPECT_EQ(
        html[0].find("<tr><td class=\"file\" title=\"in/dk.cif\"><span>in/dk.cif</span></td>"), 0u);
    // The cells after the file cell, in order. A cell holding markup, such as the picture's link,
    // does not match [^<]* and drops out, and each empty string is an empty column.
    EXPECT_EQ(matches(html[0], "<td(?! class=\"file)[^>]*>([^<]*)</td>"),
              (std::vector<std::string>{"", "C23 H21 N O", "46", "17.6123", "11.5800", "7.3012",
                                        "6.9300", "10.8500", "352.120", "disc", "ok", "", ""}));
    // rfind with a start of 0 that returns 0 means the row begins with the marked tag.
    EXPECT_EQ(html[1].rfind("<tr class=\"failed\">", 0), 0u);
    // A network is no failure: the file holds no molecule to run.
    EXPECT_EQ(html[3].rfind("<tr class=\"network\">", 0), 0u);
    EXPECT_NE(html[1].find("molframe-import: in/broken.cif:3:1: Wrong number of values "
                           "&lt;here&gt;"),
              std::string::npos);
    EXPECT_NE(html[2].find("<td class=\"file\" title=\"in/a &lt;b&gt; &amp; &quot;c&quot;.cif\">"
                           "<span>in/a &lt;b&gt; &amp; &quot;c&quot;.cif</span></td>"),
              std::string::npos);
    // The floating-point note has a column of its own, apart from the diagnostic.
    EXPECT_NE(html[2].find("<td class=\"diagnostic\"></td><td class=\"note\">Note: The following "
                           "floating-point exceptions are signalling: IEEE_OVERFLOW_FLAG "
                           "&lt;x&gt;</td>"),
              std::string::npos);
    // No raw <b> anywhere shows that the odd row's name was escaped in every place it appears, not
    // only in the cells checked above.
    EXPECT_EQ(page.find("<b>"), std::string::npos);
    // Of four rows, the two that are ok count as went through, and the network row is counted
    // apart from the failed one.
    EXPECT_NE(page.find("4 structures: 2 went through, 1 network, 1 failed."), std::string::npos);
    EXPECT_NE(page.find("<span id=\"shown\">4 of 4 shown</span>"), std::string::npos);

    // Fourteen sortable headings, numbers where the values are numbers, the lengths' unit under
    // their names, then the pictures'.
    EXPECT_EQ(
        matches(page, "<th class=\"sortable\" data-type=\"([a-z]+)\""),
        (std::vector<std::string>{"text", "text", "text", "number", "number", "number", "number",
                                  "number", "number", "number", "text", "text", "text", "text"}));
    // Only the six length, width, thickness, min_width, min_pore and volume headings carry a unit
    // span, and they carry it in this order.
    EXPECT_EQ(matches(page, "<th class=\"sortable\"[^>]*>([^<]*)<span class=\"unit\">"),
              (std::vector<std::string>{"length", "width", "thickness", "min_width", "min_pore",
                                        "volume"}));
    // The note column is the last sortable heading.
    EXPECT_EQ(matches(page, "<th class=\"sortable\"[^>]*>([^<]*)</th>").back(), "note");
}

// Only the rows flagged true get an image. Both flagged-false rows get none, whatever their
// status, and the drawless row shows the words instead.
TEST(ReportPageTest, ThumbnailsAreLazyLinksToThePictures) {
    const ReportRow drawless{"in/x.cif", "x", "3", {"1", "1", "0"}, "ok", "", "", "", "",
                             "",         "",  {}};
    const std::vector<ReportPageRow> rows = {{okRow, "C23 H21 N O", true},
                                             {failedRow, "-", false},
                                             {oddRow, "C2 H", true},
                                             {drawless, "-", false}};
    const std::vector<std::string> html = bodyRows(formatReportPage(rows));
    ASSERT_EQ(html.size(), 4u);
    // The stem percent-encoded: space %20, < %3C, > %3E, & %26, " %22, # %23, ? %3F. Without that,
    // '#' and '?' would start a fragment or query.
    const std::string odd = "a%20%3Cb%3E%20%26%20%22c%22%20%231%3F.svg";
    // The thumbnail is a fixed 240 by 120, loaded lazily and decoded asynchronously, and its alt
    // text uses the stem.
    EXPECT_EQ(
        matches(html[0], "<img[^>]*>"),
        (std::vector<std::string>{"<img class=\"thumbnail\" src=\"pictures/thumbnails/dk.svg\" "
                                  "loading=\"lazy\" "
                                  "decoding=\"async\" width=\"240\" height=\"120\" "
                                  "alt=\"dk in its frame\">"}));
    EXPECT_EQ(matches(html[0], "<a href=\"([^\"]*)\""),
              (std::vector<std::string>{"pictures/dk.svg"}));
    EXPECT_EQ(matches(html[2], "<a href=\"([^\"]*)\""),
              (std::vector<std::string>{"pictures/" + odd}));
    EXPECT_EQ(matches(html[2], "src=\"([^\"]*)\""),
              (std::vector<std::string>{"pictures/thumbnails/" + odd}));
    EXPECT_EQ(matches(html[1], "<img").size(), 0u);
    EXPECT_EQ(matches(html[3], "<img").size(), 0u);
    EXPECT_NE(html[3].find("<td class=\"picture\">no picture</td>"), std::string::npos);
}

// The row is given ratios so that the map is drawn; then nothing on the page may reach outside it.
TEST(ReportPageTest, NeedsNothingFromElsewhere) {
    ReportRow placed = okRow;
    placed.npr1 = "0.21543";
    placed.npr2 = "0.90127";
    const std::vector<ReportPageRow> rows = {{placed, "C23 H21 N O", true}};
    const std::string page = formatReportPage(rows);
    ASSERT_NE(page.find("<svg id=\"map\""), std::string::npos);  // the map is drawn in the page
    for (const char* outside : {"http:", "https:", "<link", "@import", "url(", "@font-face"}) {
        EXPECT_EQ(page.find(outside), std::string::npos) << outside;
    }
    // Every link and source is relative: it has no scheme colon and does not start at the root.
    for (const std::string& target : matches(page, "(?:src|href)=\"([^\"]*)\"")) {
        EXPECT_EQ(target.find(':'), std::string::npos) << target;
        EXPECT_NE(target.front(), '/') << target;
    }
    // Exactly one script, inline.
    EXPECT_EQ(matches(page, "<script[^>]*>").size(), 1u);
    EXPECT_EQ(matches(page, "<script[^>]*src").size(), 0u);
    EXPECT_EQ(
        page.rfind("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">", 0), 0u);
    // 16 is the length of the closing text: 7 + 1 + 7 + 1.
    EXPECT_EQ(page.substr(page.size() - 16), "</body>\n</html>\n");
}

// The stem "es #2" has a space and '#', yet the files are named with the raw stem; only links are
// encoded.
TEST(ReportPageTest, WritesThePageAndAPicturePerStructureThatWentThrough) {
    Scratch dir;
    const fs::path out = dir.path() / "out";
    fs::create_directory(out);
    ReportRow dk = okRow;
    dk.run = molframe::test::engineRunOfExample("dk-ml7-66", "dk");
    ReportRow es{"in/es.cif", "es #2", "32", {"12.27674", "9.53281", "1.81899"},
                 "ok",        "",      "",   "",
                 "",          "",      "",   {}};
    es.run = molframe::test::engineRunOfExample("esser-jw367", "es #2");
    // A row that went through without a molecule to draw: shown without a picture.
    const ReportRow drawless{
        "in/gone.cif", "gone", "3", {"1", "1", "1"}, "ok", "", "", "", "", "", "", {}};
    const std::vector<ReportRow> rows = {dk, failedRow, es, drawless};

    const std::vector<std::string> problems = writeReport(rows, out);
    EXPECT_EQ(problems, std::vector<std::string>{});
    // Neither the failed row nor the drawless row, which has no run, gets a picture.
    EXPECT_EQ(namesIn(out), (std::vector<std::string>{"index.html", "pictures"}));
    EXPECT_EQ(namesIn(out / "pictures"),
              (std::vector<std::string>{"dk.svg", "es #2.svg", "thumbnails"}));
    EXPECT_EQ(namesIn(out / "pictures/thumbnails"),
              (std::vector<std::string>{"dk.svg", "es #2.svg"}));
    // Each written file must equal a fresh rendering of the same run, so drawing a run twice must
    // give the same bytes.
    for (const ReportRow* row : {&dk, &es}) {
        EXPECT_TRUE(molframe::test::readFile(out / "pictures" / (row->stem + ".svg")) ==
                    renderSvg(drawFramePicture(*row->run)))
            << row->stem;
        EXPECT_TRUE(molframe::test::readFile(out / "pictures/thumbnails" / (row->stem + ".svg")) ==
                    renderSvg(drawThumbnailPicture(*row->run)))
            << row->stem;
    }
    // The page is flagged true only where a picture was written. The formulas come from the runs,
    // not from the rows' fields.
    const std::vector<ReportPageRow> shown = {{dk, "C23 H21 N O", true},
                                              {failedRow, "-", false},
                                              {es, "C9 H9 B2 Br Cl F8 N2", true},
                                              {drawless, "-", false}};
    EXPECT_TRUE(molframe::test::readFile(out / "index.html") == formatReportPage(shown));
}

TEST(ReportPageTest, AFolderThatCannotBeWrittenIsAProblem) {
    Scratch dir;
    const fs::path missing = dir.path() / "missing";
    // The output folder is not created, so its absence is reported against the page's path and
    // nothing is written.
    const std::vector<std::string> problems = writeReport({{failedRow}}, missing);
    EXPECT_EQ(problems, (std::vector<std::string>{(missing / "index.html").string() +
                                                  ": cannot write: the folder " + missing.string() +
                                                  " does not exist"}));
    EXPECT_FALSE(fs::exists(missing));
}

TEST(ReportPageTest, APictureThatCannotBeWrittenIsAProblemAndTheRowHasNone) {
    Scratch dir;
    const fs::path out = dir.path() / "out";
    // A folder where the picture file would go makes that one write fail.
    fs::create_directories(out / "pictures/dk.svg");  // a folder where the picture would go
    ReportRow dk = okRow;
    dk.run = molframe::test::engineRunOfExample("dk-ml7-66", "dk");
    // A pointer and a count, passing the one row.
    const std::vector<std::string> problems = writeReport({&dk, 1}, out);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].rfind((out / "pictures/dk.svg").string() + ": cannot write: ", 0), 0u)
        << problems[0];
    // With the picture missing, its thumbnail is not written either, and the page shows the row
    // flagged false.
    EXPECT_FALSE(fs::exists(out / "pictures/thumbnails/dk.svg"));  // the two go together
    const std::vector<ReportPageRow> shown = {{dk, "C23 H21 N O", false}};
    EXPECT_TRUE(molframe::test::readFile(out / "index.html") == formatReportPage(shown));
}

// A file where the thumbnails folder would go is reported once, not once per row. No picture is
// written for any row, as the listing of pictures shows.
TEST(ReportPageTest, AThumbnailFolderThatCannotBeMadeIsOneProblemAndNoRowHasPictures) {
    Scratch dir;
    const fs::path out = dir.path() / "out";
    fs::create_directories(out / "pictures");
    molframe::test::writeFile(out / "pictures/thumbnails", "a file where the folder would go\n");
    ReportRow dk = okRow;
    dk.run = molframe::test::engineRunOfExample("dk-ml7-66", "dk");
    ReportRow again = dk;
    again.stem = "again";
    const std::vector<ReportRow> rows = {dk, again};
    const std::vector<std::string> problems = writeReport(rows, out);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(
        problems[0].rfind((out / "pictures/thumbnails").string() + ": cannot make the folder: ", 0),
        0u)
        << problems[0];
    EXPECT_EQ(namesIn(out), (std::vector<std::string>{"index.html", "pictures"}));
    EXPECT_EQ(namesIn(out / "pictures"), (std::vector<std::string>{"thumbnails"}));
    const std::vector<ReportPageRow> shown = {{dk, "C23 H21 N O", false},
                                              {again, "C23 H21 N O", false}};
    EXPECT_TRUE(molframe::test::readFile(out / "index.html") == formatReportPage(shown));
}

// A symbolic link in place of the pictures folder is reported as a folder that cannot be made, and
// nothing lands in the folder it points to.
TEST(ReportPageTest, ALinkInThePlaceOfThePictureFolderIsNotFollowed) {
    Scratch dir;
    Scratch outside;
    const fs::path out = dir.path() / "out";
    fs::create_directory(out);
    fs::create_directory_symlink(outside.path(), out / "pictures");
    ReportRow dk = okRow;
    dk.run = molframe::test::engineRunOfExample("dk-ml7-66", "dk");
    const std::vector<std::string> problems = writeReport({&dk, 1}, out);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find(": cannot make the folder: "), std::string::npos) << problems[0];
    EXPECT_EQ(namesIn(outside.path()), (std::vector<std::string>{}));
}

/// The points of the page's shape map, each as its attributes cx, cy, data-row, data-npr1 and
/// data-npr2.
std::vector<std::vector<std::string>> mapPoints(const std::string& page) {
    std::vector<std::vector<std::string>> points;
    // The attributes must come in this order with a radius of 3.
    const std::regex point(
        "<circle cx=\"([^\"]*)\" cy=\"([^\"]*)\" r=\"3\" data-row=\"([^\"]*)\" "
        "data-npr1=\"([^\"]*)\" data-npr2=\"([^\"]*)\"/>");
    for (auto it = std::sregex_iterator(page.begin(), page.end(), point);
         it != std::sregex_iterator(); ++it) {
        points.push_back({(*it)[1], (*it)[2], (*it)[3], (*it)[4], (*it)[5]});
    }
    return points;
}

// cx = 56 + 400 * npr1 and cy = 24 + 400 * (1 - npr2). So 0.21543 gives 56 + 86.172 = 142.17, and
// 0.90127 gives 24 + 39.492 = 63.49.
TEST(ReportPageTest, ShapeMapHasAPointPerSuccessfulRowWithBothRatios) {
    // The map spans NPR1 0..1 over x 56..456 and NPR2 1..0.5 over y 24..224.
    struct Case {
        std::string npr1, npr2, status;
        std::vector<std::string> point;  ///< cx, cy; none: no point
    };
    // 1.004 and 0.497 would give 457.6 and 225.2; a small overshoot like this is clamped to the
    // edge, while 0.3 gives a cy of 304 and the point is dropped. "nan" and "0.2x" are rejected as
    // numbers.
    const Case cases[] = {
        {"0.00000", "1.00000", "ok", {"56.00", "24.00"}},    // rod corner
        {"0.50000", "0.50000", "ok", {"256.00", "224.00"}},  // disc corner
        {"1.00000", "1.00000", "ok", {"456.00", "24.00"}},   // sphere corner
        {"0.21543", "0.90127", "ok", {"142.17", "63.49"}},   // inside
        {"1.00400", "0.49700", "ok", {"456.00", "224.00"}},  // rounding past the edges
        {"0.2", "0.3", "ok", {}},                            // far outside: not placed
        {"0.21543", "", "ok", {}},                           // one ratio missing
        {"", "0.90127", "ok", {}},                           //
        {"nan", "0.9", "ok", {}},                            // no number
        {"0.2x", "0.9", "ok", {}},                           //
        {"0.21543", "0.90127", "molframe failed", {}},       // failed rows have no point
    };
    std::vector<ReportPageRow> rows;
    for (const Case& c : cases) {
        ReportRow row = c.status == "ok" ? okRow : failedRow;
        row.npr1 = c.npr1;
        row.npr2 = c.npr2;
        row.status = c.status;
        rows.push_back({row, "C23 H21 N O", false});
    }
    const std::string page = formatReportPage(rows);
    std::vector<std::vector<std::string>> expected;
    for (std::size_t k = 0; k < std::size(cases); ++k) {
        const Case& c = cases[k];
        if (c.point.empty()) continue;
        // data-row is the row's index among all rows, failed and unplaced ones included. data-npr1
        // and data-npr2 are the row's strings as given.
        expected.push_back({c.point[0], c.point[1], std::to_string(k), c.npr1, c.npr2});
    }
    EXPECT_EQ(mapPoints(page), expected);
    // Ten ok rows: five are placed and five are not, and the failed row counts in neither.
    EXPECT_NE(page.find("Shape of the 5 structures that went through with NPR1 and NPR2"),
              std::string::npos);
    EXPECT_NE(page.find(" 5 that went through are not placed: ratios missing or off the map."),
              std::string::npos);
    // The map stands between the heading and the filter box, its corners named.
    const std::size_t map = page.find("<figure id=\"shape-map\">");
    EXPECT_LT(page.find("</h1>"), map);
    EXPECT_LT(map, page.find("<input id=\"filter\""));
    for (const char* corner : {">rod<", ">disc<", ">sphere<"}) {
        EXPECT_NE(page.find(corner), std::string::npos) << corner;
    }
    // The triangle joins the rod, disc and sphere corners, at the same pixels as the corner cases
    // above.
    EXPECT_NE(page.find("<polygon class=\"triangle\" points=\"56.00,24.00 256.00,224.00 "
                        "456.00,24.00\"/>"),
              std::string::npos);
}

// Without any ratios the page has neither the figure nor any circle, so circles appear only on the
// map.
TEST(ReportPageTest, NoShapeMapWithoutRatios) {
    const std::vector<ReportPageRow> rows = {{okRow, "C23 H21 N O", true}, {failedRow, "-", false}};
    const std::string page = formatReportPage(rows);
    EXPECT_EQ(page.find("<figure"), std::string::npos);
    EXPECT_EQ(page.find("<circle"), std::string::npos);
}

}  // namespace
}  // namespace molframe
