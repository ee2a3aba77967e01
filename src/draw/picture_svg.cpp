/*
 * Writes a laid-out Picture as one SVG document: a header whose width, height and viewBox match
 * the picture's pixel sizes, a title, a full-size white rectangle, and then one element per shape,
 * in vector order, through SvgElement. SVG paints later elements over earlier ones, so the
 * back-to-front order of shapes carries over as it is. Every number goes through svgNumber and
 * every colour through svgColour, while texts pass through escapeMarkup. The frame offsets, the
 * rule for flat ellipses and the dash lengths follow the same rules as the PNG painter.
 */
#include "draw/picture_svg.hpp"

#include <cstdio>
#include <string_view>

#include "draw/markup_text.hpp"

namespace molframe {

namespace {

/// The dashes as an SVG dash array.
std::string dashPattern() {
    char text[40];
    // dashLengths {5.0, 3.5} gives "5 3.5", since %g drops trailing zeros.
    std::snprintf(text, sizeof text, "%g %g", dashLengths[0], dashLengths[1]);
    return text;
}

/// The namespace every SVG document declares (a name, not a place that is visited).
constexpr const char* svgNamespace = "http://www.w3.org/2000/svg";

/// A length or coordinate with at most two decimals, no trailing zeros.
std::string svgNumber(double value) {
    char text[40];
    // %.2f always prints a decimal point, so trimming zeros can never eat into the integer part:
    // 12.50 becomes "12.5", and 3.00 becomes "3." and then "3".
    std::snprintf(text, sizeof text, "%.2f", value);
    std::string number = text;
    number.erase(number.find_last_not_of('0') + 1);
    if (number.back() == '.') number.pop_back();
    // A small negative value such as −0.001 prints as "-0.00" and trims to "-0", which this maps
    // to "0".
    return number == "-0" ? "0" : number;
}

std::string svgColour(Rgb colour) {
    // "#rrggbb" takes 7 characters plus the terminating null, which is why the buffer holds 8.
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", colour.red, colour.green, colour.blue);
    return text;
}

/// Attribute name="value" with a leading blank.
std::string attribute(const char* name, const std::string& value) {
    // The value goes in without escaping, so callers pass only numbers, colours and fixed words;
    // text content goes through escapeMarkup instead.
    return std::string(" ") + name + "=\"" + value + "\"";
}

std::string lineElement(Point from, Point to, double width, Rgb colour, bool dashed) {
    return "<line" + attribute("x1", svgNumber(from.x)) + attribute("y1", svgNumber(from.y)) +
           attribute("x2", svgNumber(to.x)) + attribute("y2", svgNumber(to.y)) +
           attribute("stroke", svgColour(colour)) + attribute("stroke-width", svgNumber(width)) +
           (dashed ? attribute("stroke-dasharray", dashPattern()) : "") +
           attribute("stroke-linecap", dashed ? "butt" : "round") + "/>\n";
}

/// One SVG element per shape; each kind has its overload.
struct SvgElement {
    std::string operator()(const Frame& frame) const {
        // This uses the same half-pixel shift and size less 1 as the PNG painter, which keeps the
        // 1-unit outline inside the frame.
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
        // Both half-axes at 0 give no element at all, and an empty string adds nothing to the
        // document.
        if (w <= 0 && h <= 0) return "";
        if (w <= 0 || h <= 0) {
            // A flat extent becomes a dashed line through the centre; w = 30 and h = 0 spans from
            // x − 30 to x + 30.
            return lineElement({c.x - w, c.y - h}, {c.x + w, c.y + h}, ellipse.width,
                               ellipse.colour, true);
        }
        return "<ellipse" + attribute("cx", svgNumber(c.x)) + attribute("cy", svgNumber(c.y)) +
               attribute("rx", svgNumber(w)) + attribute("ry", svgNumber(h)) +
               attribute("fill", "none") + attribute("stroke", svgColour(ellipse.colour)) +
               attribute("stroke-width", svgNumber(ellipse.width)) +
               attribute("stroke-dasharray", dashPattern()) + "/>\n";
    }

    std::string operator()(const Disc& disc) const {
        return "<circle" + attribute("cx", svgNumber(disc.centre.x)) +
               attribute("cy", svgNumber(disc.centre.y)) + attribute("r", svgNumber(disc.radius)) +
               attribute("fill", svgColour(disc.fill)) +
               attribute("stroke", svgColour(disc.outline)) +
               attribute("stroke-width", svgNumber(disc.outlineWidth)) + "/>\n";
    }

    std::string operator()(const Text& text) const {
        const char* anchor = text.anchor == Anchor::start    ? "start"
                             : text.anchor == Anchor::middle ? "middle"
                                                             : "end";
        return "<text" + attribute("x", svgNumber(text.at.x)) +
               attribute("y", svgNumber(text.at.y)) + attribute("font-size", svgNumber(text.size)) +
               attribute("fill", svgColour(text.colour)) +
               (text.anchor == Anchor::start ? "" : attribute("text-anchor", anchor)) +
               (text.bold ? attribute("font-weight", "bold") : "") + ">" + escapeMarkup(text.text) +
               "</text>\n";
    }
};

}  // namespace

std::string renderSvg(const Picture& picture) {
    // The viewBox equals width by height, so one SVG user unit is one picture pixel; sans-serif is
    // the fallback when pictureFont is missing.
    std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"" +
                      std::string(svgNamespace) + "\" version=\"1.1\" width=\"" +
                      svgNumber(picture.width) + "\" height=\"" + svgNumber(picture.height) +
                      "\" viewBox=\"0 0 " + svgNumber(picture.width) + " " +
                      svgNumber(picture.height) + "\" font-family=\"" + pictureFont +
                      ", sans-serif\">\n<title>" + escapeMarkup(picture.title) +
                      "</title>\n<rect width=\"100%\" height=\"100%\" fill=\"#fff\"/>\n";
    // The white rectangle was written first, so it lies under every shape.
    for (const Shape& shape : picture.shapes) svg += std::visit(SvgElement{}, shape);
    return svg + "</svg>\n";
}

}  // namespace molframe
