// The batch report page: every row with its columns escaped, failed rows marked, thumbnails
// linked lazily by relative names, nothing fetched from elsewhere; and the report written into
// a batch's folder with a picture per structure that went through.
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

namespace molframe::tools {
namespace {

namespace fs = std::filesystem;
using molframe::test::namesIn;
using molframe::test::Scratch;

const ReportRow okRow{"in/dk.cif", "dk", "46", {"14.88230", "9.20268", "5.83216"}, "ok", "", "",
                      "",          "",   {}};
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
                       {}};
const ReportRow failedRow{"in/broken.cif",
                          "broken",
                          "-",
                          {"-", "-", "-"},
                          "import failed",
                          "molframe-import: in/broken.cif:3:1: Wrong number of values <here>",
                          "",
                          "",
                          "",
                          {}};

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
    const std::size_t body = page.find("<tbody>");
    return matches(page.substr(body, page.find("</tbody>") - body), "<tr[^>]*>.*?</tr>");
}

TEST(ReportPageTest, EveryRowWithItsColumnsEscapedAndFailedRowsMarked) {
    const std::vector<ReportPageRow> rows = {
        {okRow, "C23 H21 N O", true}, {failedRow, "-", false}, {oddRow, "C2 H", true}};
    const std::string page = formatReportPage(rows);
    const std::vector<std::string> html = bodyRows(page);
    ASSERT_EQ(html.size(), 3u);
    EXPECT_EQ(matches(html[0], "<td[^>]*>([^<]*)</td>"),
              (std::vector<std::string>{"in/dk.cif", "", "C23 H21 N O", "46", "14.88230", "9.20268",
                                        "5.83216", "ok", "", ""}));
    EXPECT_EQ(html[0].rfind("<tr>", 0), 0u);
    EXPECT_EQ(html[1].rfind("<tr class=\"failed\">", 0), 0u);
    EXPECT_NE(html[1].find("molframe-import: in/broken.cif:3:1: Wrong number of values "
                           "&lt;here&gt;"),
              std::string::npos);
    EXPECT_NE(html[2].find("<td>in/a &lt;b&gt; &amp; &quot;c&quot;.cif</td>"), std::string::npos);
    // The floating-point note has a column of its own, apart from the diagnostic.
    EXPECT_NE(html[2].find("<td class=\"diagnostic\"></td><td class=\"note\">Note: The following "
                           "floating-point exceptions are signalling: IEEE_OVERFLOW_FLAG "
                           "&lt;x&gt;</td>"),
              std::string::npos);
    EXPECT_EQ(page.find("<b>"), std::string::npos);
    EXPECT_NE(page.find("3 structures: 2 went through, 1 failed."), std::string::npos);
    EXPECT_NE(page.find("<span id=\"shown\">3 of 3 shown</span>"), std::string::npos);

    // Ten sortable headings, numbers where the values are numbers, then the pictures'.
    EXPECT_EQ(matches(page, "<th class=\"sortable\" data-type=\"([a-z]+)\""),
              (std::vector<std::string>{"text", "text", "text", "number", "number", "number",
                                        "number", "text", "text", "text"}));
    EXPECT_EQ(matches(page, "<th class=\"sortable\"[^>]*>([^<]*)</th>").back(), "note");
}

TEST(ReportPageTest, ThumbnailsAreLazyLinksToThePictures) {
    const ReportRow drawless{"in/x.cif", "x", "3", {"1", "1", "0"}, "ok", "", "", "", "", {}};
    const std::vector<ReportPageRow> rows = {{okRow, "C23 H21 N O", true},
                                             {failedRow, "-", false},
                                             {oddRow, "C2 H", true},
                                             {drawless, "-", false}};
    const std::vector<std::string> html = bodyRows(formatReportPage(rows));
    ASSERT_EQ(html.size(), 4u);
    const std::string odd = "a%20%3Cb%3E%20%26%20%22c%22%20%231%3F.svg";
    EXPECT_EQ(matches(html[0], "<img[^>]*>"),
              (std::vector<std::string>{"<img class=\"thumbnail\" src=\"dk.svg\" loading=\"lazy\" "
                                        "decoding=\"async\" width=\"240\" height=\"120\" "
                                        "alt=\"dk in its frame\">"}));
    EXPECT_EQ(matches(html[0], "<a href=\"([^\"]*)\""), (std::vector<std::string>{"dk.svg"}));
    EXPECT_EQ(matches(html[2], "<a href=\"([^\"]*)\""), (std::vector<std::string>{odd}));
    EXPECT_EQ(matches(html[2], "src=\"([^\"]*)\""), (std::vector<std::string>{odd}));
    EXPECT_EQ(matches(html[1], "<img").size(), 0u);
    EXPECT_EQ(matches(html[3], "<img").size(), 0u);
    EXPECT_NE(html[3].find("<td class=\"picture\">no picture</td>"), std::string::npos);
}

TEST(ReportPageTest, NeedsNothingFromElsewhere) {
    const std::vector<ReportPageRow> rows = {{okRow, "C23 H21 N O", true}};
    const std::string page = formatReportPage(rows);
    for (const char* outside : {"http:", "https:", "<link", "@import", "url(", "@font-face"}) {
        EXPECT_EQ(page.find(outside), std::string::npos) << outside;
    }
    for (const std::string& target : matches(page, "(?:src|href)=\"([^\"]*)\"")) {
        EXPECT_EQ(target.find(':'), std::string::npos) << target;
        EXPECT_NE(target.front(), '/') << target;
    }
    EXPECT_EQ(matches(page, "<script[^>]*>").size(), 1u);
    EXPECT_EQ(matches(page, "<script[^>]*src").size(), 0u);
    EXPECT_EQ(
        page.rfind("<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">", 0), 0u);
    EXPECT_EQ(page.substr(page.size() - 16), "</body>\n</html>\n");
}

TEST(ReportPageTest, WritesThePageAndAPicturePerStructureThatWentThrough) {
    Scratch dir;
    const fs::path out = dir.path() / "out";
    fs::create_directory(out);
    ReportRow dk = okRow;
    dk.run = molframe::test::engineRunOfExample("dk-ml7-66", "dk");
    ReportRow es{"in/es.cif", "es #2", "32", {"12.27674", "9.53281", "1.81899"}, "ok", "", "",
                 "",          "",      {}};
    es.run = molframe::test::engineRunOfExample("esser-jw367", "es #2");
    // A row that went through without a molecule to draw: shown without a picture.
    const ReportRow drawless{"in/gone.cif", "gone", "3", {"1", "1", "1"}, "ok", "", "", "", "", {}};
    const std::vector<ReportRow> rows = {dk, failedRow, es, drawless};

    const std::vector<std::string> problems = writeReport(rows, out);
    EXPECT_EQ(problems, std::vector<std::string>{});
    EXPECT_EQ(namesIn(out), (std::vector<std::string>{"dk.svg", "es #2.svg", "index.html"}));
    for (const ReportRow* row : {&dk, &es}) {
        EXPECT_TRUE(molframe::test::readFile(out / (row->stem + ".svg")) ==
                    renderSvg(drawFramePicture(*row->run)))
            << row->stem;
    }
    const std::vector<ReportPageRow> shown = {{dk, "C23 H21 N O", true},
                                              {failedRow, "-", false},
                                              {es, "C9 H9 B2 Br Cl F8 N2", true},
                                              {drawless, "-", false}};
    EXPECT_TRUE(molframe::test::readFile(out / "index.html") == formatReportPage(shown));
}

TEST(ReportPageTest, AFolderThatCannotBeWrittenIsAProblem) {
    Scratch dir;
    const fs::path missing = dir.path() / "missing";
    const std::vector<std::string> problems = writeReport({{failedRow}}, missing);
    EXPECT_EQ(problems, (std::vector<std::string>{(missing / "index.html").string() +
                                                  ": cannot write: the folder " + missing.string() +
                                                  " does not exist"}));
    EXPECT_FALSE(fs::exists(missing));
}

TEST(ReportPageTest, APictureThatCannotBeWrittenIsAProblemAndTheRowHasNone) {
    Scratch dir;
    const fs::path out = dir.path() / "out";
    fs::create_directories(out / "dk.svg");  // a folder where the picture would go
    ReportRow dk = okRow;
    dk.run = molframe::test::engineRunOfExample("dk-ml7-66", "dk");
    const std::vector<std::string> problems = writeReport({&dk, 1}, out);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].rfind((out / "dk.svg").string() + ": cannot write: ", 0), 0u)
        << problems[0];
    const std::vector<ReportPageRow> shown = {{dk, "C23 H21 N O", false}};
    EXPECT_TRUE(molframe::test::readFile(out / "index.html") == formatReportPage(shown));
}

}  // namespace
}  // namespace molframe::tools
