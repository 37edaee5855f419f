/*
 * Tests resizing, turning upright and cropping of pictures that carry a scale and an orientation.
 * Most cases build a picture with quadrantPicture, rebuild its stored form for each of the eight
 * EXIF orientations with storedFor, and compare sampled pixels with the upright original. Resized
 * and upright copies must come out oriented Up. cropBitmap cuts the stored pixels and shares their
 * buffer. Zero sizes and rectangles wholly outside the picture give no result.
 */
#include <gtest/gtest.h>

#include "platform/graphics/ImageScaling.h"
#include "tests/platform/graphics/TestPictures.h"

using namespace graphics;
using namespace graphics::testing;

// A picture stored turned (orientation right, 100 by 200 points as shown) resized to 25 by 50 comes out
// upright.
TEST(ImageScaling, ResizeDrawsEveryOrientationUpright) {
    const auto shown = quadrantPicture(100, 200);
    for (int exif = 1; exif <= 8; ++exif) {
        const auto resized = resizeImage(*storedFor(*shown, exif), 25, 50, InterpolationQuality::High);
        ASSERT_TRUE(resized);
        EXPECT_EQ(resized->orientation(), ImageOrientation::Up);
        EXPECT_EQ(resized->scale(), 1);
        EXPECT_EQ(resized->size(), (Size{25, 50}));
        const auto small = quadrantPicture(25, 50);
        // One point inside each quadrant, away from the dividing lines at x 12.5 and y 25, so
        // filtering blur at the borders is not tested; 2 allows for interpolation.
        for (const auto [x, y] : {std::array{5, 10}, {20, 10}, {5, 40}, {20, 40}})
            EXPECT_LE(maxDifference(rgbAt(*resized, x, y), rgbAt(*small, x, y)), 2) << "exif " << exif;
    }
    EXPECT_FALSE(resizeImage(*shown, 0, 10));
}

TEST(ImageScaling, UprightKeepsScaleAndOpaqueLayout) {
    const auto shown = quadrantPicture(6, 4)->convertedTo(PixelFormat::BGRX);
    // Scale 2 and a sideways orientation: the upright copy must keep both the scale and the BGRX
    // layout, and its point size matches the stored image's.
    const auto stored = storedFor(*shown, 8)->withScaleAndOrientation(2, ImageOrientation::Left);
    const auto upright = uprightImage(*stored);
    EXPECT_EQ(upright->orientation(), ImageOrientation::Up);
    EXPECT_EQ(upright->scale(), 2);
    EXPECT_EQ(upright->format(), PixelFormat::BGRX);
    EXPECT_EQ(upright->size(), stored->size());
    EXPECT_EQ(maxDifference(*upright, *shown), 0);
}

TEST(ImageScaling, CropBitmapSharesPixelsAndKeepsToTheBitmap) {
    const auto picture = quadrantPicture(8, 8)->withScaleAndOrientation(2, ImageOrientation::Down);
    // Edges round outward to whole stored pixels: 3.5 to 5.5 becomes 3 to 6 and 3.2 to 5.2 becomes
    // 3 to 6, so 3 by 3, with scale and orientation ignored.
    const auto crop = cropBitmap(picture, Rect::make(3.5f, 3.2f, 2, 2));  // widened to (3, 3, 3, 3)
    ASSERT_TRUE(crop);
    EXPECT_EQ(crop->pixelWidth(), 3);
    EXPECT_EQ(crop->pixelHeight(), 3);
    EXPECT_EQ(crop->orientation(), ImageOrientation::Up);  // stored pixels, whatever the source's orientation
    EXPECT_EQ(crop->scale(), 1);
    EXPECT_EQ(rgbAt(*crop, 0, 0), (Rgb{255, 0, 0}));
    EXPECT_EQ(rgbAt(*crop, 2, 2), (Rgb{255, 255, 255}));
    // Equal counts on both handles show the crop refers to the picture's own pixel buffer.
    EXPECT_EQ(crop->sharedPixels().use_count(), picture->sharedPixels().use_count());

    // Clipped to the 8 by 8 bitmap: x 6 to 8 and y 0 to 2, so 2 by 2.
    const auto edge = cropBitmap(picture, Rect::make(6, -2, 10, 4));
    ASSERT_TRUE(edge);
    EXPECT_EQ(edge->size(), (Size{2, 2}));
    EXPECT_EQ(rgbAt(*edge, 0, 0), (Rgb{0, 255, 0}));
    EXPECT_FALSE(cropBitmap(picture, Rect::make(8, 0, 4, 4)));
    EXPECT_FALSE(cropBitmap(picture, Rect::make(-5, -5, 3, 3)));
}

TEST(ImageScaling, CropUprightCutsThePictureAsItShows) {
    const auto shown = quadrantPicture(8, 6);
    for (int exif = 1; exif <= 8; ++exif) {
        // The rectangle is in upright coordinates, so the crop must equal the shown picture offset
        // by (2, 1).
        const auto crop = cropUprightImage(*storedFor(*shown, exif), Rect::make(2, 1, 5, 4));
        ASSERT_TRUE(crop);
        EXPECT_EQ(crop->size(), (Size{5, 4})) << exif;
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 5; ++x)
                ASSERT_EQ(rgbAt(*crop, x, y), rgbAt(*shown, x + 2, y + 1)) << "exif " << exif;
    }
    EXPECT_FALSE(cropUprightImage(*shown, Rect::make(8, 0, 1, 1)));
}
