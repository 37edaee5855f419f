/*
 * Tests the image helpers on synthetic bitmaps. quadrants builds a picture with a known colour in
 * each quarter, and colourAt samples stored pixels by fraction, so resize, fit, fill, crop and
 * mirror results can be compared by colour rather than pixel by pixel. The fixture puts the phone
 * profile back after each test, so no profile a test sets carries into the next. The last test
 * bounds the largest and mean difference between fitting a turned picture directly and fitting its
 * upright redraw.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>

#include "app/ImageHelpers.h"
#include "platform/graphics/DrawableImage.h"
#include "platform/graphics/ImageScaling.h"
#include "platform/ui/core/DeviceProfile.h"

namespace {

using graphics::Image;
using graphics::ImagePtr;
using graphics::InterpolationQuality;

// Stored pixels in four coloured quadrants: red, green / blue, white (top row first).
ImagePtr quadrants(int w, int h, graphics::ImageOrientation orientation = graphics::ImageOrientation::Up) {
    // Premultiplied BGRA at scale 1, carrying the given orientation.
    auto image = Image::create(w, h, graphics::PixelFormat::BGRAPremultiplied, 1, orientation);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // Rows are bytesPerRow apart, which can exceed width times 4, and each pixel is 4
            // bytes.
            uint8_t* p = image->mutablePixels() + y * image->bytesPerRow() + x * 4;
            const bool right = x >= w / 2, bottom = y >= h / 2;
            // Top-left and bottom-right get full red, the right half full green, and the bottom
            // half full blue. That makes red, green, blue and white quarters, top row first.
            const uint8_t r = (!bottom) && !right ? 255 : (bottom && right ? 255 : 0);
            const uint8_t g = (!bottom && right) || (bottom && right) ? 255 : 0;
            const uint8_t b = bottom ? 255 : 0;
            // Bytes are written blue, green, red, alpha, the BGRA order. Alpha is opaque, so
            // premultiplying leaves the colours as they are.
            p[0] = b, p[1] = g, p[2] = r, p[3] = 255;
        }
    }
    return image;
}

// The colour at a fraction of the stored bitmap, as 0xRRGGBB.
uint32_t colourAt(const Image& image, float fx, float fy) {
    // The fraction is floored to a pixel and clamped, so a fraction of 1 picks the last column,
    // not one past it.
    const int x = std::min(image.pixelWidth() - 1, int(fx * image.pixelWidth()));
    const int y = std::min(image.pixelHeight() - 1, int(fy * image.pixelHeight()));
    const uint8_t* p = image.pixels() + y * image.bytesPerRow() + x * 4;
    // Read in BGRA order and packed as red, green, blue; alpha is ignored.
    return (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
}

class ImageHelpersTest : public ::testing::Test {
protected:
    void TearDown() override { ui::DeviceProfile::setCurrent(ui::DeviceProfile::phone()); }
};

TEST_F(ImageHelpersTest, ResizingASidewaysPictureDrawsItUpright) {
    // A quarter turn, a mirrored quarter turn and a half turn.
    for (auto orientation : {graphics::ImageOrientation::Right, graphics::ImageOrientation::LeftMirrored,
                             graphics::ImageOrientation::Down}) {
        SCOPED_TRACE(static_cast<int>(orientation));
        const bool sideways = graphics::isSideways(orientation);
        // Sideways pictures store 200 by 100, so in every case the shown picture is 100 wide and
        // 200 high.
        auto image = quadrants(sideways ? 200 : 100, sideways ? 100 : 200, orientation);  // shows 100 x 200
        // Fitting 100 by 200 into 50 by 50 scales by a quarter, giving 25 by 50.
        auto fitted = resizedImageWithContentMode(image, ui::ContentMode::ScaleAspectFit, {50, 50},
                                                  InterpolationQuality::Default);
        ASSERT_TRUE(fitted);
        EXPECT_EQ(fitted->pixelWidth(), 25);
        EXPECT_EQ(fitted->pixelHeight(), 50);
        EXPECT_EQ(fitted->orientation(), graphics::ImageOrientation::Up);
        EXPECT_EQ(fitted->scale(), 1);
        // The upright copy is the reference: the fitted result must show each quadrant where the
        // upright picture shows it.
        auto upright = graphics::uprightImage(*image);
        for (float fx : {0.25f, 0.75f}) {
            for (float fy : {0.25f, 0.75f}) EXPECT_EQ(colourAt(*fitted, fx, fy), colourAt(*upright, fx, fy));
        }
    }
}

// A panorama picked from the library comes within what can be drawn; picture mode redraws it at its own
// size and then fits it into 960 points, and it keeps its look. Drawn at its full length it could not be.
TEST_F(ImageHelpersTest, APickedPanoramaGoesThroughPictureMode) {
    // The 40000 by 1000 panorama is first shrunk to a drawable size, as a picked picture would be.
    const auto picked = graphics::shrinkToDrawable(quadrants(40000, 1000));
    ASSERT_TRUE(picked);
    // Redrawn at its own point size, as picture mode does, before it is fitted into 960 points.
    const auto redrawn = scaledImageWithWidth(picked, picked->size().width, picked->size().height);
    ASSERT_TRUE(redrawn);
    const auto shown = scaledImageWithoutScaleWithContentMode(redrawn, ui::ContentMode::ScaleAspectFit,
                                                              {960, 960}, InterpolationQuality::High);
    ASSERT_TRUE(shown);
    // The picture is far wider than high, so the fit is bound by width and comes out 960 pixels
    // wide.
    EXPECT_EQ(shown->pixelWidth(), 960);
    // The left quarter is still red and the right green, so the shrink and redraw kept the layout.
    EXPECT_EQ(colourAt(*shown, 0.25f, 0.25f), 0xFF0000u);
    EXPECT_EQ(colourAt(*shown, 0.75f, 0.25f), 0x00FF00u);
    // Redrawn at full length without shrinking first, the panorama is refused and no image comes
    // back.
    EXPECT_FALSE(scaledImageWithWidth(quadrants(40000, 1000), 40000, 1000));
}

TEST_F(ImageHelpersTest, ContentModesOtherThanFitAndFillAreRefused) {
    auto image = quadrants(4, 4);
    // ScaleToFill is expected to raise invalid_argument with a message naming its raw mode value,
    // 0.
    try {
        resizedImageWithContentMode(image, ui::ContentMode::ScaleToFill, {2, 2},
                                    InterpolationQuality::Default);
        FAIL() << "no exception";
    } catch (const std::invalid_argument& e) {
        EXPECT_STREQ(e.what(), "Unsupported content mode: 0");
    }
    // The scaling helper refuses Center in the same way.
    EXPECT_THROW(
        scaledImageWithContentMode(image, ui::ContentMode::Center, {2, 2}, InterpolationQuality::High),
        std::invalid_argument);
}

TEST_F(ImageHelpersTest, CoverAndCropUsesTheScreenScale) {
    // The phone profile's screen scale of 2 doubles every pixel size below.
    ui::DeviceProfile::setCurrent(ui::DeviceProfile::phone());  // scale 2
    auto wide = quadrants(800, 400);
    // Covering 612 by 612 points at scale 2 takes 1224 pixels square, so the 800 by 400 source is
    // scaled to cover and cropped.
    auto square = resizeAndCropImageFillSize(wide, {612, 612});
    ASSERT_TRUE(square);
    EXPECT_EQ(square->pixelWidth(), 1224);
    EXPECT_EQ(square->pixelHeight(), 1224);
    EXPECT_EQ(square->scale(), 2);
    EXPECT_EQ(square->size(), (graphics::Size{612, 612}));
    // The centre crop keeps the four quadrants meeting in the middle.
    EXPECT_EQ(colourAt(*square, 0.25f, 0.25f), 0xFF0000u);
    // The quarters meet in the middle, so the lower right remains white after the crop.
    EXPECT_EQ(colourAt(*square, 0.75f, 0.75f), 0xFFFFFFu);

    // Fitting 800 by 400 into 100 by 100 points gives 100 by 50 points, which at scale 2 is 200 by
    // 100 pixels.
    auto scaled = scaledImageWithContentMode(wide, ui::ContentMode::ScaleAspectFit, {100, 100},
                                             InterpolationQuality::Default);
    ASSERT_TRUE(scaled);
    EXPECT_EQ(scaled->pixelWidth(), 200);
    EXPECT_EQ(scaled->pixelHeight(), 100);
    EXPECT_EQ(scaled->scale(), 2);
}

TEST_F(ImageHelpersTest, MirroringAndCropping) {
    auto image = quadrants(40, 20);
    auto h = flipedImageHorizontally(image);
    auto v = flipedImageVertically(image);
    ASSERT_TRUE(h && v);
    // A point near the left edge of the horizontal flip matches one near the original's right
    // edge, and likewise top and bottom for the vertical flip.
    EXPECT_EQ(colourAt(*h, 0.1f, 0.1f), colourAt(*image, 0.9f, 0.1f));
    EXPECT_EQ(colourAt(*v, 0.1f, 0.1f), colourAt(*image, 0.1f, 0.9f));

    // The crop is taken from a copy marked scale 2 and turned Down, and is expected back at scale
    // 1 and Up.
    auto part = croppedImage(image->withScaleAndOrientation(2, graphics::ImageOrientation::Down),
                             graphics::Rect::make(20, 10, 20, 10));
    ASSERT_TRUE(part);
    EXPECT_EQ(part->scale(), 1);
    EXPECT_EQ(part->orientation(), graphics::ImageOrientation::Up);
    // The centre of the cropped part is expected to be white.
    EXPECT_EQ(colourAt(*part, 0.5f, 0.5f), 0xFFFFFFu);
    // A rectangle wholly outside the 40 by 20 picture gives null.
    EXPECT_EQ(croppedImage(image, graphics::Rect::make(100, 100, 5, 5)), nullptr);
}

// A picked photo is fitted into 960 x 960 as it shows, without an upright copy at its own size first. The
// fit gives the pixels that fitting such a copy gives, save the rounding of the filter's sampling on a turned
// picture: on this worst case of a picture, pure noise, within a few levels and under one on average.
TEST_F(ImageHelpersTest, FittingAPictureAsItShowsGivesThePixelsOfFittingItsUprightRedraw) {
    // One size larger than 960 and one smaller, each tried in all eight orientations.
    for (const auto& [width, height] : {std::pair{1501, 1103}, std::pair{301, 197}}) {
        for (int raw = 0; raw < 8; ++raw) {
            const auto orientation = static_cast<graphics::ImageOrientation>(raw);
            SCOPED_TRACE(std::to_string(width) + " wide, orientation " + std::to_string(raw));
            // BGRX carries no alpha, so every byte, the fourth included, is filled with the noise
            // pattern.
            auto picture = Image::create(width, height, graphics::PixelFormat::BGRX, 1, orientation);
            for (int y = 0; y < height; ++y) {
                uint8_t* p = picture->mutablePixels() + size_t(y) * picture->bytesPerRow();
                // The fixed pattern keeps neighbouring bytes unlike each other, the hardest case
                // for two filter paths to agree on.
                for (int x = 0; x < width * 4; ++x) p[x] = uint8_t((x * 7919 + y * 104729) % 251);
            }
            const auto size = picture->size();
            // The reference path redraws the picture upright at its shown size, then fits that
            // copy.
            const auto redrawn = scaledImageWithWidth(picture, size.width, size.height);
            const auto viaRedraw = scaledImageWithoutScaleWithContentMode(
                redrawn, ui::ContentMode::ScaleAspectFit, {960, 960}, InterpolationQuality::High);
            // The direct path fits the turned picture with no intermediate copy. Its size and
            // format must match the reference exactly.
            const auto direct = scaledImageWithoutScaleWithContentMode(
                picture, ui::ContentMode::ScaleAspectFit, {960, 960}, InterpolationQuality::High);
            ASSERT_TRUE(viaRedraw && direct);
            ASSERT_EQ(direct->pixelWidth(), viaRedraw->pixelWidth());
            ASSERT_EQ(direct->pixelHeight(), viaRedraw->pixelHeight());
            EXPECT_EQ(direct->format(), viaRedraw->format());
            int largest = 0;
            double total = 0;
            for (int y = 0; y < direct->pixelHeight(); ++y) {
                const uint8_t* a = direct->pixels() + size_t(y) * direct->bytesPerRow();
                const uint8_t* b = viaRedraw->pixels() + size_t(y) * viaRedraw->bytesPerRow();
                for (int x = 0; x < direct->pixelWidth() * 4; ++x) {
                    const int difference = std::abs(int(a[x]) - int(b[x]));
                    largest = std::max(largest, difference);
                    total += difference;
                }
            }
            // Single bytes may differ by up to 8, but the mean over every byte must stay below one
            // level.
            EXPECT_LE(largest, 8);
            EXPECT_LT(total / (double(direct->pixelWidth()) * direct->pixelHeight() * 4), 1.0);
        }
    }
}

}  // namespace
