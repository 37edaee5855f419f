/*
 * Tests JPEG encoding and decoding through JpegCodec and ImageFile: EXIF orientation round trips,
 * decoding into each pixel layout, CMYK and YCCK inks, DCT shrink factors for thumbnails, and
 * refusal of damaged, truncated or over-large input. Helpers encode pictures, find markers by
 * scanning raw bytes, and write files into one shared temporary folder. The damaged inputs are
 * built by editing encoded bytes in place: cutting them, zeroing them, or rewriting length and
 * size fields. Error cases check the error's domain and code, and that its text is never a "No
 * error" message.
 */
#include <gtest/gtest.h>
#include <turbojpeg.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <vector>

#include "platform/foundation/testing/TemporaryFolder.h"
#include "platform/graphics/ExifOrientation.h"
#include "platform/graphics/ImageFile.h"
#include "platform/graphics/ImageScaling.h"
#include "platform/graphics/JpegCodec.h"
#include "tests/platform/graphics/EncodedJpeg.h"
#include "tests/platform/graphics/TestPictures.h"

using namespace graphics;
using namespace graphics::testing;

namespace {

// Records a test failure when an error is set but still returns the bytes. The streamed message is
// built only when the check fails, so error is non-null there.
std::vector<uint8_t> encodeOrDie(const Image& image, float quality = 0.95f) {
    foundation::ErrorPtr error;
    auto bytes = JpegCodec::encode(image, quality, &error);
    EXPECT_FALSE(error) << error->localizedDescription();
    return bytes;
}

// Offset of the first SOF0 marker's height field.
size_t sofSizeOffset(const std::vector<uint8_t>& jpeg) {
    // Starts after the two SOI bytes. For FF C0 at i, the length is at i+2, the precision at i+4,
    // the height at i+5 and i+6, and the width at i+7 and i+8. The bound i + 9 < size keeps the
    // width bytes in range. 0 means not found, since a real offset is at least 7.
    for (size_t i = 2; i + 9 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == 0xC0) return i + 5;
    return 0;
}

std::string writeTemp(const std::string& name, const std::vector<uint8_t>& bytes) {
    // Static, so it is created once and shared by every call; a name that is written again
    // overwrites its earlier file.
    static const foundation::testing::TemporaryFolder folder("tn-graphics");
    const auto path = folder.file(name);
    // The temporary stream is closed at the end of this statement, so the file is complete before
    // its path is returned.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
}

}  // namespace

// All eight orientations survive encode and decode as the EXIF tag, the pixels stay as stored, and turning
// them upright gives the picture back.
TEST(JpegCodec, RoundTripsEveryOrientation) {
    const auto shown = quadrantPicture(64, 32);
    for (int exif = 1; exif <= 8; ++exif) {
        const auto stored = storedFor(*shown, exif);
        const auto bytes = encodeOrDie(*stored);
        // Reads the tag straight from the bytes, apart from decoding.
        EXPECT_EQ(readJpegExifOrientation(bytes), exif);

        const auto info = JpegCodec::readInfo(bytes);
        ASSERT_TRUE(info);
        // pixelWidth is the stored width, while displayPixelSize swaps the sides for sideways
        // orientations and always gives 64 by 32.
        EXPECT_EQ(info->pixelWidth, stored->pixelWidth());
        EXPECT_EQ(info->orientation, stored->orientation());
        EXPECT_EQ(info->displayPixelSize(), (Size{64, 32}));

        foundation::ErrorPtr error;
        const auto decoded = ImageFile::decode(bytes, {}, &error);
        ASSERT_TRUE(decoded) << error->localizedDescription();
        EXPECT_EQ(decoded->orientation(), stored->orientation());
        EXPECT_EQ(decoded->size(), (Size{64, 32}));
        const auto upright = uprightImage(*decoded);
        // Quadrant centres of the 64 by 32 picture; 8 allows for JPEG loss.
        for (const auto [x, y] : {std::array{16, 8}, {48, 8}, {16, 24}, {48, 24}})
            EXPECT_LE(maxDifference(rgbAt(*upright, x, y), rgbAt(*shown, x, y)), 8) << "exif " << exif;
    }
}

TEST(JpegCodec, DecodesIntoEveryLayoutAndReadsFilesWithoutExif) {
    const auto picture = quadrantPicture(32, 32);
    // A bare TurboJPEG file has no EXIF segment: it shows up.
    tjhandle tj = tjInitCompress();
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // Encoding directly with TurboJPEG writes no EXIF segment. Pitch 0 lets TurboJPEG work out the
    // row length from the width and pixel format.
    ASSERT_EQ(tjCompress2(tj, picture->pixels(), 32, 0, 32, TJPF_BGRA, &out, &size, TJSAMP_444, 95, 0), 0);
    const std::vector<uint8_t> bare(out, out + size);
    tjFree(out);
    tjDestroy(tj);
    // 0 means no tag was found, which is distinct from the valid values 1 to 8.
    EXPECT_EQ(readJpegExifOrientation(bare), 0);

    for (const auto format : {PixelFormat::RGBA, PixelFormat::RGBAPremultiplied,
                              PixelFormat::BGRAPremultiplied, PixelFormat::BGRX}) {
        // Scale 2 halves the point size, so 32 pixels give 16 points. Pixel (24, 8) lies in the
        // top-right quadrant.
        const auto decoded = JpegCodec::decode(bare, {.format = format, .scale = 2});
        ASSERT_TRUE(decoded);
        EXPECT_EQ(decoded->format(), format);
        EXPECT_EQ(decoded->orientation(), ImageOrientation::Up);
        EXPECT_EQ(decoded->size(), (Size{16, 16}));
        EXPECT_LE(maxDifference(rgbAt(*decoded, 24, 8), Rgb{0, 255, 0}), 6);
        // JPEG has no alpha, so every layout must come out opaque.
        EXPECT_EQ(alphaAt(*decoded, 24, 8), 255);
    }
    // Encoding from every layout keeps the colours.
    for (const auto format : {PixelFormat::RGBA, PixelFormat::RGBAPremultiplied, PixelFormat::BGRX}) {
        const auto back = JpegCodec::decode(encodeOrDie(*picture->convertedTo(format)));
        EXPECT_LE(maxDifference(rgbAt(*back, 8, 24), Rgb{0, 0, 255}), 6);
    }
    // Lower quality, smaller file.
    const auto noisy = quadrantPicture(128, 128);
    // Byte 0 of each 4-byte pixel gets a value that varies from pixel to pixel. This gives the
    // picture detail whose loss depends on quality, where flat quadrants alone could compress to
    // nearly the same size.
    for (int i = 0; i < 128 * 128 * 4; i += 4) noisy->mutablePixels()[i] = uint8_t(i * 7919 % 251);
    EXPECT_LT(encodeOrDie(*noisy, 0.2f).size(), encodeOrDie(*noisy, 0.95f).size());
}

// Print work and some editors save CMYK or YCCK. Those with Adobe's marker store every ink inverted (255 for
// none); those without store the inks as they are. Each shows the colours its inks make, in every layout and
// as a thumbnail: each ink takes its share of the light away, black's from all three.
TEST(JpegCodec, CmykAndYcckFilesShowTheColoursOfTheirInks) {
    // Patches of 16 by 16 in two rows of four: full inks, then mid-tones, whose colours only the right
    // formula gives (light = (255 - ink) * (255 - black) / 255, worked out by hand).
    using Inks = std::array<uint8_t, 4>;
    // Index is row * 4 + column.
    const Inks patches[] = {{255, 0, 0, 0},   {0, 255, 255, 0},   {0, 0, 0, 255},     {0, 0, 0, 0},
                            {128, 64, 0, 64}, {0, 100, 200, 150}, {64, 128, 192, 32}, {200, 30, 90, 0}};
    // Worked example for patch 4, inks (128, 64, 0, 64): red (255-128)*(255-64)/255 = 127*191/255
    // ≈ 95, green 191*191/255 ≈ 143, blue 255*191/255 = 191.
    const Rgb shown[] = {{0, 255, 255},  {255, 0, 0},   {0, 0, 0},      {255, 255, 255},
                         {95, 143, 191}, {105, 64, 23}, {167, 111, 55}, {55, 225, 165}};
    struct Case {
        const char* name;
        EncodedJpeg::Kind kind;
        bool adobeMarker;
        bool progressive;
    } cases[] = {
        {"CMYK with Adobe's marker", EncodedJpeg::Kind::Cmyk, true, false},
        {"YCCK with Adobe's marker", EncodedJpeg::Kind::Ycck, true, false},
        {"YCCK with Adobe's marker, progressive", EncodedJpeg::Kind::Ycck, true, true},
        {"CMYK without a marker", EncodedJpeg::Kind::Cmyk, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto bytes = EncodedJpeg{
            .width = 64,
            .height = 32,
            .kind = c.kind,
            .sampling = {1, 1},
            .progressive = c.progressive,
            .adobeMarker = c.adobeMarker,
            .quality = 95,
            .pixel = [&](int x, int y) {
                // 16-pixel patches on a 64 by 32 canvas give four columns and two rows.
                Inks inks = patches[(y / 16) * 4 + x / 16];
                // Files with Adobe's marker store the inverted ink, so the decoder must invert it
                // back.
                if (c.adobeMarker)
                    for (auto& ink : inks) ink = uint8_t(255 - ink);
                return inks;
            }}.bytes();
        for (const auto format : {PixelFormat::RGBA, PixelFormat::BGRAPremultiplied, PixelFormat::BGRX}) {
            // A long side of 16 asks for a shrunken decode; the expected width for 64 is 16, a
            // factor of 4.
            for (const int longSide : {0, 16}) {
                SCOPED_TRACE(longSide ? "as a thumbnail" : "in full");
                foundation::ErrorPtr error;
                const auto decoded =
                    JpegCodec::decode(bytes, {.format = format, .minimumLongSide = longSide}, &error);
                ASSERT_TRUE(decoded) << error->localizedDescription();
                EXPECT_EQ(decoded->format(), format);
                const int width = decoded->pixelWidth(), height = decoded->pixelHeight();
                EXPECT_EQ(width, longSide ? 16 : 64);
                for (int p = 0; p < 8; ++p) {
                    // Centre of patch p. For width 16 and height 8, patch 5 is at x = 4 + 2 = 6
                    // and y = 4 + 2 = 6.
                    const int x = (p % 4) * width / 4 + width / 8, y = (p / 4) * height / 2 + height / 4;
                    EXPECT_LE(maxDifference(rgbAt(*decoded, x, y), shown[p]), 8) << "patch " << p;
                }
                EXPECT_EQ(alphaAt(*decoded, 0, 0), 255);
            }
        }
    }
}

TEST(JpegCodec, ShrinkFactorIsTheSmallestDctScaleThatStillReachesTheLongSide) {
    struct Case {
        int width, height, minimumLongSide, factor;
    } cases[] = {
        {1000, 600, 0, 1},   {1000, 600, 240, 4}, {1000, 600, 250, 4}, {1000, 600, 251, 2},
        {600, 1000, 125, 8}, {1001, 600, 126, 8}, {100, 50, 240, 1},   {3264, 2448, 240, 8},
    };
    // The factor is the largest of 1, 2, 4 or 8 whose shrunk long side still reaches the minimum.
    // 1000/4 = 250 reaches 240 but 1000/8 = 125 does not, so 4. 251 needs 2. 1001/8 rounds up to
    // 126, so 8. Sides already below the minimum, or a minimum of 0, give 1.
    for (const auto& c : cases)
        EXPECT_EQ(JpegCodec::shrinkFactorFor(c.width, c.height, c.minimumLongSide), c.factor)
            << c.width << "x" << c.height << " >= " << c.minimumLongSide;

    const auto picture = quadrantPicture(1000, 600);
    // Tagged Right, but the stored pixels stay 1000 by 600. The factor-4 decode therefore keeps
    // the stored shape, 250 by 150, and the tag.
    const auto bytes = encodeOrDie(*picture->withScaleAndOrientation(1, ImageOrientation::Right));
    const auto small = JpegCodec::decode(bytes, {.minimumLongSide = 240});
    ASSERT_TRUE(small);
    EXPECT_EQ(small->pixelWidth(), 250);
    EXPECT_EQ(small->pixelHeight(), 150);
    EXPECT_EQ(small->orientation(), ImageOrientation::Right);
    // Stored pixel (200, 30) is in the top-right quadrant.
    EXPECT_LE(maxDifference(rgbAt(*small, 200, 30), Rgb{0, 255, 0}), 8);
}

// Damaged input answers an error, never a crash or a half-grey picture.
TEST(JpegCodec, RefusesDamagedTruncatedAndOverLargeFiles) {
    const auto good = encodeOrDie(*quadrantPicture(64, 64));

    std::vector<uint8_t> truncated(good.begin(), good.begin() + long(good.size() / 2));
    std::vector<uint8_t> brokenHeader = good;
    // Zeroes bytes 20 to 119, over the tables near the start of the file.
    for (size_t i = 20; i < 120; ++i) brokenHeader[i] = 0x00;
    std::vector<uint8_t> overLarge = good;
    const size_t sof = sofSizeOffset(overLarge);
    ASSERT_NE(sof, 0u);
    // 10000 by 12000 is 120 megapixels, over the limit the case name gives. Only the frame header
    // is changed, so the size is rejected from the header.
    overLarge[sof] = 0x27, overLarge[sof + 1] = 0x10;      // height 10000
    overLarge[sof + 2] = 0x2E, overLarge[sof + 3] = 0xE0;  // width 12000
    // Has the start-marker bytes, but not at the start of the data.
    const std::vector<uint8_t> notAPicture{'h', 'e', 'l', 'l', 'o', 0xFF, 0xD8};

    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        ImageErrorCode code;
    } cases[] = {
        {"truncated", truncated, ImageErrorCode::Corrupt},
        {"broken header", brokenHeader, ImageErrorCode::Corrupt},
        {"over 100 megapixels", overLarge, ImageErrorCode::TooLarge},
        {"not a picture", notAPicture, ImageErrorCode::Corrupt},
        {"empty", {}, ImageErrorCode::Corrupt},
        {"only the start marker", {0xFF, 0xD8, 0xFF}, ImageErrorCode::Corrupt},
    };
    for (const auto& c : cases) {
        foundation::ErrorPtr error;
        EXPECT_FALSE(ImageFile::decode(c.bytes, {}, &error)) << c.name;
        ASSERT_TRUE(error) << c.name;
        EXPECT_EQ(error->domain(), kImageErrorDomain);
        EXPECT_EQ(error->code(), int(c.code)) << c.name << ": " << error->localizedDescription();
        // Inputs typed as JPEG are also decoded directly with a shrink request, so the shrinking
        // path must refuse them too.
        if (ImageFile::typeOf(c.bytes) == ImageFileType::JPEG) {
            EXPECT_FALSE(JpegCodec::decode(c.bytes, {.minimumLongSide = 100})) << c.name;
        }
    }
    foundation::ErrorPtr error;
    // Reading only the header of a file on disk also applies the size limit.
    EXPECT_FALSE(ImageFile::readInfo(writeTemp("large.jpg", overLarge), &error));
    EXPECT_EQ(error->code(), int(ImageErrorCode::TooLarge));

    // Damaged EXIF data never brings the reader down; the tag is simply not found or read as stored.
    const auto withExif =
        encodeOrDie(*quadrantPicture(16, 16)->withScaleAndOrientation(1, ImageOrientation::Left));
    // Each byte in this range is flipped alone. Whatever the result, the reader must return 0 or a
    // tag from 1 to 8.
    for (size_t i = 20; i < 60; ++i) {
        auto damaged = withExif;
        damaged[i] ^= 0xFF;
        const int exif = readJpegExifOrientation(damaged);
        EXPECT_TRUE(exif >= 0 && exif <= 8);
    }
}

namespace {

// Offset of the first marker `code` (its 0xFF byte).
size_t markerOffset(const std::vector<uint8_t>& jpeg, uint8_t code) {
    // Starts after SOI. Returns the offset of the 0xFF byte, or 0 when the marker is absent.
    for (size_t i = 2; i + 1 < jpeg.size(); ++i)
        if (jpeg[i] == 0xFF && jpeg[i + 1] == code) return i;
    return 0;
}

// Takes the bytes by value and inserts before offset at.
std::vector<uint8_t> spliced(std::vector<uint8_t> bytes, size_t at, std::initializer_list<uint8_t> inserted) {
    bytes.insert(bytes.begin() + long(at), inserted);
    return bytes;
}

}  // namespace

// libjpeg fills what is missing with grey and only warns; a file that ends early must still be refused,
// whichever of its warnings comes first, while stray bytes between markers stay a harmless oddity.
TEST(JpegCodec, ImageDataThatEndsEarlyIsRefusedWhicheverWarningComesFirst) {
    const auto good = encodeOrDie(*quadrantPicture(64, 64));
    // 0xDA is the start-of-scan marker, so everything after it is image data.
    const size_t scan = markerOffset(good, 0xDA);
    ASSERT_NE(scan, 0u);
    // Halfway through the image data, so the headers stay whole and only the scan ends early.
    const size_t middle = scan + (good.size() - scan) / 2;
    std::vector<uint8_t> cut(good.begin(), good.begin() + long(middle));
    std::vector<uint8_t> cutAndClosed = cut;
    cutAndClosed.insert(cutAndClosed.end(), {0xFF, 0xD9});
    // The zeros go just before the scan marker, so libjpeg warns about stray bytes before it sees
    // the data end early.
    const auto strayThenCutAndClosed = spliced(cutAndClosed, scan, {0x00, 0x00, 0x00});

    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    } refused[] = {
        {"cut in the image data", cut},
        {"cut in the image data, then closed with an end marker", cutAndClosed},
        {"stray bytes before the scan, then cut and closed", strayThenCutAndClosed},
        {"only start and end markers", {0xFF, 0xD8, 0xFF, 0xD9}},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        foundation::ErrorPtr error;
        EXPECT_FALSE(JpegCodec::decode(c.bytes, {}, &error));
        ASSERT_TRUE(error);
        EXPECT_EQ(error->code(), int(ImageErrorCode::Corrupt));
        // The text must come from the actual failure, never from an empty libjpeg message.
        EXPECT_EQ(error->localizedDescription().find("No error"), std::string::npos)
            << error->localizedDescription();
    }
    foundation::ErrorPtr error;
    // A header read of an empty frame must fail with a real message as well.
    EXPECT_FALSE(JpegCodec::readInfo(std::vector<uint8_t>{0xFF, 0xD8, 0xFF, 0xD9}, &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->localizedDescription().find("No error"), std::string::npos)
        << error->localizedDescription();

    // Stray bytes alone: every viewer shows the whole picture, and so do we.
    const auto stray = spliced(good, scan, {0x00, 0x00, 0x00});
    const auto expected = JpegCodec::decode(good);
    const auto decoded = JpegCodec::decode(stray, {}, &error);
    ASSERT_TRUE(decoded) << error->localizedDescription();
    // Stray bytes alone must not change a single pixel.
    EXPECT_EQ(maxDifference(*decoded, *expected), 0);
}

// Cameras and editors sometimes write an EXIF segment whose length is wrong. The picture itself is intact:
// it is decoded without that segment, with the orientation the segment holds up to its real end.
TEST(JpegCodec, ABrokenExifSegmentLengthIsDroppedAndItsOrientationKept) {
    const auto stored = quadrantPicture(64, 48)->withScaleAndOrientation(1, ImageOrientation::Right);
    const auto good = encodeOrDie(*stored);
    // 0xE1 is the APP1 segment holding EXIF. Its length counts its own two bytes, so the segment
    // ends at app1 + 2 + length.
    const size_t app1 = markerOffset(good, 0xE1);
    ASSERT_NE(app1, 0u);
    const size_t app1Length = (size_t(good[app1 + 2]) << 8) | good[app1 + 3];
    const auto expected = JpegCodec::decode(good);
    ASSERT_TRUE(expected);

    // The same file with a thumbnail inside its EXIF data, as cameras write: a whole small JPEG.
    const auto thumbnail = encodeOrDie(*quadrantPicture(8, 8));
    // app1 + 4 + app1Length - 2 equals app1 + 2 + app1Length, so this copies everything through
    // the end of the EXIF segment. The thumbnail follows, then the rest of the file, and the
    // length grows by the thumbnail's size.
    std::vector<uint8_t> withThumbnail(good.begin(), good.begin() + long(app1 + 4 + app1Length - 2));
    withThumbnail.insert(withThumbnail.end(), thumbnail.begin(), thumbnail.end());
    withThumbnail.insert(withThumbnail.end(), good.begin() + long(app1 + 2 + app1Length), good.end());
    const size_t thumbnailLength = app1Length + thumbnail.size();
    withThumbnail[app1 + 2] = uint8_t(thumbnailLength >> 8);
    withThumbnail[app1 + 3] = uint8_t(thumbnailLength);
    // With a correct length, the embedded JPEG must not disturb decoding.
    ASSERT_TRUE(JpegCodec::decode(withThumbnail));

    // Rewrites the big-endian length field in a copy.
    const auto withLength = [app1](std::vector<uint8_t> bytes, size_t length) {
        bytes[app1 + 2] = uint8_t(length >> 8), bytes[app1 + 3] = uint8_t(length);
        return bytes;
    };
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {
        {"length past the end of the file", withLength(good, 0xFFF0)},
        {"length running into the tables after it", withLength(good, app1Length + 40)},
        {"with a thumbnail, length past the end of the file", withLength(withThumbnail, 0xFFF0)},
        {"with a thumbnail, length ending where the thumbnail starts", withLength(withThumbnail, app1Length)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        foundation::ErrorPtr error;
        const auto decoded = JpegCodec::decode(c.bytes, {}, &error);
        ASSERT_TRUE(decoded) << error->localizedDescription();
        EXPECT_EQ(decoded->orientation(), ImageOrientation::Right);
        // Stored 64 by 48 and tagged Right, so the point size is 48 by 64.
        ASSERT_EQ(decoded->size(), (Size{48, 64}));
        EXPECT_EQ(maxDifference(*decoded, *expected), 0);
        const auto info = JpegCodec::readInfo(c.bytes, &error);
        ASSERT_TRUE(info) << error->localizedDescription();
        EXPECT_EQ(info->pixelWidth, 64);
        EXPECT_EQ(info->orientation, ImageOrientation::Right);
    }
}

TEST(ImageFile, ReadsFilesAndTheirHeadersAndReportsMissingOnes) {
    // Stored sideways, so the header reports a stored width of 20 and the image shows 40 by 20.
    const auto stored = storedFor(*quadrantPicture(40, 20), 6);
    const auto path = writeTemp("right.jpg", encodeOrDie(*stored));
    const auto info = ImageFile::readInfo(path);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->type, ImageFileType::JPEG);
    EXPECT_EQ(info->orientation, ImageOrientation::Right);
    EXPECT_EQ(info->pixelWidth, 20);
    const auto image = ImageFile::read(path);
    ASSERT_TRUE(image);
    EXPECT_EQ(image->size(), (Size{40, 20}));

    // A frame header far from the start of the file (here behind 320 KB of application segments) is still
    // found.
    auto padded = encodeOrDie(*stored);
    // APP2 with the largest length, 0xFFFF, which counts the two length bytes. Resizing to 2 +
    // 0xFFFF adds the marker bytes, and five copies after SOI come to about 320 KB.
    std::vector<uint8_t> segment{0xFF, 0xE2, 0xFF, 0xFF};
    segment.resize(2 + 0xFFFF, 0x20);
    for (int i = 0; i < 5; ++i) padded.insert(padded.begin() + 2, segment.begin(), segment.end());
    const auto paddedPath = writeTemp("padded.jpg", padded);
    const auto paddedInfo = ImageFile::readInfo(paddedPath);
    ASSERT_TRUE(paddedInfo);
    // Stored height, since the picture is stored sideways.
    EXPECT_EQ(paddedInfo->pixelHeight, 40);
    EXPECT_EQ(paddedInfo->orientation, ImageOrientation::Right);
    std::remove(paddedPath.c_str());

    foundation::ErrorPtr error;
    EXPECT_FALSE(ImageFile::read("/nonexistent/picture.jpg", {}, &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), int(ImageErrorCode::Unreadable));
    error.reset();
    // A directory is not a readable picture file, so an error must be set.
    EXPECT_FALSE(ImageFile::readInfo(std::filesystem::temp_directory_path().string(), &error));
    EXPECT_TRUE(error);
    std::remove(path.c_str());
}
