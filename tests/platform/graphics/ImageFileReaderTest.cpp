#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "EncodedJpeg.h"
#include "PngTestBytes.h"
#include "TestPictures.h"
#include "ThumbnailBehindExif.h"
#include "platform/foundation/testing/TemporaryFolder.h"
#include "platform/graphics/ExifOrientation.h"
#include "platform/graphics/ImageFile.h"
#include "platform/graphics/ImageFileReader.h"
#include "platform/graphics/JpegCodec.h"
#include "platform/graphics/JpegStream.h"
#include "platform/graphics/PngCodec.h"
#include "platform/graphics/PngStream.h"

using namespace graphics;

namespace {

using Bytes = std::vector<uint8_t>;

// A busy picture, so that the entropy-coded data holds stuffed 0xFF bytes.
Bytes encodeJpeg(int width, int height, bool progressive, int restartRows) {
    return graphics::testing::EncodedJpeg{.width = width,
                                          .height = height,
                                          .progressive = progressive,
                                          .quality = 95,
                                          .restartRows = restartRows,
                                          .pixel =
                                              [](int x, int y) {
                                                  std::array<uint8_t, 4> value{};
                                                  for (int c = 0; c < 3; ++c)
                                                      value[size_t(c)] =
                                                          uint8_t(((x * 3 + c) * 7919 + y * 104729) % 251);
                                                  return value;
                                              }}
        .bytes();
}

Bytes jpegSegment(uint8_t marker, size_t payload, uint8_t fill) {
    Bytes segment{0xFF, marker, uint8_t((payload + 2) >> 8), uint8_t(payload + 2)};
    segment.insert(segment.end(), payload, fill);
    return segment;
}

// The file with segments that no decoder reads: colour-profile and private segments and comments after
// the start, before every later scan, and junk after the end.
Bytes paddedJpeg(const Bytes& jpeg) {
    Bytes padded(jpeg.begin(), jpeg.begin() + 2);
    for (int i = 0; i < 20; ++i) {
        const Bytes app2 = jpegSegment(0xE2, 65533, 0xFF);  // 0xFF bytes that look like fill
        padded.insert(padded.end(), app2.begin(), app2.end());
    }
    bool firstScan = true;
    for (size_t i = 2; i < jpeg.size(); ++i) {
        // Within entropy-coded data 0xFF is always followed by a stuffed zero or a restart marker.
        if (jpeg[i] == 0xFF && i + 1 < jpeg.size() && jpeg[i + 1] == 0xDA) {
            if (!firstScan) {
                for (const Bytes& s : {jpegSegment(0xFE, 3000, 'c'), jpegSegment(0xED, 70, 0xD9)})
                    padded.insert(padded.end(), s.begin(), s.end());
            }
            firstScan = false;
        }
        padded.push_back(jpeg[i]);
    }
    padded.insert(padded.end(), {0xFF, 0xD8, 0xFF, 0xE0, 0x01});
    padded.insert(padded.end(), 100000, 0xAB);
    return padded;
}

Bytes pngChunk(const char* type, const Bytes& data) {
    Bytes chunk;
    graphics::test::appendBigEndian(chunk, uint32_t(data.size()));
    chunk.insert(chunk.end(), type, type + 4);
    chunk.insert(chunk.end(), data.begin(), data.end());
    graphics::test::appendBigEndian(chunk, graphics::test::pngCrc32(chunk.data() + 4, data.size() + 4));
    return chunk;
}

// What reaches the decoder from an open file: the pieces its stream hands out, one after another.
Bytes decoderBytes(const ImageFileReader& reader) {
    FileByteSource layout = reader.window(), bytes = reader.window();
    Bytes read;
    const auto drain = [&read](auto& stream) {
        for (auto piece = stream.next(); !piece.empty(); piece = stream.next())
            read.insert(read.end(), piece.begin(), piece.end());
    };
    switch (ImageFile::typeOf(bytes.bytesFrom(0))) {
        case ImageFileType::JPEG: {
            JpegStream stream(layout, bytes);
            drain(stream);
            break;
        }
        case ImageFileType::PNG: {
            PngStream stream(bytes);
            drain(stream);
            break;
        }
        case ImageFileType::Unknown:
            break;
    }
    return read;
}

Bytes decoderBytes(const std::string& path) {
    const auto reader = ImageFileReader::open(path, nullptr);
    return reader ? decoderBytes(*reader) : Bytes{};
}

bool samePixels(const Image& a, const Image& b) {
    if (a.pixelWidth() != b.pixelWidth() || a.pixelHeight() != b.pixelHeight()) return false;
    for (int y = 0; y < a.pixelHeight(); ++y) {
        if (std::memcmp(a.pixels() + size_t(y) * a.bytesPerRow(), b.pixels() + size_t(y) * b.bytesPerRow(),
                        size_t(a.pixelWidth()) * 4) != 0)
            return false;
    }
    return true;
}

}  // namespace

// A JPEG padded to many times its size costs only its picture: what reaches the decoder is the file as the
// encoder wrote it, whatever the layout of its scans.
TEST(ImageFileReader, AJpegIsReadWithoutTheSegmentsNoDecoderReads) {
    struct Case {
        const char* name;
        bool progressive;
        int restartRows;
    };
    const Case cases[] = {{"baseline", false, 0},
                          {"baseline with restarts", false, 1},
                          {"progressive", true, 0},
                          {"progressive with restarts", true, 2}};
    foundation::testing::TemporaryFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes jpeg = encodeJpeg(61, 45, c.progressive, c.restartRows);
        const Bytes padded = paddedJpeg(jpeg);
        ASSERT_GT(padded.size(), 1'000'000u);
        const std::string path = folder.write("padded.jpg", padded);
        const Bytes bytes = decoderBytes(path);
        EXPECT_TRUE(bytes == jpeg) << bytes.size() << " bytes read, the picture has " << jpeg.size();
        foundation::ErrorPtr error;
        const auto read = ImageFile::read(path, {}, &error);
        const auto reference = JpegCodec::decode(jpeg);
        ASSERT_TRUE(read && reference);
        EXPECT_TRUE(samePixels(*read, *reference));
    }
}

TEST(ImageFileReader, APngIsReadWithoutTheChunksNoDecoderReads) {
    const auto picture = Image::create(13, 9, PixelFormat::RGBA);
    for (size_t i = 0; i < 13 * 9 * 4; ++i) picture->mutablePixels()[i] = uint8_t(i * 31);
    const Bytes png = PngCodec::encode(*picture);
    ASSERT_GT(png.size(), 33u);
    // After the signature (8) and the header chunk (25): text, private data, and after the end some junk.
    Bytes padded(png.begin(), png.begin() + 33);
    for (const Bytes& chunk : {pngChunk("tEXt", Bytes(300000, 'a')), pngChunk("prVt", Bytes(700000, 0)),
                               pngChunk("zTXt", Bytes(9, 1))})
        padded.insert(padded.end(), chunk.begin(), chunk.end());
    padded.insert(padded.end(), png.begin() + 33, png.end());
    padded.insert(padded.end(), 50000, 0x42);

    foundation::testing::TemporaryFolder folder;
    const std::string path = folder.write("padded.png", padded);
    const Bytes bytes = decoderBytes(path);
    EXPECT_TRUE(bytes == png) << bytes.size() << " bytes read, the picture has " << png.size();
    const auto read = ImageFile::read(path, {.format = PixelFormat::RGBA});
    ASSERT_TRUE(read);
    EXPECT_TRUE(samePixels(*read, *picture));
}

// Stray bytes between segments the decoder passes over as in the whole file, and so they reach it; the
// segments no decoder reads are still left out around them, however many: a photo padded with colour
// profiles after one stray byte costs its photo alone. From a length too short to be a segment's on, the
// decoder meets the file as it lies.
TEST(ImageFileReader, StrayBytesAndShortLengthsReachTheDecoderAsTheyLie) {
    const Bytes jpeg = encodeJpeg(16, 16, false, 0);
    const Bytes start(jpeg.begin(), jpeg.begin() + 2), rest(jpeg.begin() + 2, jpeg.end());
    const auto join = [](std::initializer_list<Bytes> parts) {
        Bytes joined;
        for (const Bytes& part : parts) joined.insert(joined.end(), part.begin(), part.end());
        return joined;
    };
    const Bytes stray{0x00, 0x11, 0x22};
    Bytes profiles;
    for (int i = 0; i < 30; ++i) {
        const Bytes profile = jpegSegment(0xE2, 65533, 'p');
        profiles.insert(profiles.end(), profile.begin(), profile.end());
    }
    const Bytes shortLength = join({start, {0xFF, 0xFE, 0x00, 0x01}, rest});
    struct Case {
        const char* name;
        Bytes file;
        Bytes decoded;  // what reaches the decoder
    } cases[] = {
        {"stray bytes after a comment", join({start, jpegSegment(0xFE, 10, 'x'), stray, rest}),
         join({start, stray, rest})},
        {"one stray byte before 2 MB of colour profiles", join({start, {0x00}, profiles, rest}),
         join({start, {0x00}, rest})},
        {"short length", shortLength, shortLength},
    };
    const auto reference = JpegCodec::decode(jpeg);
    ASSERT_TRUE(reference);
    foundation::testing::TemporaryFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = folder.write("unusual.jpg", c.file);
        const Bytes bytes = decoderBytes(path);
        EXPECT_TRUE(bytes == c.decoded) << bytes.size() << " bytes read, expected " << c.decoded.size();
        if (c.decoded.size() < c.file.size()) {
            foundation::ErrorPtr error;
            const auto read = ImageFile::read(path, {}, &error);
            ASSERT_TRUE(read) << error->localizedDescription();
            EXPECT_TRUE(samePixels(*read, *reference));
        }
    }
}

// Read at the size the file has when opened: what is written to it meanwhile is not read.
TEST(ImageFileReader, NothingPastTheSizeAtOpeningIsRead) {
    foundation::testing::TemporaryFolder folder;
    const std::string path = folder.write("growing.jpg", Bytes{'n', 'o', 't', ' ', 'y', 'e', 't'});
    auto reader = ImageFileReader::open(path, nullptr);
    ASSERT_TRUE(reader);
    std::ofstream(path, std::ios::binary | std::ios::app) << std::string(100000, 'z');
    FileByteSource window = reader->window();
    const auto bytes = window.bytesFrom(0);
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()), "not yet");
    EXPECT_TRUE(window.bytesFrom(7).empty());
}

// An EXIF segment whose length swallows the start of a small picture put after it: the file is read as
// far as the photo's own end, and the photo shows, not the small picture the lengths alone lead to. The
// reader finds the segment's real end while it streams the file, colour profiles it passes over included,
// however far they push the photo's header from the start of the file.
TEST(ImageFileReader, ABrokenExifLengthOverAThumbnailStillReadsThePhoto) {
    using graphics::testing::ThumbnailBehindExif;
    Bytes withoutProfiles;
    for (const int profileSegments : {0, 3, 5}) {
        SCOPED_TRACE(::testing::Message() << profileSegments << " colour-profile segments");
        const Bytes file = ThumbnailBehindExif::bytes(profileSegments);
        ASSERT_FALSE(file.empty());
        foundation::testing::TemporaryFolder folder;
        const std::string path = folder.write("broken-exif.jpg", file);
        foundation::ErrorPtr error;
        const auto info = ImageFile::readInfo(path, &error);
        ASSERT_TRUE(info) << error->localizedDescription();
        EXPECT_EQ(info->pixelWidth, ThumbnailBehindExif::kWidth);
        EXPECT_EQ(info->pixelHeight, ThumbnailBehindExif::kHeight);
        const auto photo = ImageFile::read(path, {}, &error);
        ASSERT_TRUE(photo) << error->localizedDescription();
        ASSERT_EQ(photo->pixelWidth(), ThumbnailBehindExif::kWidth);
        ASSERT_EQ(photo->pixelHeight(), ThumbnailBehindExif::kHeight);
        using graphics::testing::maxDifference, graphics::testing::rgbAt, graphics::testing::Rgb;
        EXPECT_LE(maxDifference(rgbAt(*photo, 800, 600), Rgb{250, 220, 20}), 12) << "the yellow disc";
        EXPECT_LE(maxDifference(rgbAt(*photo, 40, 40), Rgb{20, 40, 230}), 12) << "the blue around it";
        // Neither the small picture nor the profiles reach the decoder.
        const Bytes bytes = decoderBytes(path);
        if (profileSegments == 0) withoutProfiles = bytes;
        EXPECT_TRUE(bytes == withoutProfiles);
        int starts = 0;
        for (size_t i = 0; i + 1 < bytes.size(); ++i) starts += bytes[i] == 0xFF && bytes[i + 1] == 0xD8;
        EXPECT_EQ(starts, 1);
    }
}

// A camera that writes a broken EXIF length also writes the orientation: it is read from the segment up
// to its real end, on every road to the picture, from a file and from memory.
TEST(ImageFileReader, ABrokenExifSegmentKeepsItsOrientation) {
    using graphics::testing::ThumbnailBehindExif;
    const Bytes file = ThumbnailBehindExif::bytes(5, ImageOrientation::Right);
    ASSERT_FALSE(file.empty());
    foundation::testing::TemporaryFolder folder;
    const std::string path = folder.write("broken-exif-turned.jpg", file);
    foundation::ErrorPtr error;
    for (const auto& [road, image] : {std::pair{"read", ImageFile::read(path, {}, &error)},
                                      std::pair{"decode", ImageFile::decode(file, {}, &error)}}) {
        SCOPED_TRACE(road);
        ASSERT_TRUE(image) << error->localizedDescription();
        EXPECT_EQ(image->orientation(), ImageOrientation::Right);
        EXPECT_EQ(image->pixelWidth(), ThumbnailBehindExif::kWidth);
        EXPECT_EQ(image->pixelHeight(), ThumbnailBehindExif::kHeight);
    }
    for (const auto& [road, info] : {std::pair{"readInfo", ImageFile::readInfo(path, &error)},
                                     std::pair{"infoOf", ImageFile::infoOf(file, &error)}}) {
        SCOPED_TRACE(road);
        ASSERT_TRUE(info) << error->localizedDescription();
        EXPECT_EQ(info->orientation, ImageOrientation::Right);
        EXPECT_EQ(info->pixelWidth, ThumbnailBehindExif::kWidth);
        EXPECT_EQ(info->pixelHeight, ThumbnailBehindExif::kHeight);
    }
}

// Of the APP1 segments only the first EXIF one is read, the one that holds the orientation; any number
// after it (more EXIF, XMP) costs nothing, as no decoder reads them.
TEST(ImageFileReader, OnlyTheFirstExifSegmentIsRead) {
    const auto stored =
        graphics::testing::quadrantPicture(1000, 1000)->withScaleAndOrientation(1, ImageOrientation::Right);
    const Bytes jpeg = JpegCodec::encode(*stored, 0.9f);
    // The encoder writes JFIF's segment, then EXIF's with the orientation.
    const size_t afterExif = 4 + (size_t(jpeg[4]) << 8 | jpeg[5]);
    ASSERT_EQ(jpeg[afterExif + 1], 0xE1);
    const size_t afterBoth = afterExif + 2 + (size_t(jpeg[afterExif + 2]) << 8 | jpeg[afterExif + 3]);
    // Full segments that say otherwise: upside down, in EXIF data padded to the largest segment.
    Bytes otherExif = makeExifOrientationSegment(3);
    otherExif.resize(2 + 0xFFFF, 0);
    otherExif[2] = otherExif[3] = 0xFF;
    Bytes xmp = jpegSegment(0xE1, 0xFFFD, ' ');
    const char xmpHeader[] = "http://ns.adobe.com/xap/1.0/";
    std::copy(std::begin(xmpHeader), std::end(xmpHeader), xmp.begin() + 4);
    Bytes file(jpeg.begin(), jpeg.begin() + long(afterBoth));
    for (int i = 0; i < 100; ++i) {
        const Bytes& segment = i % 10 == 9 ? xmp : otherExif;
        file.insert(file.end(), segment.begin(), segment.end());
    }
    file.insert(file.end(), jpeg.begin() + long(afterBoth), jpeg.end());
    ASSERT_GT(file.size(), 6'000'000u);
    ASSERT_EQ(readJpegExifOrientation(file), 6);

    foundation::testing::TemporaryFolder folder;
    const std::string path = folder.write("many-exif.jpg", file);
    const Bytes bytes = decoderBytes(path);
    EXPECT_TRUE(bytes == jpeg) << bytes.size() << " bytes read, the picture has " << jpeg.size();
    foundation::ErrorPtr error;
    const auto read = ImageFile::read(path, {}, &error);
    ASSERT_TRUE(read) << error->localizedDescription();
    EXPECT_EQ(read->orientation(), ImageOrientation::Right);
}

// A picture still being written when it is opened (a camera or a copy that has not finished) is read as
// far as it had gone: what is appended after the opening is not read, wherever the walk stands when it
// reaches the opening size, in a segment or chunk it copies, one it passes over, or the picture data.
TEST(ImageFileReader, APictureThatGrowsAfterOpeningIsReadAsItWas) {
    const Bytes jpeg = encodeJpeg(64, 48, false, 0);
    Bytes paddedJpeg(jpeg.begin(), jpeg.begin() + 2);
    const Bytes profile = jpegSegment(0xE2, 20000, 'p');
    paddedJpeg.insert(paddedJpeg.end(), profile.begin(), profile.end());
    paddedJpeg.insert(paddedJpeg.end(), jpeg.begin() + 2, jpeg.end());
    const size_t jpegScan = [&] {
        for (size_t i = paddedJpeg.size() - 2; i > 0; --i)
            if (paddedJpeg[i] == 0xFF && paddedJpeg[i + 1] == 0xDA) return i;
        return size_t(0);
    }();
    const auto picture = Image::create(40, 30, PixelFormat::RGBA);
    for (size_t i = 0; i < 40 * 30 * 4; ++i) picture->mutablePixels()[i] = uint8_t(i * 7919 % 251);
    const Bytes png = PngCodec::encode(*picture);
    Bytes paddedPng(png.begin(), png.begin() + 33);  // signature and header
    const Bytes text = pngChunk("tEXt", Bytes(20000, 't'));
    paddedPng.insert(paddedPng.end(), text.begin(), text.end());
    paddedPng.insert(paddedPng.end(), png.begin() + 33, png.end());

    struct Case {
        const char* name;
        const Bytes& file;
        size_t written;  // at the opening
    };
    const Case cases[] = {
        {"JPEG, within a segment it copies", paddedJpeg, 20010 + 40},
        {"JPEG, within a segment it passes over", paddedJpeg, 1000},
        {"JPEG, within the picture data", paddedJpeg, jpegScan + 200},
        {"PNG, within a chunk it passes over", paddedPng, 5000},
        {"PNG, within the picture data", paddedPng, paddedPng.size() - 100},
    };
    foundation::testing::TemporaryFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_LT(c.written, c.file.size());
        const Bytes written(c.file.begin(), c.file.begin() + long(c.written));
        const Bytes expected = decoderBytes(folder.write("written.bin", written));
        ASSERT_FALSE(expected.empty());
        const std::string path = folder.write("growing.bin", written);
        auto reader = ImageFileReader::open(path, nullptr);
        ASSERT_TRUE(reader);
        std::ofstream(path, std::ios::binary | std::ios::app)
            .write(reinterpret_cast<const char*>(c.file.data() + c.written),
                   std::streamsize(c.file.size() - c.written));
        const Bytes bytes = decoderBytes(*reader);
        EXPECT_TRUE(bytes == expected)
            << bytes.size() << " bytes read, " << expected.size() << " were there at the opening";
    }
}
