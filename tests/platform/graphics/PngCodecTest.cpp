#include <gtest/gtest.h>
#include <png.h>

#include <cstring>

#include "platform/graphics/ImageFile.h"
#include "platform/graphics/PngCodec.h"
#include "tests/platform/graphics/TestPictures.h"

using namespace graphics;
using namespace graphics::testing;

namespace {

// Two pixels: half-transparent orange and fully transparent, straight alpha.
ImagePtr translucent() {
    auto image = Image::create(2, 1, PixelFormat::RGBA);
    const uint8_t px[] = {255, 128, 0, 128, 10, 20, 30, 0};
    std::memcpy(image->mutablePixels(), px, sizeof px);
    return image;
}

uint32_t crc32(const uint8_t* data, size_t size) {
    uint32_t crc = 0xFFFFFFFFu;
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1)));
    }
    return ~crc;
}

void putBigEndian(uint8_t* p, uint32_t v) {
    p[0] = uint8_t(v >> 24), p[1] = uint8_t(v >> 16), p[2] = uint8_t(v >> 8), p[3] = uint8_t(v);
}

}  // namespace

TEST(PngCodec, RoundTripsStraightAndPremultipliedAlpha) {
    const auto straight = translucent();
    const auto bytes = PngCodec::encode(*straight);
    ASSERT_FALSE(bytes.empty());
    EXPECT_EQ(ImageFile::typeOf(bytes), ImageFileType::PNG);

    const auto asStraight = PngCodec::decode(bytes, {.format = PixelFormat::RGBA});
    ASSERT_TRUE(asStraight);
    EXPECT_EQ(std::memcmp(asStraight->pixels(), straight->pixels(), 8), 0);

    const auto premultiplied = ImageFile::decode(bytes);  // Cairo's layout by default
    ASSERT_TRUE(premultiplied);
    EXPECT_EQ(premultiplied->format(), PixelFormat::BGRAPremultiplied);
    const uint8_t* p = premultiplied->pixels();
    EXPECT_EQ(p[2], 128);  // red 255 at alpha 128
    EXPECT_EQ(p[1], 64);
    EXPECT_EQ(p[3], 128);
    EXPECT_EQ(p[4] | p[5] | p[6] | p[7], 0);

    const auto rgbaPremultiplied = PngCodec::decode(bytes, {.format = PixelFormat::RGBAPremultiplied});
    EXPECT_EQ(rgbaPremultiplied->pixels()[0], 128);

    // Premultiplied pixels go out as straight alpha again.
    const auto again = PngCodec::decode(PngCodec::encode(*premultiplied), {.format = PixelFormat::RGBA});
    EXPECT_LE(maxDifference(rgbAt(*again, 0, 0), Rgb{255, 128, 0}), 2);
    EXPECT_EQ(alphaAt(*again, 0, 0), 128);
}

TEST(PngCodec, ReadsOtherColourTypesAsFourChannels) {
    png_image gray;
    std::memset(&gray, 0, sizeof gray);
    gray.version = PNG_IMAGE_VERSION;
    gray.width = 2, gray.height = 1, gray.format = PNG_FORMAT_GA;
    const uint8_t pixels[] = {200, 255, 50, 255};
    png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(gray);
    std::vector<uint8_t> bytes(size);
    ASSERT_TRUE(png_image_write_to_memory(&gray, bytes.data(), &size, 0, pixels, 0, nullptr));
    bytes.resize(size);

    const auto info = PngCodec::readInfo(bytes);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->pixelWidth, 2);
    EXPECT_EQ(info->orientation, ImageOrientation::Up);
    const auto image = PngCodec::decode(bytes, {.format = PixelFormat::RGBA});
    ASSERT_TRUE(image);
    EXPECT_EQ(rgbAt(*image, 0, 0), (Rgb{200, 200, 200}));
    EXPECT_EQ(rgbAt(*image, 1, 0), (Rgb{50, 50, 50}));
}

TEST(PngCodec, RefusesDamagedTruncatedAndOverLargeFiles) {
    const auto good = PngCodec::encode(*quadrantPicture(32, 32));
    std::vector<uint8_t> truncated(good.begin(), good.begin() + long(good.size() / 2));
    std::vector<uint8_t> badCrc = good;
    badCrc[good.size() - 20] ^= 0x55;  // inside the image data
    // A valid header (with its checksum) that claims 20000 by 20000 pixels.
    std::vector<uint8_t> overLarge = good;
    putBigEndian(&overLarge[16], 20000);
    putBigEndian(&overLarge[20], 20000);
    putBigEndian(&overLarge[29], crc32(&overLarge[12], 17));

    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        ImageErrorCode code;
    } cases[] = {
        {"truncated", truncated, ImageErrorCode::Corrupt},
        {"damaged data", badCrc, ImageErrorCode::Corrupt},
        {"signature only", {good.begin(), good.begin() + 8}, ImageErrorCode::Corrupt},
        {"over 100 megapixels", overLarge, ImageErrorCode::TooLarge},
    };
    for (const auto& c : cases) {
        foundation::ErrorPtr error;
        EXPECT_FALSE(PngCodec::decode(c.bytes, {}, &error)) << c.name;
        ASSERT_TRUE(error) << c.name;
        EXPECT_EQ(error->code(), int(c.code)) << c.name << ": " << error->localizedDescription();
    }
    foundation::ErrorPtr error;
    EXPECT_FALSE(PngCodec::readInfo(overLarge, &error));
    EXPECT_EQ(error->code(), int(ImageErrorCode::TooLarge));
}
