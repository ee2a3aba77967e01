// Frame pictures: the molecule of a finished run seen down VV and down VS, laid out as shapes;
// and its thumbnail, the molecule alone in one small view.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "draw/finished_run.hpp"
#include "structure/elements.hpp"

namespace molframe {

/// A point of the picture in pixels, x to the right, y downwards.
struct Point {
    double x = 0;
    double y = 0;
};

/// A straight stroke.
struct Line {
    Point from, to;
    double width = 1;
    Rgb colour;
    bool dashed = false;  ///< in dashLengths
};

/// An atom, or an element in the legend: a filled disc with an outline.
struct Disc {
    Point centre;
    double radius = 0;
    Rgb fill, outline;
    std::optional<std::size_t> atom;  ///< its place in the run's atom columns; none: legend
    std::size_t view = 0;             ///< 0 down VV, 1 down VS
    double outlineWidth = 1;
};

/// A dashed ellipse with axes along x and y; a dashed line where one half-axis is 0.
struct Ellipse {
    Point centre;
    double halfWidth = 0, halfHeight = 0;
    Rgb colour;
    double width = 1.2;  ///< of the dashed stroke
};

/// An outlined rectangle.
struct Frame {
    Point corner;  ///< top left
    double width = 0, height = 0;
    Rgb colour;
};

/// Dashes of a dashed stroke: drawn, then left out, in pixels.
inline constexpr std::array<double, 2> dashLengths = {5.0, 3.5};

/// The face of every text: DejaVu Sans, which Debian's fontconfig always has.
inline constexpr const char* pictureFont = "DejaVu Sans";

/// Where a text's base line point lies: at its start, middle or end.
enum class Anchor { start, middle, end };

/// One line of text, in the picture's sans-serif face.
struct Text {
    Point at;
    std::string text;  ///< UTF-8
    double size = 12;  ///< pixels
    Rgb colour;
    Anchor anchor = Anchor::start;
    bool bold = false;
};

using Shape = std::variant<Frame, Line, Ellipse, Disc, Text>;

/// One of the two views: which frame axes run across and up, where the origin lies.
struct ViewPlacement {
    std::size_t across = 0;  ///< frame axis to the right: 0 VL, 1 VS, 2 VV
    std::size_t up = 0;      ///< frame axis upwards
    std::size_t depth = 0;   ///< frame axis towards the viewer...
    double depthSign = 1;    ///< ...on its positive (1) or negative (-1) side
    Point origin;            ///< the frame's origin in the picture
};

/// The picture: its size and its shapes in painting order.
struct Picture {
    std::string title;                   ///< the name and formula
    double width = 0, height = 0;        ///< pixels
    double pixelsPerAngstrom = 0;        ///< the same in both views
    std::array<ViewPlacement, 2> views;  ///< down VV (VL across, VS up), down VS (VL across, VV up)
    std::vector<Shape> shapes;           ///< back to front
};

/// Disc radius of an atom over its covalent radius.
inline constexpr double discOverCovalentRadius = 0.5;

/// Lays out the picture of the run: a title with the name and formula, a subtitle with length
/// x width x thickness, min_width, min_pore and the shape word, the atoms, the frame's hand
/// and last the legacy extents; the two views, each with its axes through the origin, the box
/// of the selected atoms (their van der Waals envelope along the axes) as a solid rectangle
/// around the dashed one of the spans, labelled in Å clear of the axes and of each other (under
/// the box right of the upward axis, above it left of that axis), the legacy extents as a faint dashed ellipse of those half-lengths
/// where it fits, a scale bar, and the atoms as discs in element colours drawn back to front,
/// lighter with distance, faded when not selected, with half-bonds to their bonded neighbours;
/// a legend of the elements. Both views share one scale that shows every atom and the box.
Picture drawFramePicture(const FinishedRun& run);

/// Size of a thumbnail picture in pixels.
inline constexpr double thumbnailWidth = 240;
inline constexpr double thumbnailHeight = 120;

/// Lays out the thumbnail of the run: the molecule alone seen down VV (VL across, VS up), its
/// atoms and half-bonds drawn as in drawFramePicture, scaled and centred so that the atoms'
/// discs fill thumbnailWidth x thumbnailHeight within a few pixels' margin (at most 40 pixels
/// per Å, so that a molecule of one or two atoms is not a blot). No axes, extents or text; the
/// title is that of the frame picture. Both entries of views hold the one view's placement.
Picture drawThumbnailPicture(const FinishedRun& run);

/// The formula of the run's atoms in Hill order (hillFormula of their element symbols; X for a
/// type symbol that names no element).
std::string formulaOf(const FinishedRun& run);

}  // namespace molframe
