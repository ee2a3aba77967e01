/*
 * Paints a laid-out Picture into a PNG held in memory: an RGB image surface scaled by
 * pixelsPerUnit, a white background, then each shape in vector order through ShapePainter, and
 * last a stream write into a std::string. Each drawing helper leaves cairo with no open path, so
 * shapes never join one another. The cairo status is checked when the surface is made, after
 * painting and after writing, and any error becomes std::runtime_error. The unique_ptr deleters
 * free the surface and the context even when one of these checks throws.
 */
#include "draw/picture_png.hpp"

#include <cairo.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <stdexcept>

namespace molframe {

namespace {

using Surface = std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)>;
using Context = std::unique_ptr<cairo_t, decltype(&cairo_destroy)>;

// Turns any cairo status other than success into std::runtime_error, with cairo's own message
// after "cairo: ".
void check(cairo_status_t status) {
    if (status != CAIRO_STATUS_SUCCESS) {
        throw std::runtime_error(std::string("cairo: ") + cairo_status_to_string(status));
    }
}

// This is cairo's write callback for the PNG stream; closure is the std::string passed to
// cairo_surface_write_to_png_stream, and each chunk cairo hands over is appended in order.
cairo_status_t appendTo(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

void setColour(cairo_t* cr, Rgb colour) {
    // Rgb channels run from 0 to 255, and cairo wants them from 0 to 1.
    cairo_set_source_rgb(cr, colour.red / 255.0, colour.green / 255.0, colour.blue / 255.0);
}

void stroke(cairo_t* cr, Rgb colour, double width, bool dashed) {
    setColour(cr, colour);
    cairo_set_line_width(cr, width);
    // A dash count of 0 turns dashes off, so every stroke sets the dash state afresh and a dashed
    // shape cannot leave its dashes on the next one.
    cairo_set_dash(cr, dashLengths.data(), dashed ? 2 : 0, 0);
    // cairo_stroke also clears the path, so the next shape begins with an empty one.
    cairo_stroke(cr);
}

/// Paints one shape with cairo; each kind has its overload.
struct ShapePainter {
    cairo_t* cr;

    void operator()(const Frame& frame) const {
        // The half-pixel shift and the size less 1 put the 1-pixel stroke on pixel centres, which
        // keeps the outline inside corner to corner + width/height and sharp.
        cairo_rectangle(cr, frame.corner.x + 0.5, frame.corner.y + 0.5, frame.width - 1,
                        frame.height - 1);
        stroke(cr, frame.colour, 1, false);
    }

    void operator()(const Line& line) const {
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
        cairo_move_to(cr, line.from.x, line.from.y);
        cairo_line_to(cr, line.to.x, line.to.y);
        stroke(cr, line.colour, line.width, line.dashed);
        // Round caps apply only to Lines; setting them back to butt keeps frames, ellipses and
        // disc outlines square-ended.
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    }

    void operator()(const Ellipse& ellipse) const {
        const Point c = ellipse.centre;
        const double w = ellipse.halfWidth, h = ellipse.halfHeight;
        // With both half-axes 0 there is nothing to draw and no path is left open.
        if (w <= 0 && h <= 0) return;
        if (w <= 0 || h <= 0) {
            // A flat extent: the ellipse is the line it spans (a zero scale has no inverse).
            cairo_move_to(cr, c.x - w, c.y - h);
            cairo_line_to(cr, c.x + w, c.y + h);
        } else {
            cairo_save(cr);
            cairo_translate(cr, c.x, c.y);
            // The unit circle is scaled to w by h here, and the scale is dropped again before the
            // stroke is made.
            cairo_scale(cr, w, h);
            cairo_arc(cr, 0, 0, 1, 0, 2 * std::numbers::pi);
            cairo_restore(cr);  // the stroke keeps its width in pixels
        }
        stroke(cr, ellipse.colour, ellipse.width, true);
    }

    void operator()(const Disc& disc) const {
        // A new sub-path keeps the arc from being joined by a straight segment to any current
        // point.
        cairo_new_sub_path(cr);
        cairo_arc(cr, disc.centre.x, disc.centre.y, disc.radius, 0, 2 * std::numbers::pi);
        setColour(cr, disc.fill);
        // The preserve variant keeps the circle's path, so the outline is stroked over exactly the
        // filled shape.
        cairo_fill_preserve(cr);
        stroke(cr, disc.outline, disc.outlineWidth, false);
    }

    void operator()(const Text& text) const {
        cairo_select_font_face(cr, pictureFont, CAIRO_FONT_SLANT_NORMAL,
                               text.bold ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
        cairo_set_font_size(cr, text.size);
        cairo_text_extents_t extents;
        cairo_text_extents(cr, text.text.c_str(), &extents);
        // With an advance of 40 pixels, a middle anchor starts the text 20 pixels left of text.at
        // and an end anchor starts it 40 pixels left.
        const double shift = text.anchor == Anchor::start    ? 0
                             : text.anchor == Anchor::middle ? extents.x_advance / 2
                                                             : extents.x_advance;
        cairo_move_to(cr, text.at.x - shift, text.at.y);
        setColour(cr, text.colour);
        cairo_show_text(cr, text.text.c_str());
        // cairo_show_text leaves a current point at the end of the text; clearing the path stops
        // the next shape's path from starting there.
        cairo_new_path(cr);
    }
};

void paint(cairo_t* cr, const Picture& picture) {
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    for (const Shape& shape : picture.shapes) std::visit(ShapePainter{cr}, shape);
    // cairo errors are sticky on the context, so one check after all the shapes catches a failure
    // in any of them.
    check(cairo_status(cr));
}

}  // namespace

std::string renderPng(const Picture& picture, double pixelsPerUnit) {
    // Pixel sizes round up: a width of 600.25 at 2 pixels per unit gives 1201 columns. RGB24 has
    // no alpha, which the white paint makes unneeded.
    const Surface surface(
        cairo_image_surface_create(CAIRO_FORMAT_RGB24,
                                   static_cast<int>(std::ceil(picture.width * pixelsPerUnit)),
                                   static_cast<int>(std::ceil(picture.height * pixelsPerUnit))),
        cairo_surface_destroy);
    // A failed creation gives back a surface in an error state, and it is caught here before
    // anything is drawn.
    check(cairo_surface_status(surface.get()));
    {
        // The block ends the context's life before the surface is written, while the surface
        // itself lives on until the return.
        const Context cr(cairo_create(surface.get()), cairo_destroy);
        cairo_scale(cr.get(), pixelsPerUnit, pixelsPerUnit);
        paint(cr.get(), picture);
    }
    std::string png;
    check(cairo_surface_write_to_png_stream(surface.get(), appendTo, &png));
    return png;
}

}  // namespace molframe
