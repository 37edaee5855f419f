#include <gtest/gtest.h>

#include "platform/graphics/Image.h"

using namespace graphics;

TEST(ImageOrientation, ExifNumberingRoundTripsAllEight) {
    for (int exif = 1; exif <= 8; ++exif) EXPECT_EQ(exifFromOrientation(orientationFromExif(exif)), exif);
    EXPECT_EQ(orientationFromExif(0), ImageOrientation::Up);
    EXPECT_EQ(orientationFromExif(9), ImageOrientation::Up);
}

TEST(Image, SidewaysOrientationTransposesPointSize) {
    auto image = Image::create(40, 20, PixelFormat::RGBA, 2, ImageOrientation::Right);
    EXPECT_EQ(image->size(), (Size{10, 20}));
    EXPECT_EQ(image->withScaleAndOrientation(1, ImageOrientation::Down)->size(), (Size{40, 20}));
}

TEST(Image, PremultipliedConversionKeepsStraightColour) {
    auto image = Image::create(1, 1, PixelFormat::RGBA);
    uint8_t* p = image->mutablePixels();
    p[0] = 200, p[1] = 100, p[2] = 50, p[3] = 128;
    auto bgra = image->convertedTo(PixelFormat::BGRAPremultiplied);
    EXPECT_EQ(bgra->pixels()[2], 100);  // 200 * 128 / 255
    auto back = bgra->convertedTo(PixelFormat::RGBA);
    EXPECT_NEAR(back->pixels()[0], 200, 2);
    EXPECT_NEAR(back->pixels()[2], 50, 2);
    EXPECT_EQ(back->pixels()[3], 128);
}
