#include "draw/frame_picture.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numeric>
#include <sstream>

#include "shape/molecule_shape.hpp"
#include "structure/bonds.hpp"
#include "structure/chemical_formula.hpp"
#include "structure/element_symbols.hpp"
#include "structure/molecules.hpp"
#include "system/printable_text.hpp"

namespace molframe {

namespace {

// The layout, in pixels.
constexpr double margin = 16;         // around everything
constexpr double titleHeight = 72;    // name and formula, counts and extents, the key
constexpr double panelWidth = 460;    // each view
constexpr double panelGap = 16;       // between the views
constexpr double captionHeight = 22;  // a view's caption above its drawing
constexpr double padding = 34;        // inside a view around the extents and atoms
constexpr double minDrawing = 200;    // height of a view's drawing
constexpr double maxDrawing = 460;
constexpr double legendHeight = 30;
constexpr double thumbnailMargin = 4;
constexpr double thumbnailMostPixelsPerAngstrom = 40;

constexpr Rgb black{0, 0, 0};
constexpr Rgb textGrey{70, 70, 70};
constexpr Rgb axisGrey{150, 150, 150};
constexpr Rgb frameGrey{200, 200, 200};
constexpr Rgb bondGrey{110, 110, 110};
constexpr Rgb extentBlue{40, 90, 170};
constexpr Rgb faintBlue{185, 200, 228};  // the legacy extents' ellipse

constexpr double farthestFog = 0.35;  // share of white in the farthest atom
constexpr double unselectedFade = 0.7;

constexpr std::array<const char*, 3> axisNames = {"VL", "VS", "VV"};

/// The colour moved towards white by `share` (0 keeps it, 1 gives white).
Rgb towardsWhite(Rgb colour, double share) {
    const auto part = [share](uint8_t c) {
        return static_cast<uint8_t>(std::lround(c + (255 - c) * share));
    };
    return {part(colour.red), part(colour.green), part(colour.blue)};
}

Rgb darker(Rgb colour, double factor) {
    const auto part = [factor](uint8_t c) { return static_cast<uint8_t>(std::lround(c * factor)); };
    return {part(colour.red), part(colour.green), part(colour.blue)};
}

/// A text of the picture's usual size; only the title is larger. Bytes that are no printable
/// UTF-8 are shown escaped: an SVG document and cairo take nothing else.
Text label(Point at, const std::string& text, Anchor anchor, Rgb colour, bool bold = false) {
    return Text{at, printableText(text), 12, colour, anchor, bold};
}

std::string angstroms(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.2f \u00C5", value);
    return text;
}

std::string scaleBarText(double length) {
    char text[32];
    std::snprintf(text, sizeof text, "%g \u00C5", length);
    return text;
}

/// The atoms' elements and disc radii in Å.
struct AtomLooks {
    std::vector<gemmi::El> element;
    std::vector<double> radius;
};

AtomLooks looksOf(const FinishedRun& run) {
    AtomLooks looks;
    for (const std::string& type : run.typeSymbol) {
        looks.element.push_back(elementOfTypeSymbol(type));
        looks.radius.push_back(discOverCovalentRadius * covalentRadius(looks.element.back()));
    }
    return looks;
}

/// How far the view must reach from the origin along a frame axis: every atom with its disc
/// and the box; never less than half an Å. The legacy extents grow with the atom count and
/// are drawn only where they fit.
double reachAlong(const FinishedRun& run, const AtomLooks& looks, const ShapeDescriptors& shape,
                  std::size_t axis) {
    double reach = 0.5;
    for (std::size_t i = 0; i < run.atomCount(); ++i) {
        reach = std::max(reach, std::abs(run.position[i][axis]) + looks.radius[i]);
    }
    if (const auto& ends = shape.boxEnds[axis]) {
        reach = std::max({reach, std::abs((*ends)[0]), std::abs((*ends)[1])});
    }
    return reach;
}

/// The longest of 1, 2 or 5 times a power of ten that spans at most `pixels`.
double scaleBarLength(double pixelsPerAngstrom, double pixels) {
    double length = std::pow(10.0, std::floor(std::log10(pixels / pixelsPerAngstrom)));
    for (const double step : {5.0, 2.0, 1.0}) {
        if (step * length * pixelsPerAngstrom <= pixels) return step * length;
    }
    return length;
}

/// Lays out one view of the picture.
class ViewPainter {
  public:
    ViewPainter(const FinishedRun& run, const AtomLooks& looks, const ShapeDescriptors& shape,
                const std::vector<Bond>& bonds, Picture& picture, std::size_t view, Point corner,
                double drawingHeight)
        : run_(run),
          looks_(looks),
          shape_(shape),
          bonds_(bonds),
          picture_(picture),
          view_(view),
          place_(picture.views[view]),
          corner_(corner),
          height_(captionHeight + drawingHeight),
          scale_(picture.pixelsPerAngstrom) {}

    void paint() {
        picture_.shapes.push_back(Frame{corner_, panelWidth, height_, frameGrey});
        const std::string caption = std::string("looking down ") + axisNames[otherAxis()] + ": " +
                                    axisNames[place_.across] + " across, " + axisNames[place_.up] +
                                    " up";
        add(label({corner_.x + 8, corner_.y + 15}, caption, Anchor::start, textGrey, true));
        paintAxes();
        paintExtents();
        paintBox();
        paintAtoms();
        paintScaleBar();
    }

    /// The atoms and their bonds alone, for a thumbnail.
    void paintMolecule() { paintAtoms(); }

  private:
    std::size_t otherAxis() const { return 3 - place_.across - place_.up; }

    Point at(const std::array<double, 3>& position) const {
        return {place_.origin.x + scale_ * position[place_.across],
                place_.origin.y - scale_ * position[place_.up]};
    }

    void add(Shape shape) { picture_.shapes.push_back(std::move(shape)); }

    /// The two axes through the origin across the drawing, arrows and names at their ends.
    void paintAxes() {
        const Point o = place_.origin;
        const double left = corner_.x + 10, right = corner_.x + panelWidth - 10;
        const double top = corner_.y + captionHeight + 10, bottom = corner_.y + height_ - 10;
        add(Line{{left, o.y}, {right, o.y}, 1, axisGrey, false});
        add(Line{{o.x, bottom}, {o.x, top}, 1, axisGrey, false});
        for (const double side : {-1.0, 1.0}) {
            add(Line{{right, o.y}, {right - 7, o.y + 4 * side}, 1, axisGrey, false});
            add(Line{{o.x, top}, {o.x + 4 * side, top + 7}, 1, axisGrey, false});
        }
        // Above the arrowhead, which rises 4 pixels above the axis.
        add(label({right, o.y - 9}, axisNames[place_.across], Anchor::end, black, true));
        add(label({o.x + 7, top + 10}, axisNames[place_.up], Anchor::start, black, true));
    }

    /// The legacy extents as a faint dashed ellipse of those half-lengths, when it fits in the
    /// view; the subtitle gives their values.
    void paintExtents() {
        const double across = scale_ * run_.extents[place_.across];
        const double up = scale_ * run_.extents[place_.up];
        const Point o = place_.origin;
        const bool fits = o.x - across >= corner_.x && o.x + across <= corner_.x + panelWidth &&
                          o.y - up >= corner_.y + captionHeight && o.y + up <= corner_.y + height_;
        if (fits) add(Ellipse{o, across, up, faintBlue, 1.0});
    }

    /// The box (the van der Waals envelope along the axes) as a solid rectangle, the spans
    /// between the extreme atoms' centres as a dashed one inside it, each side labelled with the
    /// span and the box along its axis.
    void paintBox() {
        const auto& boxAcross = shape_.boxEnds[place_.across];
        const auto& boxUp = shape_.boxEnds[place_.up];
        const std::array<double, 2>& spanAcross = shape_.spanEnds[place_.across];
        const std::array<double, 2>& spanUp = shape_.spanEnds[place_.up];
        if (!shape_.spans[place_.across] || !shape_.spans[place_.up]) return;
        const auto rectangle = [&](double left, double right, double low, double high, double width,
                                   bool dashed) {
            const Point corners[4] = {at2(left, low), at2(right, low), at2(right, high),
                                      at2(left, high)};
            for (std::size_t k = 0; k < 4; ++k) {
                add(Line{corners[k], corners[(k + 1) % 4], width, extentBlue, dashed});
            }
        };
        rectangle(spanAcross[0], spanAcross[1], spanUp[0], spanUp[1], 0.8, true);
        double bottom = spanUp[0];
        if (boxAcross && boxUp) {
            rectangle((*boxAcross)[0], (*boxAcross)[1], (*boxUp)[0], (*boxUp)[1], 1.4, false);
            bottom = (*boxUp)[0];
        }
        // The labels keep clear of the axes: under the box right of the upward axis, above it
        // left of that axis (the axes' names are right of it and at the ends).
        // Where the box does not reach across the origin, they stay off the across axis too.
        const Point o = place_.origin;
        const Point under = at2(0, bottom);
        add(label({o.x + 6, std::max(under.y, o.y) + 14}, lengthsText(place_.across), Anchor::start,
                  extentBlue));
        const Point side = at2(0, std::max(spanUp[1], boxUp ? (*boxUp)[1] : spanUp[1]));
        add(label({o.x - 6, std::min(side.y, o.y) - 5}, lengthsText(place_.up), Anchor::end,
                  extentBlue));
    }

    /// "VL span 11.61 Å, box 14.01 Å"; the box left out where it is unknown.
    std::string lengthsText(std::size_t axis) const {
        std::string text = std::string(axisNames[axis]) + " span " + angstroms(*shape_.spans[axis]);
        if (shape_.box[axis]) text += ", box " + angstroms(*shape_.box[axis]);
        return text;
    }

    /// The point of the view at these coordinates along its across and up axes.
    Point at2(double across, double up) const {
        return {place_.origin.x + scale_ * across, place_.origin.y - scale_ * up};
    }

    double depthOf(std::size_t atom) const {
        return place_.depthSign * run_.position[atom][place_.depth];
    }

    /// Atoms from the farthest to the nearest, each after the halves of its bonds.
    void paintAtoms() {
        std::vector<std::size_t> order(run_.atomCount());
        std::iota(order.begin(), order.end(), std::size_t{0});
        std::stable_sort(order.begin(), order.end(),
                         [&](std::size_t a, std::size_t b) { return depthOf(a) < depthOf(b); });
        if (order.empty()) return;
        const double nearest = depthOf(order.back());
        const double depthRange = nearest - depthOf(order.front());
        for (const std::size_t atom : order) {
            const double fog =
                depthRange > 0 ? farthestFog * (nearest - depthOf(atom)) / depthRange : 0.0;
            const double fade = run_.selected[atom] ? 0.0 : unselectedFade;
            const auto shade = [&](Rgb colour) {
                return towardsWhite(towardsWhite(colour, fog), fade);
            };
            paintHalfBonds(atom, shade(bondGrey));
            const Rgb colour = elementColour(looks_.element[atom]);
            const double radius = scale_ * looks_.radius[atom];
            // A thin outline, thinner on a small disc.
            add(Disc{at(run_.position[atom]), radius, shade(colour), shade(darker(colour, 0.5)),
                     atom, view_, std::min(1.0, radius / 3)});
        }
    }

    void paintHalfBonds(std::size_t atom, Rgb colour) {
        const Point from = at(run_.position[atom]);
        const double width = std::max(1.2, 0.15 * scale_);
        for (const Bond& bond : bonds_) {
            if (bond.first != atom && bond.second != atom) continue;
            const Point to = at(run_.position[bond.first == atom ? bond.second : bond.first]);
            add(Line{from, {(from.x + to.x) / 2, (from.y + to.y) / 2}, width, colour, false});
        }
    }

    void paintScaleBar() {
        const double length = scaleBarLength(scale_, 0.3 * panelWidth);
        const double x = corner_.x + 12, y = corner_.y + height_ - 12;
        const double end = x + length * scale_;
        add(Line{{x, y}, {end, y}, 2, black, false});
        add(Line{{x, y - 4}, {x, y + 1}, 1, black, false});
        add(Line{{end, y - 4}, {end, y + 1}, 1, black, false});
        add(label({(x + end) / 2, y - 6}, scaleBarText(length), Anchor::middle, black));
    }

    const FinishedRun& run_;
    const AtomLooks& looks_;
    const ShapeDescriptors& shape_;
    const std::vector<Bond>& bonds_;
    Picture& picture_;
    std::size_t view_;
    const ViewPlacement& place_;
    Point corner_;
    double height_;
    double scale_;
};

std::string titleOf(const FinishedRun& run) {
    return printableText(run.name) + " \u2014 " + printableText(formulaOf(run));
}

/// "14.01 × 10.90 × 8.38 Å, min_width 7.90 Å, min_pore 10.73 Å, intermediate; 46 atoms, all
/// selected; right-handed frame": the chemist's numbers first, what is unknown left out.
std::string subtitleOf(const FinishedRun& run, const ShapeDescriptors& shape) {
    const auto selected = std::count(run.selected.begin(), run.selected.end(), true);
    const std::string selection = static_cast<std::size_t>(selected) == run.atomCount()
                                      ? "all selected"
                                      : std::to_string(selected) + " selected (others faded)";
    std::string size;
    if (shape.dimensions[2]) {
        char text[96];
        std::snprintf(text, sizeof text, "%.2f \u00D7 %.2f \u00D7 %.2f \u00C5",
                      *shape.dimensions[0], *shape.dimensions[1], *shape.dimensions[2]);
        size = text;
    }
    const auto add = [&size](const std::string& part) {
        size += (size.empty() ? "" : ", ") + part;
    };
    if (shape.minWidth) add("min_width " + angstroms(*shape.minWidth));
    if (shape.minPore) add("min_pore " + angstroms(*shape.minPore));
    if (!shape.shape.empty()) add(shape.shape);
    return (size.empty() ? "" : size + "; ") + std::to_string(run.atomCount()) + " atoms, " +
           selection +
           (run.leftHanded ? "; left-handed frame: a mirror image" : "; right-handed frame");
}

/// What the rectangles and the ellipse stand for, and last molframe's extents: the line under
/// the subtitle.
std::string boxLegend(const FinishedRun& run, bool ellipses) {
    return std::string("solid: box (van der Waals envelope); dashed: spans; ") +
           (ellipses ? "faint ellipse: extents" : "extents") + " VL " + angstroms(run.extents[0]) +
           ", VS " + angstroms(run.extents[1]) + ", VV " + angstroms(run.extents[2]) +
           (ellipses ? "" : " (their ellipse is larger than the view)");
}

/// The elements of a formula, in its order: "C23 H21 N O" gives C, H, N, O.
std::vector<gemmi::El> elementsOfFormula(const std::string& formula) {
    std::vector<gemmi::El> elements;
    std::istringstream words(formula);
    for (std::string word; words >> word;) {
        word.erase(std::min(word.size(), word.find_first_of("0123456789")));
        elements.push_back(gemmi::find_element(word.c_str()));
    }
    return elements;
}

/// One disc and symbol per element of the run, in the formula's order, and the bond rule.
void paintLegend(const FinishedRun& run, Picture& picture, double top) {
    double x = margin + 8;
    const double y = top + legendHeight / 2;
    for (const gemmi::El element : elementsOfFormula(formulaOf(run))) {
        const Rgb colour = elementColour(element);
        picture.shapes.push_back(Disc{{x, y}, 6, colour, darker(colour, 0.5), std::nullopt, 0});
        picture.shapes.push_back(
            label({x + 10, y + 4}, elementSymbol(element), Anchor::start, black));
        x += 46;
    }
    char rule[64];
    std::snprintf(rule, sizeof rule, "bonds: covalent radii + %g \u00C5", bondTolerance);
    picture.shapes.push_back(
        label({picture.width - margin - 8, y + 4}, rule, Anchor::end, textGrey));
}

}  // namespace

std::string formulaOf(const FinishedRun& run) {
    std::vector<std::string> symbols;
    for (const std::string& type : run.typeSymbol) {
        const std::string symbol = elementSymbolOf(type);
        symbols.push_back(symbol.empty() ? "X" : symbol);
    }
    return hillFormula(symbols);
}

Picture drawFramePicture(const FinishedRun& run) {
    const AtomLooks looks = looksOf(run);
    const std::vector<Bond> bonds = findBonds(run.position, looks.element);
    const ShapeDescriptors shape = moleculeShape(run.typeSymbol, run.position, run.selected);

    Picture picture;
    picture.title = titleOf(run);
    picture.views = {ViewPlacement{0, 1, 2, 1.0, {}}, ViewPlacement{0, 2, 1, -1.0, {}}};
    const double across = reachAlong(run, looks, shape, 0);
    const double up = std::max(reachAlong(run, looks, shape, 1), reachAlong(run, looks, shape, 2));
    picture.pixelsPerAngstrom =
        std::min((panelWidth / 2 - padding) / across, (maxDrawing / 2 - padding) / up);
    const double drawing =
        std::clamp(2 * up * picture.pixelsPerAngstrom + 2 * padding, minDrawing, maxDrawing);

    picture.width = 2 * margin + 2 * panelWidth + panelGap;
    picture.height = titleHeight + captionHeight + drawing + legendHeight + margin;
    picture.shapes.push_back(
        Text{{margin, margin + 14}, picture.title, 18, black, Anchor::start, true});
    picture.shapes.push_back(
        label({margin, margin + 32}, subtitleOf(run, shape), Anchor::start, textGrey));
    for (std::size_t view = 0; view < 2; ++view) {
        const Point corner{margin + static_cast<double>(view) * (panelWidth + panelGap),
                           titleHeight};
        picture.views[view].origin = {corner.x + panelWidth / 2,
                                      corner.y + captionHeight + drawing / 2};
        ViewPainter(run, looks, shape, bonds, picture, view, corner, drawing).paint();
    }
    const bool ellipses =
        std::any_of(picture.shapes.begin(), picture.shapes.end(),
                    [](const Shape& shape) { return std::holds_alternative<Ellipse>(shape); });
    picture.shapes.push_back(
        label({margin, margin + 48}, boxLegend(run, ellipses), Anchor::start, extentBlue));
    paintLegend(run, picture, titleHeight + captionHeight + drawing);
    return picture;
}

Picture drawThumbnailPicture(const FinishedRun& run) {
    const AtomLooks looks = looksOf(run);
    const std::vector<Bond> bonds = findBonds(run.position, looks.element);

    Picture picture;
    picture.title = titleOf(run);
    picture.width = thumbnailWidth;
    picture.height = thumbnailHeight;
    // The box of the discs down VV: VL across, VS up.
    double left = 0, right = 0, bottom = 0, top = 0;
    for (std::size_t i = 0; i < run.atomCount(); ++i) {
        const double x = run.position[i][0], y = run.position[i][1], r = looks.radius[i];
        left = i == 0 ? x - r : std::min(left, x - r);
        right = i == 0 ? x + r : std::max(right, x + r);
        bottom = i == 0 ? y - r : std::min(bottom, y - r);
        top = i == 0 ? y + r : std::max(top, y + r);
    }
    picture.pixelsPerAngstrom = thumbnailMostPixelsPerAngstrom;
    if (right > left) {
        picture.pixelsPerAngstrom = std::min(
            picture.pixelsPerAngstrom, (thumbnailWidth - 2 * thumbnailMargin) / (right - left));
    }
    if (top > bottom) {
        picture.pixelsPerAngstrom = std::min(
            picture.pixelsPerAngstrom, (thumbnailHeight - 2 * thumbnailMargin) / (top - bottom));
    }
    const double s = picture.pixelsPerAngstrom;
    const Point origin{thumbnailWidth / 2 - s * (left + right) / 2,
                       thumbnailHeight / 2 + s * (bottom + top) / 2};
    picture.views = {ViewPlacement{0, 1, 2, 1.0, origin}, ViewPlacement{0, 1, 2, 1.0, origin}};
    // A thumbnail draws the atoms and bonds only: no box, spans or axes to measure.
    const ShapeDescriptors noShape{};
    ViewPainter(run, looks, noShape, bonds, picture, 0, {0, 0}, thumbnailHeight - captionHeight)
        .paintMolecule();
    return picture;
}

}  // namespace molframe
