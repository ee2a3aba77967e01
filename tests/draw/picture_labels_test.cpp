// The labels of a frame picture as its SVG gives them, measured in the picture's face with
// cairo: no label crosses an axis line or another label, and every label lies inside the
// picture; the subtitle leads with the dimensions, the narrowest slit and cylinder and the shape
// word, and the extents come last, on the line under it.
#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "draw/finished_run_support.hpp"
#include "draw/frame_picture.hpp"
#include "draw/picture_svg.hpp"

namespace molframe {
namespace {

using molframe::test::FrameAtom;
using molframe::test::handMadeRun;

struct Box {
    double left, top, right, bottom;
    std::string text;
};

/// The text of an SVG element with its five escapes undone.
std::string unescaped(std::string text) {
    const std::pair<const char*, const char*> escapes[] = {
        {"&lt;", "<"}, {"&gt;", ">"}, {"&quot;", "\""}, {"&#39;", "'"}, {"&amp;", "&"}};
    for (const auto& [from, to] : escapes) {
        for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
            text.replace(at, std::string_view(from).size(), to);
            at += std::string_view(to).size();
        }
    }
    return text;
}

/// The boxes of the SVG's texts: the advance of the text in DejaVu Sans at its size and
/// weight from its anchor, from the face's ascent above the base line to its descent below.
std::vector<Box> labelBoxes(const std::string& svg) {
    using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;
    using Context = std::unique_ptr<cairo_t, decltype(&cairo_destroy)>;
    const Surface surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1),
                          cairo_surface_destroy);
    const Context cr(cairo_create(surface.get()), cairo_destroy);
    const std::regex element(
        "<text x=\"([-0-9.]+)\" y=\"([-0-9.]+)\" font-size=\"([0-9.]+)\" fill=\"#[0-9a-f]+\""
        "( text-anchor=\"(middle|end)\")?( font-weight=\"bold\")?>([^<]*)</text>");
    std::vector<Box> boxes;
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), element);
         it != std::sregex_iterator(); ++it) {
        const std::smatch& m = *it;
        const double x = std::stod(m[1]), y = std::stod(m[2]), size = std::stod(m[3]);
        const std::string text = unescaped(m[7]);
        cairo_select_font_face(cr.get(), pictureFont, CAIRO_FONT_SLANT_NORMAL,
                               m[6].matched ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(cr.get(), size);
        cairo_text_extents_t extents;
        cairo_text_extents(cr.get(), text.c_str(), &extents);
        cairo_font_extents_t font;
        cairo_font_extents(cr.get(), &font);
        const double width = extents.x_advance;
        const double left = m[5] == "middle" ? x - width / 2 : m[5] == "end" ? x - width : x;
        boxes.push_back({left, y - font.ascent, left + width, y + font.descent, text});
    }
    return boxes;
}

struct Segment {
    double x1, y1, x2, y2;
};

/// The axis lines of the SVG: the strokes of the axes' grey.
std::vector<Segment> axisLines(const std::string& svg) {
    const std::regex element(
        "<line x1=\"([-0-9.]+)\" y1=\"([-0-9.]+)\" x2=\"([-0-9.]+)\" y2=\"([-0-9.]+)\" "
        "stroke=\"#969696\"");
    std::vector<Segment> lines;
    for (auto it = std::sregex_iterator(svg.begin(), svg.end(), element);
         it != std::sregex_iterator(); ++it) {
        const std::smatch& m = *it;
        lines.push_back({std::stod(m[1]), std::stod(m[2]), std::stod(m[3]), std::stod(m[4])});
    }
    return lines;
}

bool overlap(const Box& a, const Box& b) {
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

/// Whether the segment passes through the box: the segment clipped to the box (Liang and
/// Barsky) is not empty.
bool crosses(const Segment& s, const Box& box) {
    double from = 0, to = 1;
    const double dx = s.x2 - s.x1, dy = s.y2 - s.y1;
    const double p[4] = {-dx, dx, -dy, dy};
    const double q[4] = {s.x1 - box.left, box.right - s.x1, s.y1 - box.top, box.bottom - s.y1};
    for (int k = 0; k < 4; ++k) {
        if (p[k] == 0) {
            if (q[k] < 0) return false;
            continue;
        }
        const double t = q[k] / p[k];
        if (p[k] < 0) from = std::max(from, t);
        if (p[k] > 0) to = std::min(to, t);
    }
    return from < to;
}

void expectClearLabels(const FinishedRun& run, const std::string& name) {
    const Picture picture = drawFramePicture(run);
    const std::string svg = renderSvg(picture);
    const std::vector<Box> boxes = labelBoxes(svg);
    const std::vector<Segment> axes = axisLines(svg);
    ASSERT_GE(boxes.size(), 10u) << name;
    ASSERT_GE(axes.size(), 4u) << name;
    for (std::size_t a = 0; a < boxes.size(); ++a) {
        EXPECT_GE(boxes[a].left, 0) << name << ": " << boxes[a].text;
        EXPECT_LE(boxes[a].right, picture.width) << name << ": " << boxes[a].text;
        for (std::size_t b = a + 1; b < boxes.size(); ++b) {
            EXPECT_FALSE(overlap(boxes[a], boxes[b]))
                << name << ": \"" << boxes[a].text << "\" and \"" << boxes[b].text << "\"";
        }
        for (const Segment& axis : axes) {
            EXPECT_FALSE(crosses(axis, boxes[a]))
                << name << ": \"" << boxes[a].text << "\" crossed by the axis from (" << axis.x1
                << ", " << axis.y1 << ") to (" << axis.x2 << ", " << axis.y2 << ")";
        }
    }
}

TEST(PictureLabelsTest, NoLabelCrossedByAnAxisOrAnotherLabel) {
    for (const std::string& name : molframe::test::exampleNames) {
        expectClearLabels(molframe::test::engineRunOfExample(name, name), name);
    }
    // A flat molecule seen edge on, one of a single atom, and one whose selected atoms all lie
    // on one side of the origin.
    expectClearLabels(
        handMadeRun(
            {{"C", {-3, 1.2, 0}}, {"C", {3, 1.2, 0}}, {"C", {0, -2.4, 0}}, {"Cl", {0, 0, 0}}},
            {2.5, 1.5, 0}),
        "flat");
    expectClearLabels(handMadeRun({{"Xe", {0, 0, 0}}}, {0, 0, 0}), "one atom");
    expectClearLabels(handMadeRun({{"C", {2, 1.5, 1.0}, true},
                                   {"O", {3, 2.5, 1.5}, true},
                                   {"C", {-2.5, -2, -1.25}, false}},
                                  {1.0, 0.5, 0.2}),
                      "one side");
}

TEST(PictureLabelsTest, SubtitleLeadsWithTheDimensionsAndTheExtentsComeLast) {
    const FinishedRun run = molframe::test::engineRunOfExample("dk-ml7-66", "dk-ml7-66");
    const Picture picture = drawFramePicture(run);
    const std::string subtitle = std::get<Text>(picture.shapes[1]).text;
    const std::regex lead(
        "[0-9]+\\.[0-9]{2} \u00D7 [0-9]+\\.[0-9]{2} \u00D7 [0-9]+\\.[0-9]{2} \u00C5, min_width "
        "[0-9]+\\.[0-9]{2} \u00C5, min_pore [0-9]+\\.[0-9]{2} \u00C5, (rod|disc|sphere|"
        "intermediate); 46 atoms, .*; right-handed frame");
    EXPECT_TRUE(std::regex_match(subtitle, lead)) << subtitle;
    // The extents on the line under it, last.
    const std::vector<Box> boxes = labelBoxes(renderSvg(picture));
    const auto extents = std::find_if(boxes.begin(), boxes.end(), [](const Box& box) {
        return box.text.ends_with("extents VL 14.88 \u00C5, VS 9.20 \u00C5, VV 5.83 \u00C5") ||
               box.text.find("extents VL 14.88 \u00C5, VS 9.20 \u00C5, VV 5.83 \u00C5 (") !=
                   std::string::npos;
    });
    ASSERT_NE(extents, boxes.end());
    EXPECT_GT(extents->top, boxes[1].top);
}

}  // namespace
}  // namespace molframe
