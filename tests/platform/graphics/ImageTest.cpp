#include <gtest/gtest.h>

#include <cstring>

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

// Pictures shown every frame are converted to a layout drawing reads in place once, and that copy is kept.
TEST(Image, DrawableFormIsConvertedOnceAndKept) {
    auto straight = Image::create(1, 1, PixelFormat::RGBA, 2, ImageOrientation::Left);
    uint8_t* p = straight->mutablePixels();
    p[0] = 200, p[1] = 100, p[2] = 50, p[3] = 128;
    const Image& drawable = straight->drawable();
    EXPECT_EQ(&straight->drawable(), &drawable);
    EXPECT_EQ(drawable.format(), PixelFormat::BGRAPremultiplied);
    EXPECT_EQ(drawable.scale(), 2);
    EXPECT_EQ(drawable.orientation(), ImageOrientation::Left);
    const auto converted = straight->convertedTo(PixelFormat::BGRAPremultiplied);
    EXPECT_EQ(std::memcmp(drawable.pixels(), converted->pixels(), 4), 0);

    // Layouts drawing reads in place are drawn as they are; no picture or an empty one draws nothing.
    for (const auto format : {PixelFormat::BGRAPremultiplied, PixelFormat::BGRX}) {
        auto ready = Image::create(2, 2, format);
        EXPECT_EQ(&ready->drawable(), ready.get());
        EXPECT_EQ(drawableImage(ready), ready.get());
    }
    EXPECT_EQ(drawableImage(nullptr), nullptr);
    EXPECT_EQ(drawableImage(Image::create(0, 3, PixelFormat::RGBA)), nullptr);
}

// Every layout reaches every other: colours straight or premultiplied as the target wants, rows padded or
// not.
TEST(Image, ConvertsBetweenAllLayouts) {
    // One translucent orange pixel and one opaque blue one, in each layout, rows padded to 12 bytes.
    struct Layout {
        PixelFormat format;
        uint8_t px[8];
    } layouts[] = {
        {PixelFormat::RGBA, {255, 128, 0, 128, 0, 0, 255, 255}},
        {PixelFormat::RGBAPremultiplied, {128, 64, 0, 128, 0, 0, 255, 255}},
        {PixelFormat::BGRAPremultiplied, {0, 64, 128, 128, 255, 0, 0, 255}},
    };
    for (const auto& from : layouts) {
        std::shared_ptr<uint8_t> bytes(new uint8_t[12](), std::default_delete<uint8_t[]>());
        std::memcpy(bytes.get(), from.px, 8);
        auto source = Image::wrap(2, 1, from.format, 12, bytes, 2, ImageOrientation::Left);
        for (const auto& to : layouts) {
            auto out = source->convertedTo(to.format);
            EXPECT_EQ(out->format(), to.format);
            EXPECT_EQ(out->scale(), 2);
            EXPECT_EQ(out->orientation(), ImageOrientation::Left);
            for (int i = 0; i < 8; ++i)
                EXPECT_NEAR(out->pixels()[i], to.px[i], 1)
                    << int(from.format) << "->" << int(to.format) << " @" << i;
        }
    }
    // Opaque camera frames: the ignored byte becomes opaque alpha.
    auto frame = Image::create(1, 1, PixelFormat::BGRX);
    uint8_t* p = frame->mutablePixels();
    p[0] = 10, p[1] = 20, p[2] = 30, p[3] = 0;
    for (const auto format : {PixelFormat::BGRAPremultiplied, PixelFormat::RGBA}) {
        auto out = frame->convertedTo(format);
        EXPECT_EQ(out->pixels()[3], 255);
        EXPECT_EQ(out->pixels()[1], 20);
    }
}
