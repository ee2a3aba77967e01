// Frame pictures: where the atoms land in the two views, their colours and order, the extents'
// ellipses, and that everything stays inside its view; thumbnails: the molecule alone, filling
// the picture.
#include "draw/frame_picture.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "draw/finished_run_support.hpp"
#include "support/scratch.hpp"

namespace molframe {
namespace {

namespace fs = std::filesystem;
using molframe::test::FrameAtom;
using molframe::test::handMadeRun;
using molframe::test::Scratch;

// Picks out the shapes of one variant alternative with std::get_if and copies them in the order of
// picture.shapes, which is their painting order. The result is empty when the picture has none of
// that kind.
template <class Kind>
std::vector<Kind> shapesOf(const Picture& picture) {
    std::vector<Kind> found;
    for (const Shape& shape : picture.shapes) {
        if (const Kind* kind = std::get_if<Kind>(&shape)) found.push_back(*kind);
    }
    return found;
}

/// The atoms' discs of one view, in painting order.
std::vector<Disc> atomDiscs(const Picture& picture, std::size_t view) {
    std::vector<Disc> discs;
    for (const Disc& disc : shapesOf<Disc>(picture)) {
        // Legend discs have no atom index, so testing disc.atom first leaves them out. View 0
        // looks down VV and view 1 looks down VS, as the depth axes in DrawnBackToFront show.
        if (disc.atom && disc.view == view) discs.push_back(disc);
    }
    return discs;
}

// Straight-line distance between two points of the picture, in pixels.
double distance(Point a, Point b) {
    return std::hypot(a.x - b.x, a.y - b.y);
}

// Every atom has VS = VV = 0, so in both views each disc sits on its view's centre line, and only
// VL moves it to the right. For example, the O at VL 2.1 lands 2.1 × s pixels right of the origin.
// The second argument of handMadeRun is the run's extents.
TEST(FramePictureTest, LinearMoleculeAlongVLLiesOnTheCentreLineOfBothViews) {
    const FinishedRun run = handMadeRun(
        {{"C", {-2.25, 0, 0}}, {"C", {-0.75, 0, 0}}, {"C", {0.75, 0, 0}}, {"O", {2.1, 0, 0}}},
        {2.5, 0, 0});
    const Picture picture = drawFramePicture(run);
    const double s = picture.pixelsPerAngstrom;
    // A zero scale would put every disc on the origin, and the checks below would pass for any
    // layout.
    ASSERT_GT(s, 0);
    for (std::size_t view = 0; view < 2; ++view) {
        const Point origin = picture.views[view].origin;
        const std::vector<Disc> discs = atomDiscs(picture, view);
        // ASSERT stops here if the counts differ, so the loop never runs over a partial list of
        // discs.
        ASSERT_EQ(discs.size(), run.atomCount());
        for (const Disc& disc : discs) {
            EXPECT_DOUBLE_EQ(disc.centre.y, origin.y) << "view " << view << " atom " << *disc.atom;
            EXPECT_DOUBLE_EQ(disc.centre.x, origin.x + s * run.position[*disc.atom][0]);
        }
    }
    // Both views share one horizontal centre line and one scale.
    EXPECT_DOUBLE_EQ(picture.views[0].origin.y, picture.views[1].origin.y);
}

// The corners (±1, ±1, 0) make a square of side 2 Å, which is 2s pixels with a diagonal of 2√2·s.
// Seen down VS, the square flattens to the two VL values ±1.
TEST(FramePictureTest, SquareInTheVLVSPlaneIsASquareDownVVAndALineDownVS) {
    const FinishedRun run = handMadeRun(
        {{"C", {1, 1, 0}}, {"C", {-1, 1, 0}}, {"C", {-1, -1, 0}}, {"C", {1, -1, 0}}}, {2, 2, 0});
    const Picture picture = drawFramePicture(run);
    const double side = 2 * picture.pixelsPerAngstrom;

    std::vector<Disc> discs = atomDiscs(picture, 0);
    ASSERT_EQ(discs.size(), 4u);
    // Sorting by atom index puts the discs back in input order. That order goes round the square,
    // so index k and k+1 are neighbours and k and k+2 are opposite corners.
    std::sort(discs.begin(), discs.end(),
              [](const Disc& a, const Disc& b) { return *a.atom < *b.atom; });
    for (std::size_t k = 0; k < 4; ++k) {
        // Neighbours one side apart, opposite corners one diagonal.
        EXPECT_NEAR(distance(discs[k].centre, discs[(k + 1) % 4].centre), side, 1e-9);
        EXPECT_NEAR(distance(discs[k].centre, discs[(k + 2) % 4].centre), side * std::sqrt(2.0),
                    1e-9);
    }
    // VS up: the atoms with VS = 1 are above (smaller y) those with VS = -1.
    EXPECT_LT(discs[0].centre.y, discs[3].centre.y);
    // Atom 0 is at VL +1 and atom 1 at VL −1, so a larger x for atom 0 means VL points right down
    // VV.
    EXPECT_GT(discs[0].centre.x, discs[1].centre.x);

    const Point origin = picture.views[1].origin;
    // Down VS, VV is the upward axis and is 0 for every atom, so every disc lies on the origin
    // line. The discs sit s pixels left or right of the origin, and pairs with the same VL
    // coincide.
    for (const Disc& disc : atomDiscs(picture, 1)) {
        EXPECT_DOUBLE_EQ(disc.centre.y, origin.y);
        EXPECT_NEAR(std::abs(disc.centre.x - origin.x), side / 2, 1e-9);
    }
}

TEST(FramePictureTest, AtomsInTheirElementColoursSizedByCovalentRadius) {
    // Far apart in the VL-VS plane, all at one depth down VV: no shade, no overlap.
    const std::vector<FrameAtom> atoms = {{"O", {-4, 0, 0}}, {"N", {-2, 0, 0}}, {"C1", {0, 0, 0}},
                                          {"H", {2, 0, 0}},  {"Cl", {4, 0, 0}}, {"Fe3+", {0, 3, 0}},
                                          {"Xx", {0, -3, 0}}};
    // The run's extents are {5, 4, 0}. Only the atoms' VL and VS coordinates differ, which keeps
    // the discs apart in view 0.
    const FinishedRun run = handMadeRun(atoms, {5, 4, 0});
    const Picture picture = drawFramePicture(run);
    for (const Disc& disc : atomDiscs(picture, 0)) {
        // The expected colour and radius come from the same type-symbol lookup, so symbols such as
        // "C1", "Fe3+" and "Xx" are checked against whatever element that lookup gives.
        const gemmi::El element = elementOfTypeSymbol(run.typeSymbol[*disc.atom]);
        EXPECT_EQ(disc.fill, elementColour(element)) << run.typeSymbol[*disc.atom];
        EXPECT_DOUBLE_EQ(disc.radius, discOverCovalentRadius * covalentRadius(element) *
                                          picture.pixelsPerAngstrom);
    }
}

TEST(FramePictureTest, FormulaInTheTitleAndTheLegendInItsOrder) {
    // Element symbols as molframe-import reads them; a type symbol of no element counts as X.
    const FinishedRun run = handMadeRun({{"O2-", {-2, 0, 0}},
                                         {"C1", {0, 0, 0}},
                                         {"Wat", {2, 0, 0}},
                                         {"C", {0, 1.5, 0}},
                                         {"H", {0, -1, 0}}},
                                        {2, 1, 0});
    // C1 and C count as two carbons, O2- counts as O and Wat as X. A count of one is written bare,
    // as with H, O and X here.
    EXPECT_EQ(formulaOf(run), "C2 H O X");
    const Picture picture = drawFramePicture(run);
    // The title is the run's name, an em dash, then the formula.
    EXPECT_EQ(picture.title, "hand-made \u2014 C2 H O X");
    std::vector<Rgb> legend;
    // Discs with no atom index are the legend's swatches, collected in painting order. Their order
    // must match the formula's element order.
    for (const Disc& disc : shapesOf<Disc>(picture)) {
        if (!disc.atom) legend.push_back(disc.fill);
    }
    EXPECT_EQ(legend, (std::vector<Rgb>{elementColour(gemmi::El::C), elementColour(gemmi::El::H),
                                        elementColour(gemmi::El::O), elementColour(gemmi::El::X)}));
}

/// True when every part of `light` is at least `share` of the way from `colour` to white.
bool lighterBy(Rgb light, Rgb colour, double share) {
    // The 0.5 allows for rounding to a byte. For example, with c = 55 and share 0.2 the target is
    // 55 + 0.2 × 200 = 95, so l must be at least 94.5, that is 95 or more.
    const auto part = [share](uint8_t l, uint8_t c) { return l >= c + share * (255 - c) - 0.5; };
    return part(light.red, colour.red) && part(light.green, colour.green) &&
           part(light.blue, colour.blue);
}

// The viewer is on the +VV side. Atom 0 at VV +2 is nearest and keeps the plain colour. Atom 1 at
// VV −2 is farther and must be at least 20 % of the way to white. Atom 2, not selected (the false
// flag), must be at least 60 % of the way.
TEST(FramePictureTest, UnselectedAtomsAreFadedAndFartherAtomsLighter) {
    const FinishedRun run =
        handMadeRun({{"O", {-1, 0, 2}}, {"O", {1, 0, -2}}, {"O", {0, 1, 0}, false}}, {2, 1, 2});
    const Picture picture = drawFramePicture(run);
    const Rgb red = elementColour(gemmi::El::O);
    for (const Disc& disc : atomDiscs(picture, 0)) {
        switch (*disc.atom) {
            case 0:
                EXPECT_EQ(disc.fill, red);
                break;  // nearest down VV
            case 1:
                EXPECT_TRUE(lighterBy(disc.fill, red, 0.2));
                break;
            case 2:
                EXPECT_TRUE(lighterBy(disc.fill, red, 0.6));
                break;
        }
        // lighterBy passes unchanged for a channel already at 255. The inequality makes sure the
        // shaded fills really differ from the plain red.
        if (*disc.atom > 0) {
            EXPECT_NE(disc.fill, red);
        }
    }
}

TEST(FramePictureTest, DrawnBackToFront) {
    // Down VV the viewer is on the +VV side; down VS on the -VS side (VL x VV = -VS).
    Scratch dir;
    // A complete example run, written out to files and read back, gives a molecule with real depth
    // spread.
    const fs::path folder = molframe::test::finishedExampleRun(dir, "dk-ml7-66");
    const FinishedRun run = readFinishedRun(runFilesOf(folder));
    const Picture picture = drawFramePicture(run);
    // Gives each disc's depth towards the viewer, in painting order. The depth is the signed
    // coordinate along the viewing axis: +VV for view 0 and −VS for view 1. An ascending list
    // means farthest first, nearest last.
    const auto depths = [&](std::size_t view, std::size_t axis, double sign) {
        std::vector<double> depth;
        for (const Disc& disc : atomDiscs(picture, view)) {
            depth.push_back(sign * run.position[*disc.atom][axis]);
        }
        return depth;
    };
    // Each list must hold every atom once and be non-decreasing, so nearer discs are painted over
    // farther ones.
    for (const auto& depth : {depths(0, 2, 1.0), depths(1, 1, -1.0)}) {
        EXPECT_EQ(depth.size(), run.atomCount());
        EXPECT_TRUE(std::is_sorted(depth.begin(), depth.end()));
    }
}

// Looks for a Line whose from and to both match within 1e-9 pixels. The direction counts: a line
// from the midpoint to the atom does not match.
bool hasLine(const Picture& picture, Point from, Point to) {
    const auto near = [](Point a, Point b) { return distance(a, b) < 1e-9; };
    return std::any_of(picture.shapes.begin(), picture.shapes.end(), [&](const Shape& shape) {
        const Line* line = std::get_if<Line>(&shape);
        return line && near(line->from, from) && near(line->to, to);
    });
}

// The neighbours are about 1.54 Å apart (√(1.5² + 0.3² + 0.2²)), and the ends about 3.03 Å apart.
TEST(FramePictureTest, HalfBondsFromEachBondedAtomToTheMidpoint) {
    // 1.5 Å apart: neighbours bonded, the two ends (3 Å) not.
    const FinishedRun run =
        handMadeRun({{"C", {-1.5, 0, 0.2}}, {"C", {0, 0.3, 0}}, {"C", {1.5, 0, -0.2}}}, {2, 1, 1});
    const Picture picture = drawFramePicture(run);
    for (std::size_t view = 0; view < 2; ++view) {
        std::vector<Point> at(run.atomCount());
        // Disc centres are indexed by atom, so the expected midpoints come from the projected
        // positions in this view.
        for (const Disc& disc : atomDiscs(picture, view)) at[*disc.atom] = disc.centre;
        const auto middle = [&](std::size_t a, std::size_t b) {
            return Point{(at[a].x + at[b].x) / 2, (at[a].y + at[b].y) / 2};
        };
        // Each bond must appear as two half-lines, one from each atom's centre to the shared
        // midpoint.
        for (const auto& [a, b] : {std::pair{0, 1}, std::pair{1, 2}}) {
            EXPECT_TRUE(hasLine(picture, at[a], middle(a, b))) << view << ": " << a << "-" << b;
            EXPECT_TRUE(hasLine(picture, at[b], middle(a, b))) << view << ": " << b << "-" << a;
        }
        // There must be no half-line towards the midpoint of the unbonded end atoms.
        EXPECT_FALSE(hasLine(picture, at[0], middle(0, 2)));
        EXPECT_FALSE(hasLine(picture, at[2], middle(0, 2)));
    }
}

/// The solid (box) or dashed (spans) lines of a view's rectangle in the box's blue: their
/// corners' smallest and largest x and y.
std::array<double, 4> rectangleOf(const Picture& picture, std::size_t view, bool dashed) {
    const Rgb blue{40, 90, 170};
    // The x halfway between the two view origins splits the picture. A line belongs to view 0 when
    // its start lies left of it, which assumes view 0 is drawn on the left.
    const double middle =
        picture.views[0].origin.x + (picture.views[1].origin.x - picture.views[0].origin.x) / 2;
    std::array<double, 4> bounds = {1e9, -1e9, 1e9, -1e9};
    for (const Line& line : shapesOf<Line>(picture)) {
        // Lines of any other colour are skipped, and so is the other style: solid for the box,
        // dashed for the spans.
        if (!(line.colour == blue) || line.dashed != dashed) continue;
        if ((line.from.x < middle) != (view == 0)) continue;
        for (const Point p : {line.from, line.to}) {
            bounds = {std::min(bounds[0], p.x), std::max(bounds[1], p.x), std::min(bounds[2], p.y),
                      std::max(bounds[3], p.y)};
        }
    }
    return bounds;
}

TEST(FramePictureTest, BoxIsTheSpansPlusTheEndAtomsRadiiLabelledInAngstrom) {
    // C at VL -2 and H at VL +3: the box along VL runs from -2 - 1.70 to 3 + 1.20; along VS
    // from -0.5 - 1.20 (H) to 1 + 1.52 (O); along VV from -0.25 - 1.70 (C) to 0.5 + 1.52 (O).
    const FinishedRun run = handMadeRun(
        {{"C", {-2, 0, -0.25}}, {"H", {3, -0.5, 0}}, {"O", {0, 1, 0.5}}}, {3.5, 1.25, 0.5});
    const Picture picture = drawFramePicture(run);
    const double s = picture.pixelsPerAngstrom;
    // The rows are VL, VS and VV in Å, traced in the comment above. The box lengths are 7.90, 4.22
    // and 3.97; the spans are 5.00, 1.50 and 0.75.
    const std::array<std::array<double, 2>, 3> box = {{{-3.7, 4.2}, {-1.7, 2.52}, {-1.95, 2.02}}};
    const std::array<std::array<double, 2>, 3> spans = {{{-2, 3}, {-0.5, 1}, {-0.25, 0.5}}};
    for (std::size_t view = 0; view < 2; ++view) {
        const Point o = picture.views[view].origin;
        // The upward axis is VS (index 1) down VV and VV (index 2) down VS. Picture y grows
        // downwards, so the largest upward coordinate gives the smallest y.
        const std::size_t up = view == 0 ? 1 : 2;
        for (const auto& [dashed, ends] : {std::pair{false, box}, std::pair{true, spans}}) {
            const std::array<double, 4> r = rectangleOf(picture, view, dashed);
            EXPECT_NEAR(r[0], o.x + s * ends[0][0], 1e-9) << view;
            EXPECT_NEAR(r[1], o.x + s * ends[0][1], 1e-9) << view;
            EXPECT_NEAR(r[2], o.y - s * ends[up][1], 1e-9) << view;
            EXPECT_NEAR(r[3], o.y - s * ends[up][0], 1e-9) << view;
        }
    }
    std::vector<std::string> texts;
    for (const Text& text : shapesOf<Text>(picture)) texts.push_back(text.text);
    // Each axis gets one label, with span and box lengths to two decimals and the Å sign.
    for (const char* label :
         {"VL span 5.00 \u00C5, box 7.90 \u00C5", "VS span 1.50 \u00C5, box 4.22 \u00C5",
          "VV span 0.75 \u00C5, box 3.97 \u00C5"}) {
        EXPECT_NE(std::find(texts.begin(), texts.end(), label), texts.end()) << label;
    }
    for (const char* name : {"VL", "VS", "VV"}) {
        // Each axis name must also appear at least once as a text of its own.
        EXPECT_GE(std::count(texts.begin(), texts.end(), name), 1) << name;
    }
}

TEST(FramePictureTest, ExtentsAreAFaintEllipseOnlyWhereTheyFitTheView) {
    // Extents that fit: an ellipse of those half-lengths in each view; the subtitle says them.
    const FinishedRun small =
        handMadeRun({{"C", {1, 0.5, 0.25}}, {"C", {-1, -0.5, -0.25}}}, {1.5, 0.75, 0.5});
    // The extents {1.5, 0.75, 0.5} lie within the view.
    const Picture picture = drawFramePicture(small);
    const double s = picture.pixelsPerAngstrom;
    const std::vector<Ellipse> ellipses = shapesOf<Ellipse>(picture);
    // There is one ellipse per view, and view 0's comes first in painting order.
    ASSERT_EQ(ellipses.size(), 2u);
    // The vertical half-axis is the VS extent down VV and the VV extent down VS.
    const std::array<double, 2> up = {small.extents[1], small.extents[2]};
    for (std::size_t view = 0; view < 2; ++view) {
        EXPECT_DOUBLE_EQ(ellipses[view].centre.x, picture.views[view].origin.x);
        EXPECT_DOUBLE_EQ(ellipses[view].centre.y, picture.views[view].origin.y);
        EXPECT_DOUBLE_EQ(ellipses[view].halfWidth, s * small.extents[0]);
        EXPECT_DOUBLE_EQ(ellipses[view].halfHeight, s * up[view]);
    }
    const std::vector<Text> texts = shapesOf<Text>(picture);
    EXPECT_TRUE(std::any_of(texts.begin(), texts.end(), [](const Text& text) {
        return text.text.find("extents VL 1.50 \u00C5, VS 0.75 \u00C5, VV 0.50 \u00C5") !=
               std::string::npos;
    }));
    EXPECT_EQ(picture.title, "hand-made \u2014 C2");

    // Extents seven times the molecule, as a large molecule's are: the scale is the molecule's.
    const FinishedRun large =
        handMadeRun({{"C", {1, 0.5, 0.25}}, {"C", {-1, -0.5, -0.25}}}, {14, 7, 3.5});
    // Extents far beyond the atoms give no ellipse and the same scale as the small run. The scale
    // follows the atoms, not the extents.
    const Picture wide = drawFramePicture(large);
    EXPECT_TRUE(shapesOf<Ellipse>(wide).empty());
    EXPECT_DOUBLE_EQ(wide.pixelsPerAngstrom, s);
}

TEST(FramePictureTest, SubtitleSaysTheFramesHand) {
    FinishedRun run = handMadeRun({{"C", {1, 0.5, 0.25}}, {"C", {-1, -0.5, -0.25}}}, {1, 1, 1});
    // The subtitle is the second Text shape in painting order.
    const auto subtitle = [](const Picture& picture) { return shapesOf<Text>(picture)[1].text; };
    EXPECT_TRUE(subtitle(drawFramePicture(run)).ends_with("; right-handed frame"));
    run.leftHanded = true;
    EXPECT_TRUE(subtitle(drawFramePicture(run)).ends_with("; left-handed frame: a mirror image"));
}

/// True when the box of half-sizes (w, h) around the centre lies inside the frame.
bool inside(const Frame& frame, Point centre, double w, double h) {
    // The frame's corner is its top-left, since y grows downwards. Touching an edge still counts
    // as inside.
    return centre.x - w >= frame.corner.x && centre.x + w <= frame.corner.x + frame.width &&
           centre.y - h >= frame.corner.y && centre.y + h <= frame.corner.y + frame.height;
}

TEST(FramePictureTest, EveryAtomBoxAndEllipseInsideItsView) {
    Scratch dir;
    // Edge cases for the layout are a molecule 60 Å long along VL, a lone atom with zero extents,
    // and one 40 Å tall along VS. The example runs follow.
    std::vector<FinishedRun> runs = {
        handMadeRun({{"C", {-30, 0, 0}}, {"C", {30, 0, 0}}}, {42.4, 0, 0}),
        handMadeRun({{"Gd", {0, 0, 0}}}, {0, 0, 0}),
        handMadeRun({{"C", {0, 20, 0}}, {"C", {0, -20, 0}}, {"C", {1, 0, 0}}}, {1, 28.3, 0})};
    for (const std::string& name : molframe::test::exampleNames) {
        runs.push_back(readFinishedRun(runFilesOf(molframe::test::finishedExampleRun(dir, name))));
    }
    for (const FinishedRun& run : runs) {
        const Picture picture = drawFramePicture(run);
        const std::vector<Frame> frames = shapesOf<Frame>(picture);
        // There is exactly two frames, one per view and in view order, so frames[view] is that
        // view's frame.
        ASSERT_EQ(frames.size(), 2u);
        for (std::size_t view = 0; view < 2; ++view) {
            for (const Disc& disc : atomDiscs(picture, view)) {
                EXPECT_TRUE(inside(frames[view], disc.centre, disc.radius, disc.radius))
                    << run.name << " view " << view << " atom " << *disc.atom;
            }
            for (const Ellipse& ellipse : shapesOf<Ellipse>(picture)) {
                // An ellipse belongs to view 0 when its centre lies left of view 1's frame.
                if ((ellipse.centre.x < frames[1].corner.x) != (view == 0)) continue;
                EXPECT_TRUE(
                    inside(frames[view], ellipse.centre, ellipse.halfWidth, ellipse.halfHeight))
                    << run.name << " view " << view;
            }
            const std::array<double, 4> box = rectangleOf(picture, view, false);
            // Inverted bounds mean no solid box line was found in this view, so there is nothing
            // to check.
            if (box[0] <= box[1]) {
                EXPECT_TRUE(inside(frames[view], {(box[0] + box[1]) / 2, (box[2] + box[3]) / 2},
                                   (box[1] - box[0]) / 2, (box[3] - box[2]) / 2))
                    << run.name << " view " << view;
            }
        }
        for (const Frame& frame : frames) {
            // Each view's frame must lie within the picture's own width and height, from (0, 0).
            EXPECT_TRUE(
                inside({{0, 0}, picture.width, picture.height, {}},
                       {frame.corner.x + frame.width / 2, frame.corner.y + frame.height / 2},
                       frame.width / 2, frame.height / 2));
        }
    }
}

/// The box of the atoms' discs in a picture: left, right, top, bottom.
std::array<double, 4> discBox(const Picture& picture) {
    // Starts inverted and widens by each disc's radius, so the box covers the discs' edges, not
    // just their centres.
    std::array<double, 4> box = {1e9, -1e9, 1e9, -1e9};
    for (const Disc& disc : atomDiscs(picture, 0)) {
        box[0] = std::min(box[0], disc.centre.x - disc.radius);
        box[1] = std::max(box[1], disc.centre.x + disc.radius);
        box[2] = std::min(box[2], disc.centre.y - disc.radius);
        box[3] = std::max(box[3], disc.centre.y + disc.radius);
    }
    return box;
}

TEST(FramePictureTest, ThumbnailIsTheMoleculeAloneFillingIt) {
    Scratch dir;
    // Thumbnails of the same kinds of molecule, plus one standing along VV that projects to a
    // point down VV.
    std::vector<FinishedRun> runs = {
        // long along VL, off the origin: fills the width
        handMadeRun({{"C", {-30, 2, 0}}, {"C", {32, 2, 0}}, {"C", {1, 3, 1}}}, {42.4, 3, 1}),
        // tall along VS: fills the height
        handMadeRun({{"C", {5, 20, 0}}, {"C", {5, -20, 0}}, {"C", {6, 0, 0}}}, {1, 28.3, 0}),
        // one atom, and a molecule standing along VV: no bigger than the limit
        handMadeRun({{"Gd", {0, 0, 0}}}, {0, 0, 0}),
        handMadeRun({{"C", {0, 0, -0.75}}, {"C", {0, 0, 0.75}}}, {0, 0, 1.06})};
    for (const std::string& name : molframe::test::exampleNames) {
        runs.push_back(readFinishedRun(runFilesOf(molframe::test::finishedExampleRun(dir, name))));
    }
    for (const FinishedRun& run : runs) {
        const Picture picture = drawThumbnailPicture(run);
        EXPECT_EQ(picture.width, thumbnailWidth);
        EXPECT_EQ(picture.height, thumbnailHeight);
        EXPECT_EQ(picture.title, drawFramePicture(run).title);
        // Atoms and half-bonds only: no text, frame, axes' arrows or extents.
        for (const Shape& shape : picture.shapes) {
            // Bonds are told apart as solid lines at least 1.2 wide. Any other shape fails and
            // reports its variant index.
            const bool bond = std::holds_alternative<Line>(shape) &&
                              !std::get<Line>(shape).dashed && std::get<Line>(shape).width >= 1.2;
            EXPECT_TRUE(bond || (std::holds_alternative<Disc>(shape) &&
                                 std::get<Disc>(shape).atom.has_value()))
                << run.name << ": shape " << shape.index();
        }
        ASSERT_EQ(atomDiscs(picture, 0).size(), run.atomCount()) << run.name;
        // Centred, and touching the margin of four pixels on two opposite sides unless the
        // limit of 40 pixels per Å holds it smaller.
        const auto [left, right, top, bottom] = discBox(picture);
        // Centred: the space left of the discs equals the space right of them, and likewise top
        // and bottom.
        EXPECT_NEAR(left, thumbnailWidth - right, 1e-9) << run.name;
        EXPECT_NEAR(top, thumbnailHeight - bottom, 1e-9) << run.name;
        EXPECT_GE(std::min(left, top), 4 - 1e-9) << run.name;
        // Filling means the molecule's box reaches the margin on the left and right or on the top
        // and bottom. When the scale is capped at 40 pixels per Å, the molecule stays smaller than
        // that.
        EXPECT_TRUE(std::abs(left - 4) < 1e-9 || std::abs(top - 4) < 1e-9 ||
                    picture.pixelsPerAngstrom == 40)
            << run.name << ": " << left << ", " << top;
        // Seen down VV: VL to the right, VS up, at the picture's one scale.
        const double s = picture.pixelsPerAngstrom;
        const Point origin = picture.views[0].origin;
        for (const Disc& disc : atomDiscs(picture, 0)) {
            EXPECT_NEAR(disc.centre.x, origin.x + s * run.position[*disc.atom][0], 1e-9);
            EXPECT_NEAR(disc.centre.y, origin.y - s * run.position[*disc.atom][1], 1e-9);
        }
    }
    // The discs' width in Å is the 62 Å between the VL ends (−30 to 32) plus one carbon disc
    // radius at each end, which is carbon, a diameter. The 232 pixels are the width the disc box
    // must fill.
    const double carbon = 2 * discOverCovalentRadius * covalentRadius(gemmi::El::C);
    EXPECT_NEAR(drawThumbnailPicture(runs[0]).pixelsPerAngstrom, 232 / (62 + carbon), 1e-9);
    // A lone atom and the molecule standing along VV are both tiny down VV, so the cap of 40 sets
    // their scale.
    EXPECT_EQ(drawThumbnailPicture(runs[2]).pixelsPerAngstrom, 40);
    EXPECT_EQ(drawThumbnailPicture(runs[3]).pixelsPerAngstrom, 40);
}

}  // namespace
}  // namespace molframe
