/*
 * Turns a laid-out Picture into either SVG text or a PNG image, going through its shapes in order
 * so that later shapes cover earlier ones. Each output has its own overload set, SvgElement for
 * SVG and ShapePainter for cairo. Both share the dash pattern, the ellipse stroke width and
 * outlineWidth, so a shape looks the same in either file. A flat ellipse becomes a dashed line in
 * both. renderPng holds the cairo surface and context in unique_ptrs with cairo's destroy
 * functions, and turns any cairo error status into std::runtime_error through check.
 */
#include "tools/picture_render.hpp"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <numbers>
#include <stdexcept>
#include <string_view>

namespace molframe::tools {

namespace {

/// The face of every text: DejaVu Sans, which Debian's fontconfig always has; a viewer of the
/// SVG without it takes its own sans-serif face.
constexpr const char* fontFamily = "DejaVu Sans";

// Dashes of the extents' ellipse, and its stroke width.
constexpr double dash[] = {5.0, 3.5};
// The SVG spelling of `dash`; the two must stay equal, or the PNG and SVG ellipses get different
// dashes.
constexpr const char* dashPattern = "5 3.5";
constexpr double ellipseWidth = 1.2;

/// An atom's outline: thin, and thinner on a small disc.
double outlineWidth(const Disc& disc) {
    // The width is a third of the radius, capped at 1: radius 1.5 gives 0.5, and radius 3 or more
    // gives 1.
    return std::min(1.0, disc.radius / 3);
}

using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;
using Context = std::unique_ptr<cairo_t, decltype(&cairo_destroy)>;

// Cairo keeps its first error in the object, so a single check after many calls catches a failure
// in any of them.
void check(cairo_status_t status) {
    if (status != CAIRO_STATUS_SUCCESS) {
        throw std::runtime_error(std::string("cairo: ") + cairo_status_to_string(status));
    }
}

// The PNG stream callback: `closure` must point to a std::string, and the bytes are appended to
// it; it always reports success.
cairo_status_t appendTo(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

void setColour(cairo_t* cr, Rgb colour) {
    cairo_set_source_rgb(cr, colour.red / 255.0, colour.green / 255.0, colour.blue / 255.0);
}

void stroke(cairo_t* cr, Rgb colour, double width, bool dashed) {
    setColour(cr, colour);
    cairo_set_line_width(cr, width);
    // The dash is context state, so every stroke sets it; a count of 0 turns dashing off, so a
    // dashed line does not leak into the next stroke.
    cairo_set_dash(cr, dash, dashed ? 2 : 0, 0);
    cairo_stroke(cr);
}

/// Paints one shape with cairo; each kind has its overload.
struct ShapePainter {
    cairo_t* cr;

    void operator()(const Frame& frame) const {
        // The half-pixel offset puts a width-1 line on pixel centres, and the size less 1 keeps it
        // inside the frame: a frame at 0,0 of 100 by 50 is stroked from 0.5 to 99.5 across.
        cairo_rectangle(cr, frame.corner.x + 0.5, frame.corner.y + 0.5, frame.width - 1,
                        frame.height - 1);
        stroke(cr, frame.colour, 1, false);
    }

    void operator()(const Line& line) const {
        // The cap takes effect at the stroke, so it is put back to butt only after stroke();
        // frames and ellipses are drawn with butt ends.
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_move_to(cr, line.from.x, line.from.y);
        cairo_line_to(cr, line.to.x, line.to.y);
        stroke(cr, line.colour, line.width, line.dashed);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    }

    void operator()(const Ellipse& ellipse) const {
        const Point c = ellipse.centre;
        const double w = ellipse.halfWidth, h = ellipse.halfHeight;
        // With both half-axes zero or negative nothing is drawn, just as the SVG overload returns
        // an empty string.
        if (w <= 0 && h <= 0) return;
        if (w <= 0 || h <= 0) {
            // A flat extent: the ellipse is the line it spans (a zero scale has no inverse).
            cairo_move_to(cr, c.x - w, c.y - h);
            cairo_line_to(cr, c.x + w, c.y + h);
        } else {
            cairo_save(cr);
            cairo_translate(cr, c.x, c.y);
            // The unit circle scaled by w and h becomes the ellipse: w 10 and h 4 give axes of 20
            // by 8.
            cairo_scale(cr, w, h);
            cairo_arc(cr, 0, 0, 1, 0, 2 * std::numbers::pi);
            cairo_restore(cr);  // the stroke keeps its width in pixels
        }
        stroke(cr, ellipse.colour, ellipseWidth, true);
    }

    void operator()(const Disc& disc) const {
        // Starts the arc without a connecting line from any current point.
        cairo_new_sub_path(cr);
        cairo_arc(cr, disc.centre.x, disc.centre.y, disc.radius, 0, 2 * std::numbers::pi);
        setColour(cr, disc.fill);
        // fill_preserve keeps the circle path, so the outline is stroked along the same path over
        // the fill.
        cairo_fill_preserve(cr);
        stroke(cr, disc.outline, outlineWidth(disc), false);
    }

    void operator()(const Text& text) const {
        cairo_select_font_face(cr, fontFamily, CAIRO_FONT_SLANT_NORMAL,
                               text.bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(cr, text.size);
        cairo_text_extents_t extents;
        cairo_text_extents(cr, text.text.c_str(), &extents);
        // Shifting by the advance copies SVG's text-anchor: text 40 wide placed at x 100 starts at
        // 80 for middle and at 60 for end.
        const double shift = text.anchor == Anchor::start    ? 0
                             : text.anchor == Anchor::middle ? extents.x_advance / 2
                                                             : extents.x_advance;
        cairo_move_to(cr, text.at.x - shift, text.at.y);
        setColour(cr, text.colour);
        cairo_show_text(cr, text.text.c_str());
        // show_text leaves a current point at the end of the text; clearing the path stops the
        // next shape from starting there.
        cairo_new_path(cr);
    }
};

/// The namespace every SVG document declares (a name, not a place that is visited).
constexpr const char* svgNamespace = "http://www.w3.org/2000/svg";

/// A length or coordinate with at most two decimals, no trailing zeros.
std::string svgNumber(double value) {
    char text[40];
    std::snprintf(text, sizeof text, "%.2f", value);
    std::string number = text;
    // Cuts trailing zeros and then a bare point: "2.50" becomes "2.5", "100.00" becomes "100", and
    // "0.00" becomes "0"; "-0.00" from -0.001 ends as "0".
    number.erase(number.find_last_not_of('0') + 1);
    if (number.back() == '.') number.pop_back();
    return number == "-0" ? "0" : number;
}

std::string svgColour(Rgb colour) {
    char text[8];
    // Each channel is written as lowercase hex, e.g. (255, 128, 0) as #ff8000.
    std::snprintf(text, sizeof text, "#%02x%02x%02x", colour.red, colour.green, colour.blue);
    return text;
}

// Escapes the characters that could end element text or a double-quoted attribute; apostrophes are
// left alone because every attribute here is double-quoted.
std::string escapeXml(std::string_view text) {
    std::string escaped;
    for (const char c : text) {
        switch (c) {
            case '&':
                escaped += "&amp;";
                break;
            case '<':
                escaped += "&lt;";
                break;
            case '>':
                escaped += "&gt;";
                break;
            case '"':
                escaped += "&quot;";
                break;
            default:
                escaped += c;
        }
    }
    return escaped;
}

/// Attribute name="value" with a leading blank.
std::string attribute(const char* name, const std::string& value) {
    return std::string(" ") + name + "=\"" + value + "\"";
}

// Used both for lines and for flat ellipses; dashed lines get butt caps and the others round ones.
std::string lineElement(Point from, Point to, double width, Rgb colour, bool dashed) {
    return "<line" + attribute("x1", svgNumber(from.x)) + attribute("y1", svgNumber(from.y)) +
           attribute("x2", svgNumber(to.x)) + attribute("y2", svgNumber(to.y)) +
           attribute("stroke", svgColour(colour)) + attribute("stroke-width", svgNumber(width)) +
           (dashed ? attribute("stroke-dasharray", dashPattern) : "") +
           attribute("stroke-linecap", dashed ? "butt" : "round") + "/>\n";
}

/// One SVG element per shape; each kind has its overload.
struct SvgElement {
    std::string operator()(const Frame& frame) const {
        // Uses the same half-pixel offset and size less 1 as ShapePainter, so the SVG frame sits
        // where the PNG's does; the stroke width is SVG's default.
        return "<rect" + attribute("x", svgNumber(frame.corner.x + 0.5)) +
               attribute("y", svgNumber(frame.corner.y + 0.5)) +
               attribute("width", svgNumber(frame.width - 1)) +
               attribute("height", svgNumber(frame.height - 1)) + attribute("fill", "none") +
               attribute("stroke", svgColour(frame.colour)) + "/>\n";
    }

    std::string operator()(const Line& line) const {
        return lineElement(line.from, line.to, line.width, line.colour, line.dashed);
    }

    std::string operator()(const Ellipse& ellipse) const {
        const Point c = ellipse.centre;
        const double w = ellipse.halfWidth, h = ellipse.halfHeight;
        if (w <= 0 && h <= 0) return "";
        if (w <= 0 || h <= 0) {
            return lineElement({c.x - w, c.y - h}, {c.x + w, c.y + h}, ellipseWidth, ellipse.colour,
                               true);
        }
        return "<ellipse" + attribute("cx", svgNumber(c.x)) + attribute("cy", svgNumber(c.y)) +
               attribute("rx", svgNumber(w)) + attribute("ry", svgNumber(h)) +
               attribute("fill", "none") + attribute("stroke", svgColour(ellipse.colour)) +
               attribute("stroke-width", svgNumber(ellipseWidth)) +
               attribute("stroke-dasharray", dashPattern) + "/>\n";
    }

    std::string operator()(const Disc& disc) const {
        return "<circle" + attribute("cx", svgNumber(disc.centre.x)) +
               attribute("cy", svgNumber(disc.centre.y)) + attribute("r", svgNumber(disc.radius)) +
               attribute("fill", svgColour(disc.fill)) +
               attribute("stroke", svgColour(disc.outline)) +
               attribute("stroke-width", svgNumber(outlineWidth(disc))) + "/>\n";
    }

    std::string operator()(const Text& text) const {
        // The attribute is left out for start, since that is SVG's default.
        const char* anchor = text.anchor == Anchor::start    ? "start"
                             : text.anchor == Anchor::middle ? "middle"
                                                             : "end";
        return "<text" + attribute("x", svgNumber(text.at.x)) +
               attribute("y", svgNumber(text.at.y)) + attribute("font-size", svgNumber(text.size)) +
               attribute("fill", svgColour(text.colour)) +
               (text.anchor == Anchor::start ? "" : attribute("text-anchor", anchor)) +
               (text.bold ? attribute("font-weight", "bold") : "") + ">" + escapeXml(text.text) +
               "</text>\n";
    }
};

void paint(cairo_t* cr, const Picture& picture) {
    // Paints a white background first, matching the white rect at the top of the SVG.
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    for (const Shape& shape : picture.shapes) std::visit(ShapePainter{cr}, shape);
    check(cairo_status(cr));
}

}  // namespace

std::string renderSvg(const Picture& picture) {
    // The same width and height also serve as the viewBox, so one user unit is one picture pixel.
    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"" +
                      std::string(svgNamespace) + "\" version=\"1.1\" width=\"" +
                      svgNumber(picture.width) + "\" height=\"" + svgNumber(picture.height) +
                      "\" viewBox=\"0 0 " + svgNumber(picture.width) + " " +
                      svgNumber(picture.height) + "\" font-family=\"" + fontFamily +
                      ", sans-serif\">\n<title>" + escapeXml(picture.title) +
                      "</title>\n<rect width=\"100%\" height=\"100%\" fill=\"#fff\"/>\n";
    for (const Shape& shape : picture.shapes) svg += std::visit(SvgElement{}, shape);
    return svg + "</svg>\n";
}

std::string renderPng(const Picture& picture, double pixelsPerUnit) {
    // The pixel size is rounded up: a width of 101.3 at 2 pixels per unit gives 203 pixels. RGB24
    // has no alpha channel, so the image is opaque.
    const Surface surface(
        cairo_image_surface_create(CAIRO_FORMAT_RGB24,
                                   static_cast<int>(std::ceil(picture.width * pixelsPerUnit)),
                                   static_cast<int>(std::ceil(picture.height * pixelsPerUnit))),
        cairo_surface_destroy);
    // On failure cairo returns an error surface rather than null, so the check catches it before
    // any drawing.
    check(cairo_surface_status(surface.get()));
    {
        // The inner block destroys the context before the surface is encoded, so all drawing is
        // finished first.
        const Context cr(cairo_create(surface.get()), cairo_destroy);
        // Scales every coordinate and line width by pixelsPerUnit.
        cairo_scale(cr.get(), pixelsPerUnit, pixelsPerUnit);
        paint(cr.get(), picture);
    }
    std::string png;
    // The whole PNG is collected in memory through appendTo.
    check(cairo_surface_write_to_png_stream(surface.get(), appendTo, &png));
    return png;
}

}  // namespace molframe::tools
