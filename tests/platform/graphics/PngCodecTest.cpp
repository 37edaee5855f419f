/*
 * Checks the PNG codec's encode, decode and readInfo against files built here and against libpng's
 * own reader. writePng builds a file of any colour type, depth, interlacing or transparency
 * through libpng's full write interface. libpngReading gives reference pixels from libpng's
 * simplified reader, and blockMeans gives the expected reduced-size decode from a full
 * premultiplied one. Most tests compare decoded rows byte for byte, and failures are checked by
 * the error code returned through ErrorPtr.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <cstring>
#include <utility>
#include <vector>

#include "PngTestBytes.h"
#include "platform/graphics/ImageFile.h"
#include "platform/graphics/PngCodec.h"
#include "tests/platform/graphics/TestPictures.h"

using namespace graphics;
using namespace graphics::testing;

namespace {

using graphics::test::appendBigEndian;
using graphics::test::pngCrc32;

// Two pixels: half-transparent orange and fully transparent, straight alpha.
ImagePtr translucent() {
    auto image = Image::create(2, 1, PixelFormat::RGBA);
    // RGBA bytes for two pixels, 8 in all, which is why the round trip below compares exactly 8
    // bytes.
    const uint8_t px[] = {255, 128, 0, 128, 10, 20, 30, 0};
    std::memcpy(image->mutablePixels(), px, sizeof px);
    return image;
}

// Overwrites four bytes in place, unlike appendBigEndian, so the header fields of an already
// encoded file can be changed.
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

    // The test fixes ImageFile::decode's default format as BGRAPremultiplied, so byte 2 is red and
    // byte 0 is blue.
    const auto premultiplied = ImageFile::decode(bytes);  // Cairo's layout by default
    ASSERT_TRUE(premultiplied);
    EXPECT_EQ(premultiplied->format(), PixelFormat::BGRAPremultiplied);
    const uint8_t* p = premultiplied->pixels();
    EXPECT_EQ(p[2], 128);  // red 255 at alpha 128
    // Green 128 at alpha 128 gives 128 * 128 / 255 = 64.25, so 64.
    EXPECT_EQ(p[1], 64);
    EXPECT_EQ(p[3], 128);
    // A fully transparent pixel premultiplies to all zeros, so its colour 10, 20, 30 is expected
    // to be gone.
    EXPECT_EQ(p[4] | p[5] | p[6] | p[7], 0);

    const auto rgbaPremultiplied = PngCodec::decode(bytes, {.format = PixelFormat::RGBAPremultiplied});
    // Premultiplied RGBA keeps red first: 255 at alpha 128 becomes 128.
    EXPECT_EQ(rgbaPremultiplied->pixels()[0], 128);

    // Premultiplied pixels go out as straight alpha again.
    const auto again = PngCodec::decode(PngCodec::encode(*premultiplied), {.format = PixelFormat::RGBA});
    // Un-premultiplying cannot restore green exactly (64 * 255 / 128 = 127.5), hence the tolerance
    // of 2.
    EXPECT_LE(maxDifference(rgbAt(*again, 0, 0), Rgb{255, 128, 0}), 2);
    EXPECT_EQ(alphaAt(*again, 0, 0), 128);
}

TEST(PngCodec, ReadsOtherColourTypesAsFourChannels) {
    png_image gray;
    std::memset(&gray, 0, sizeof gray);
    gray.version = PNG_IMAGE_VERSION;
    gray.width = 2, gray.height = 1, gray.format = PNG_FORMAT_GA;
    const uint8_t pixels[] = {200, 255, 50, 255};
    // PNG_IMAGE_PNG_SIZE_MAX is only an upper bound; the write call replaces size with the real
    // length, and the vector is then cut to it.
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
    // A grey sample is spread over all three colour channels.
    EXPECT_EQ(rgbAt(*image, 0, 0), (Rgb{200, 200, 200}));
    EXPECT_EQ(rgbAt(*image, 1, 0), (Rgb{50, 50, 50}));
}

TEST(PngCodec, RefusesDamagedTruncatedAndOverLargeFiles) {
    const auto good = PngCodec::encode(*quadrantPicture(32, 32));
    std::vector<uint8_t> truncated(good.begin(), good.begin() + long(good.size() / 2));
    std::vector<uint8_t> badCrc = good;
    // The last 12 bytes are IEND and the 4 before them are the image data's CRC, so 20 from the
    // end lands in the compressed data itself.
    badCrc[good.size() - 20] ^= 0x55;  // inside the image data
    // A valid header (with its checksum) that claims 20000 by 20000 pixels.
    std::vector<uint8_t> overLarge = good;
    // Width sits at byte 16 and height at byte 20, after the 8-byte signature, the length and the
    // type; the CRC at 29 covers the 17 bytes of type and header data from 12. 20000 × 20000 is
    // 400 million pixels.
    putBigEndian(&overLarge[16], 20000);
    putBigEndian(&overLarge[20], 20000);
    putBigEndian(&overLarge[29], pngCrc32(&overLarge[12], 17));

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
        // Each case must fail, set an error and carry the expected code; the case name tags every
        // failure message.
        EXPECT_FALSE(PngCodec::decode(c.bytes, {}, &error)) << c.name;
        ASSERT_TRUE(error) << c.name;
        EXPECT_EQ(error->code(), int(c.code)) << c.name << ": " << error->localizedDescription();
    }
    foundation::ErrorPtr error;
    // The size limit applies to readInfo too, which reads only the header.
    EXPECT_FALSE(PngCodec::readInfo(overLarge, &error));
    EXPECT_EQ(error->code(), int(ImageErrorCode::TooLarge));
}

namespace {

// A PNG written through libpng's full interface, so every colour type, depth and interlacing can be made.
struct PngRecipe {
    const char* name;
    // colorType and bitDepth go straight to png_set_IHDR, so each recipe must be a combination
    // libpng accepts.
    int colorType;
    int bitDepth;
    bool interlaced = false;
    bool transparency = false;  // a tRNS chunk: palette alphas, or one transparent grey or colour
    double gamma = 0;           // a gAMA chunk when not 0
    bool srgb = false;          // an sRGB chunk
};

std::vector<uint8_t> writePng(const PngRecipe& r, int width, int height) {
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng jumps back here on any write error; the empty result is caught by the callers'
    // ASSERT_FALSE(bytes.empty()).
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return {};
    }
    // libpng hands over each piece of output through this callback, which appends it to out
    // through the io pointer; no flush callback is needed for memory.
    png_set_write_fn(
        png, &out,
        [](png_structp p, png_bytep data, png_size_t size) {
            auto* bytes = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(p));
            bytes->insert(bytes->end(), data, data + size);
        },
        nullptr);
    png_set_IHDR(png, info, png_uint_32(width), png_uint_32(height), r.bitDepth, r.colorType,
                 r.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // The largest sample for the depth: 1 at 1 bit, 15 at 4 bits, 65535 at 16 bits.
    const int maximum = (1 << r.bitDepth) - 1;
    if (r.colorType == PNG_COLOR_TYPE_PALETTE) {
        std::vector<png_color> palette;
        std::vector<png_byte> alphas;
        // One palette entry per possible index, so every sample value written below is a valid
        // index.
        for (int i = 0; i <= maximum; ++i) {
            palette.push_back(
                {png_byte(i * 60 % 256), png_byte(255 - i * 25 % 256), png_byte(i * 110 % 256)});
            // Every third entry is opaque and the others get varied alphas, so both cases are
            // covered.
            alphas.push_back(png_byte(i % 3 == 0 ? 255 : i * 40 % 256));
        }
        png_set_PLTE(png, info, palette.data(), int(palette.size()));
        if (r.transparency) png_set_tRNS(png, info, alphas.data(), int(alphas.size()), nullptr);
    } else if (r.transparency) {
        png_color_16 key{};
        // For a 4-bit grey image the transparent grey is 15 / 3 = 5; for 8-bit RGB the key is 85,
        // 127, 255.
        key.gray = key.red = png_uint_16(maximum / 3), key.green = png_uint_16(maximum / 2);
        key.blue = png_uint_16(maximum);
        png_set_tRNS(png, info, nullptr, 0, &key);
    }
    if (r.gamma != 0) png_set_gAMA(png, info, r.gamma);
    if (r.srgb) png_set_sRGB(png, info, PNG_sRGB_INTENT_PERCEPTUAL);
    png_write_info(png, info);

    // Read after png_write_info, when channels and row size follow from the header just set.
    const int channels = png_get_channels(png, info);
    const size_t rowBytes = png_get_rowbytes(png, info);
    // Rows start zeroed, which the packing of sub-byte samples below depends on, since it ORs bits
    // in.
    std::vector<std::vector<png_byte>> rows(static_cast<size_t>(height), std::vector<png_byte>(rowBytes));
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            for (int c = 0; c < channels; ++c) {
                // Every sample differs, reaches both ends of its range and hits the transparent key.
                const int value =
                    (x * 37 + y * 91 + c * 53 + (x == 1 && y == 1 ? maximum : 0)) % (maximum + 1);
                // Index of the sample within the row, counted across all channels.
                const int sample = x * channels + c;
                if (r.bitDepth == 16) {
                    rows[size_t(y)][size_t(sample) * 2] = png_byte(value >> 8);
                    rows[size_t(y)][size_t(sample) * 2 + 1] = png_byte(value);
                } else if (r.bitDepth == 8) {
                    rows[size_t(y)][size_t(sample)] = png_byte(value);
                } else {
                    // Samples fill a byte from its high bits down: at 2 bits the second sample has
                    // perByte 4 and shift 8 - 2 * 2 = 4.
                    const int perByte = 8 / r.bitDepth, shift = 8 - r.bitDepth * (sample % perByte + 1);
                    rows[size_t(y)][size_t(sample / perByte)] |= png_byte(value << shift);
                }
            }
        }
    }
    std::vector<png_bytep> pointers;
    // png_write_image takes an array of pointers, one per row.
    for (auto& row : rows) pointers.push_back(row.data());
    png_write_image(png, pointers.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

// What libpng's own high-level reader makes of the file, in the given four-channel layout.
std::vector<uint8_t> libpngReading(const std::vector<uint8_t>& bytes, png_uint_32 format) {
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return {};
    // The format is set after the header is read and before PNG_IMAGE_SIZE, so the buffer is sized
    // for four channels.
    image.format = format;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    // Any failure returns an empty vector, which the caller's size assertion then reports.
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr)) return {};
    return pixels;
}

}  // namespace

TEST(PngCodec, DecodesEveryColourTypeDepthAndInterlacingLikeLibpngsOwnReader) {
    const PngRecipe recipes[] = {
        {"grey 1-bit", PNG_COLOR_TYPE_GRAY, 1},
        {"grey 4-bit with a transparent grey", PNG_COLOR_TYPE_GRAY, 4, false, true},
        {"grey 8-bit", PNG_COLOR_TYPE_GRAY, 8},
        {"grey 16-bit", PNG_COLOR_TYPE_GRAY, 16},
        {"grey and alpha 8-bit", PNG_COLOR_TYPE_GRAY_ALPHA, 8},
        {"grey and alpha 16-bit", PNG_COLOR_TYPE_GRAY_ALPHA, 16},
        {"RGB 8-bit", PNG_COLOR_TYPE_RGB, 8},
        {"RGB 8-bit with a transparent colour", PNG_COLOR_TYPE_RGB, 8, false, true},
        {"RGB 8-bit, linear gamma", PNG_COLOR_TYPE_RGB, 8, false, false, 1.0},
        {"RGB 16-bit", PNG_COLOR_TYPE_RGB, 16},
        {"RGB 16-bit, sRGB", PNG_COLOR_TYPE_RGB, 16, false, false, 0, true},
        {"RGBA 8-bit", PNG_COLOR_TYPE_RGB_ALPHA, 8},
        {"RGBA 16-bit", PNG_COLOR_TYPE_RGB_ALPHA, 16},
        {"palette 2-bit", PNG_COLOR_TYPE_PALETTE, 2},
        {"palette 8-bit with alphas", PNG_COLOR_TYPE_PALETTE, 8, false, true},
        {"RGBA 8-bit interlaced", PNG_COLOR_TYPE_RGB_ALPHA, 8, true},
        {"palette 4-bit interlaced with alphas", PNG_COLOR_TYPE_PALETTE, 4, true, true},
        {"grey 16-bit interlaced", PNG_COLOR_TYPE_GRAY, 16, true},
    };
    // 11 by 7 pixels, 4 bytes each, is the 308-byte reference size asserted below.
    constexpr int kWidth = 11, kHeight = 7;  // odd sizes leave every interlace pass partly filled
    for (const PngRecipe& r : recipes) {
        SCOPED_TRACE(r.name);
        const auto bytes = writePng(r, kWidth, kHeight);
        ASSERT_FALSE(bytes.empty());
        // An interlaced file holds the same picture as its plain twin. (libpng's high-level reader gets
        // some interlaced 16-bit files wrong, so it only judges plain ones.)
        PngRecipe plain = r;
        plain.interlaced = false;
        const auto plainBytes = writePng(plain, kWidth, kHeight);
        for (const auto& [format, libpngFormat] :
             {std::pair{PixelFormat::RGBA, PNG_FORMAT_RGBA}, std::pair{PixelFormat::BGRX, PNG_FORMAT_BGRA}}) {
            const auto expected = libpngReading(plainBytes, libpngFormat);
            ASSERT_EQ(expected.size(), size_t(kWidth * kHeight * 4));
            foundation::ErrorPtr error;
            const auto image = PngCodec::decode(bytes, {.format = format}, &error);
            ASSERT_TRUE(image) << (error ? error->localizedDescription() : "");
            ASSERT_EQ(image->pixelWidth(), kWidth);
            ASSERT_EQ(image->pixelHeight(), kHeight);
            for (int y = 0; y < kHeight; ++y) {
                const uint8_t* row = image->pixels() + size_t(y) * image->bytesPerRow();
                // BGRX shows translucent pixels as if laid on black, which the reference does not do.
                const int compared = format == PixelFormat::RGBA ? 4 * kWidth : 0;
                ASSERT_EQ(std::memcmp(row, &expected[size_t(y) * kWidth * 4], size_t(compared)), 0)
                    << "row " << y;
            }
            if (format == PixelFormat::BGRX) {
                // Opaque pixels are the same bytes; translucent ones are premultiplied.
                for (int y = 0; y < kHeight; ++y) {
                    for (int x = 0; x < kWidth; ++x) {
                        const uint8_t* p = image->pixels() + size_t(y) * image->bytesPerRow() + size_t(x) * 4;
                        const uint8_t* e = &expected[(size_t(y) * kWidth + size_t(x)) * 4];
                        for (int c = 0; c < 3; ++c)
                            ASSERT_EQ(p[c], (e[c] * e[3] + 127) / 255) << x << "," << y;
                        // The test also requires the fourth byte to hold the reference alpha.
                        ASSERT_EQ(p[3], e[3]);
                    }
                }
            }
        }
    }
}

namespace {

// The mean of each factor x factor block of a full decode in premultiplied RGBA, blocks at the right and
// bottom edges cut short by the picture; with `straight`, the colour divided by the mean alpha again.
std::vector<uint8_t> blockMeans(const Image& full, int factor, bool straight) {
    const int w = full.pixelWidth(), h = full.pixelHeight();
    // Rounding up keeps the short edge blocks: 53 wide at factor 5 gives 11 blocks, the last 3
    // pixels wide.
    const int rw = (w + factor - 1) / factor, rh = (h + factor - 1) / factor;
    std::vector<uint8_t> means;
    for (int by = 0; by < rh; ++by) {
        for (int bx = 0; bx < rw; ++bx) {
            unsigned sum[4] = {}, count = 0;
            for (int y = by * factor; y < std::min(h, (by + 1) * factor); ++y) {
                // count grows once per pixel visited, so edge blocks are divided by their own
                // smaller size.
                for (int x = bx * factor; x < std::min(w, (bx + 1) * factor); ++x, ++count) {
                    const uint8_t* p = full.pixels() + size_t(y) * full.bytesPerRow() + size_t(x) * 4;
                    for (int c = 0; c < 4; ++c) sum[c] += p[c];
                }
            }
            uint8_t mean[4];
            // Adding half the count rounds to nearest rather than down.
            for (int c = 0; c < 4; ++c) mean[c] = uint8_t((sum[c] + count / 2) / count);
            for (int c = 0; c < 3 && straight; ++c)
                mean[c] = mean[3] ? uint8_t(std::min(255u, (mean[c] * 255u + mean[3] / 2) / mean[3])) : 0;
            means.insert(means.end(), mean, mean + 4);
        }
    }
    return means;
}

}  // namespace

// A thumbnail of a large PNG is reduced while its rows are read: each pixel the mean of a block of the
// picture, the long side at least the one asked for, for plain and interlaced files alike.
TEST(PngCodec, ADecodeForASmallerSizeAveragesBlocksOfThePicture) {
    const PngRecipe recipes[] = {
        {"palette 8-bit with alphas", PNG_COLOR_TYPE_PALETTE, 8, false, true},
        {"RGBA 16-bit", PNG_COLOR_TYPE_RGB_ALPHA, 16},
        {"RGB 8-bit interlaced", PNG_COLOR_TYPE_RGB, 8, true},
        {"palette 4-bit interlaced with alphas", PNG_COLOR_TYPE_PALETTE, 4, true, true},
    };
    struct Size {
        int width, height, minimumLongSide, factor;
    };
    // Odd sizes leave the last blocks cut short and every interlace pass partly filled.
    const Size sizes[] = {{53, 37, 10, 5}, {37, 53, 18, 3}, {30, 20, 30, 1}, {30, 20, 2, 29}};
    for (const PngRecipe& r : recipes) {
        for (const Size& s : sizes) {
            SCOPED_TRACE(std::string(r.name) + ", " + std::to_string(s.width) + "x" +
                         std::to_string(s.height) + " for " + std::to_string(s.minimumLongSide));
            const auto bytes = writePng(r, s.width, s.height);
            // blockMeans expects premultiplied RGBA, so the full reference decode is taken in that
            // layout once per size.
            const auto full = PngCodec::decode(bytes, {.format = PixelFormat::RGBAPremultiplied});
            ASSERT_TRUE(full);
            for (const PixelFormat format : {PixelFormat::RGBAPremultiplied, PixelFormat::RGBA}) {
                const auto reduced =
                    PngCodec::decode(bytes, {.format = format, .minimumLongSide = s.minimumLongSide});
                ASSERT_TRUE(reduced);
                const int rw = (s.width + s.factor - 1) / s.factor, rh = (s.height + s.factor - 1) / s.factor;
                ASSERT_EQ(reduced->pixelWidth(), rw);
                ASSERT_EQ(reduced->pixelHeight(), rh);
                EXPECT_GE(std::max(rw, rh), s.minimumLongSide);
                // At full size straight alpha stays as the file has it.
                const auto reference = s.factor == 1 ? PngCodec::decode(bytes, {.format = format}) : full;
                const auto expected =
                    blockMeans(*reference, s.factor, format == PixelFormat::RGBA && s.factor > 1);
                for (int y = 0; y < rh; ++y) {
                    // Rows are compared separately because the decoded image's row stride may
                    // exceed its width times 4.
                    ASSERT_EQ(std::memcmp(reduced->pixels() + size_t(y) * reduced->bytesPerRow(),
                                          &expected[size_t(y) * size_t(rw) * 4], size_t(rw) * 4),
                              0)
                        << "row " << y;
                }
            }
        }
    }
}
