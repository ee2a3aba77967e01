// Picture documents: the SVG holds one element per shape where the layout put it, its texts
// escaped, flat extents as lines.
#include "draw/picture_svg.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <regex>
#include <string>
#include <vector>

#include "draw/finished_run_support.hpp"

namespace molframe {
namespace {

using molframe::test::handMadeRun;

/// The values of one attribute of every element of a kind, in document order.
std::vector<std::string> attributeValues(const std::string& svg, const std::string& element,
                                         const std::string& attribute) {
    const std::regex tag("<" + element + "\\b[^>]*>");
    const std::regex value("\\b" + attribute + "=\"([^\"]*)\"");
    std::vector<std::string> values;
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), tag); it != std::sregex_iterator();
         ++it) {
        std::smatch match;
        const std::string text = it->str();
        values.push_back(std::regex_search(text, match, value) ? match[1].str() : "");
    }
    return values;
}

using molframe::test::discsOf;

const FinishedRun threeAtoms = molframe::test::threeAtomRun();

TEST(PictureSvgTest, SvgHasOneCircleAtEachDisc) {
    const Picture picture = drawFramePicture(threeAtoms);
    const std::string svg = renderSvg(picture);
    const std::vector<Disc> discs = discsOf(picture);
    const auto cx = attributeValues(svg, "circle", "cx");
    const auto cy = attributeValues(svg, "circle", "cy");
    const auto r = attributeValues(svg, "circle", "r");
    const auto fill = attributeValues(svg, "circle", "fill");
    ASSERT_EQ(cx.size(), discs.size());
    for (std::size_t k = 0; k < discs.size(); ++k) {
        EXPECT_NEAR(std::stod(cx[k]), discs[k].centre.x, 0.005);
        EXPECT_NEAR(std::stod(cy[k]), discs[k].centre.y, 0.005);
        EXPECT_NEAR(std::stod(r[k]), discs[k].radius, 0.005);
        char colour[8];
        std::snprintf(colour, sizeof colour, "#%02x%02x%02x", discs[k].fill.red,
                      discs[k].fill.green, discs[k].fill.blue);
        EXPECT_EQ(fill[k], colour);
    }
    EXPECT_EQ(attributeValues(svg, "ellipse", "rx").size(), 2u);
    EXPECT_EQ(svg.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg ", 0), 0u);
    EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");
    EXPECT_NE(svg.find("<title>hand-made \u2014 C N O</title>"), std::string::npos);
}

TEST(PictureSvgTest, SvgEscapesTextsAndDrawsFlatExtentsAsLines) {
    // A linear molecule: VS and VV extents 0, so each ellipse is a dashed line along VL, in the
    // ellipse's faint blue; one atom alone has no extent to draw at all.
    const std::string faint = "stroke=\"#b9c8e4\" stroke-width=\"1\" stroke-dasharray=\"5 3.5\"";
    const auto count = [](const std::string& text, const std::string& part) {
        std::size_t found = 0;
        for (std::size_t at = text.find(part); at != std::string::npos;
             at = text.find(part, at + 1)) {
            ++found;
        }
        return found;
    };
    const Picture linear = drawFramePicture(
        handMadeRun({{"C", {-1, 0, 0}}, {"C", {1, 0, 0}}}, {1.4, 0, 0}, "a<b&\"c\""));
    const std::string svg = renderSvg(linear);
    EXPECT_EQ(attributeValues(svg, "ellipse", "rx").size(), 0u);
    EXPECT_EQ(count(svg, faint), 2u) << svg;
    EXPECT_NE(svg.find("<title>a&lt;b&amp;&quot;c&quot; \u2014 C2</title>"), std::string::npos);

    const std::string single =
        renderSvg(drawFramePicture(handMadeRun({{"C", {0, 0, 0}}}, {0, 0, 0})));
    EXPECT_EQ(attributeValues(single, "ellipse", "rx").size(), 0u);
    EXPECT_EQ(count(single, faint), 0u);
}

}  // namespace
}  // namespace molframe
