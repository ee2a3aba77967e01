// Picture images: the PNG shows each atom's colour at its centre, at either scale, and flat or
// empty extents leave cairo sound.
#include "draw/picture_png.hpp"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "draw/finished_run_support.hpp"

namespace molframe {
namespace {

using molframe::test::handMadeRun;

using molframe::test::discsOf;

// One run of three atoms, built once and shared by both tests; each test draws its own picture
// from it.
const FinishedRun threeAtoms = molframe::test::threeAtomRun();

/// A decoded PNG image.
struct Image {
    // Starts empty and is filled by decodePng. cairo hands back an error surface rather than null
    // when decoding fails, so callers check cairo_surface_status before reading pixels.
    std::unique_ptr<cairo_surface_t, decltype(&cairo_surface_destroy)> surface{
        nullptr, cairo_surface_destroy};
    int width() const { return cairo_image_surface_get_width(surface.get()); }
    int height() const { return cairo_image_surface_get_height(surface.get()); }
    // Truncates the coordinates to a pixel. It flushes first so the surface's memory is current,
    // then reads one 32-bit word. The 16-, 8- and 0-bit shifts give red, green and blue in either
    // byte order, since cairo stores each pixel as a native-endian word; alpha is left out.
    Rgb at(double x, double y) const {
        cairo_surface_flush(surface.get());
        const unsigned char* data = cairo_image_surface_get_data(surface.get());
        const int stride = cairo_image_surface_get_stride(surface.get());
        uint32_t pixel;
        // The byte offset is row times stride plus four bytes per pixel: with a stride of 400,
        // (10.7, 3.2) reads at 3 * 400 + 4 * 10 = 1240.
        std::memcpy(&pixel, data + static_cast<int>(y) * stride + 4 * static_cast<int>(x), 4);
        return {static_cast<uint8_t>(pixel >> 16), static_cast<uint8_t>(pixel >> 8),
                static_cast<uint8_t>(pixel)};
    }
};

// A cursor over the PNG bytes. It holds the string by reference, so the string must outlive the
// decode, which decodePng's argument does.
struct PngReader {
    const std::string& png;
    std::size_t at = 0;
};

Image decodePng(const std::string& png) {
    PngReader reader{png};
    Image image;
    // The lambda captures nothing, so it converts to cairo's plain read function, and the reader
    // reaches it through the closure pointer.
    image.surface.reset(cairo_image_surface_create_from_png_stream(
        [](void* closure, unsigned char* data, unsigned int length) {
            auto* r = static_cast<PngReader*>(closure);
            // A request past the end fails the read: with 100 bytes, at 96 and length 8 gives 104,
            // which is more than 100.
            if (r->at + length > r->png.size()) return CAIRO_STATUS_READ_ERROR;
            std::memcpy(data, r->png.data() + r->at, length);
            r->at += length;
            return CAIRO_STATUS_SUCCESS;
        },
        &reader));
    return image;
}

TEST(PicturePngTest, PngShowsEachAtomInItsColourAtItsCentre) {
    const Picture picture = drawFramePicture(threeAtoms);
    for (const double scale : {1.0, 2.0}) {
        const Image image = decodePng(renderPng(picture, scale));
        ASSERT_EQ(cairo_surface_status(image.surface.get()), CAIRO_STATUS_SUCCESS);
        // The image size rounds the scaled picture size up: a width of 300.5 at scale 2 gives 601
        // pixels.
        EXPECT_EQ(image.width(), static_cast<int>(std::ceil(picture.width * scale)));
        EXPECT_EQ(image.height(), static_cast<int>(std::ceil(picture.height * scale)));
        for (const Disc& disc : discsOf(picture)) {
            EXPECT_EQ(image.at(disc.centre.x * scale, disc.centre.y * scale), disc.fill)
                << "disc at " << disc.centre.x << ", " << disc.centre.y << " scale " << scale;
        }
        // The pixel near the top-left corner is expected to be white background, not a shape.
        EXPECT_EQ(image.at(1, 1), (Rgb{255, 255, 255}));
    }
}

TEST(PicturePngTest, PngOfFlatAndEmptyExtents) {
    // Zero half-axes must not put cairo into an error state.
    for (const FinishedRun& run : {handMadeRun({{"C", {-1, 0, 0}}, {"C", {1, 0, 0}}}, {1.4, 0, 0}),
                                   handMadeRun({{"C", {0, 0, 0}}}, {0, 0, 0})}) {
        const Image image = decodePng(renderPng(drawFramePicture(run)));
        EXPECT_EQ(cairo_surface_status(image.surface.get()), CAIRO_STATUS_SUCCESS);
    }
}

}  // namespace
}  // namespace molframe
