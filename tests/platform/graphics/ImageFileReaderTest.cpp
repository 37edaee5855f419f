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
#include "platform/graphics/JpegExifRepair.h"
#include "platform/graphics/PngCodec.h"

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

std::string writeFile(const foundation::testing::TemporaryFolder& folder, const std::string& name,
                      const Bytes& bytes) {
    const std::string path = folder.path() + "/" + name;
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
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
        const std::string path = writeFile(folder, "padded.jpg", padded);
        foundation::ErrorPtr error;
        const auto bytes = ImageFile::readBytes(path, &error);
        ASSERT_TRUE(bytes) << error->localizedDescription();
        EXPECT_TRUE(*bytes == jpeg) << bytes->size() << " bytes read, the picture has " << jpeg.size();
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
    const std::string path = writeFile(folder, "padded.png", padded);
    const auto bytes = ImageFile::readBytes(path);
    ASSERT_TRUE(bytes);
    EXPECT_TRUE(*bytes == png) << bytes->size() << " bytes read, the picture has " << png.size();
    const auto read = ImageFile::read(path, {.format = PixelFormat::RGBA});
    ASSERT_TRUE(read);
    EXPECT_TRUE(samePixels(*read, *picture));
}

// Where the layout is not what the format says, nothing is left out: the decoder meets the file as it is.
TEST(ImageFileReader, AnUnusualLayoutIsReadWhole) {
    const Bytes jpeg = encodeJpeg(16, 16, false, 0);
    Bytes strayBytes(jpeg.begin(), jpeg.begin() + 2);
    const Bytes comment = jpegSegment(0xFE, 10, 'x');
    strayBytes.insert(strayBytes.end(), comment.begin(), comment.end());
    strayBytes.insert(strayBytes.end(), {0x00, 0x11, 0x22});  // libjpeg skips these with a warning
    strayBytes.insert(strayBytes.end(), jpeg.begin() + 2, jpeg.end());
    Bytes shortLength = jpeg;
    const Bytes broken{0xFF, 0xFE, 0x00, 0x01};
    shortLength.insert(shortLength.begin() + 2, broken.begin(), broken.end());

    foundation::testing::TemporaryFolder folder;
    for (const auto& [name, file] :
         {std::pair{"stray bytes", strayBytes}, std::pair{"short length", shortLength}}) {
        SCOPED_TRACE(name);
        const auto bytes = ImageFile::readBytes(writeFile(folder, "unusual.jpg", file));
        ASSERT_TRUE(bytes);
        EXPECT_TRUE(*bytes == file);
    }
}

// Read at the size the file has when opened: what is written to it meanwhile is not read.
TEST(ImageFileReader, NothingPastTheSizeAtOpeningIsRead) {
    foundation::testing::TemporaryFolder folder;
    const std::string path = writeFile(folder, "growing.jpg", Bytes{'n', 'o', 't', ' ', 'y', 'e', 't'});
    auto reader = ImageFileReader::open(path, nullptr);
    ASSERT_TRUE(reader);
    std::ofstream(path, std::ios::binary | std::ios::app) << std::string(100000, 'z');
    const auto bytes = reader->readDecodable(nullptr);
    ASSERT_TRUE(bytes);
    EXPECT_EQ(std::string(bytes->begin(), bytes->end()), "not yet");
}

// An EXIF segment whose length swallows the start of a small picture put after it: the file is read as
// far as the photo's own end, and the photo shows, not the small picture the lengths alone lead to. The
// reader finds the segment's real end while it streams the file, colour profiles it passes over included.
TEST(ImageFileReader, ABrokenExifLengthOverAThumbnailStillReadsThePhoto) {
    using graphics::testing::ThumbnailBehindExif;
    for (const int profileSegments : {0, 3}) {
        SCOPED_TRACE(::testing::Message() << profileSegments << " colour-profile segments");
        const Bytes file = ThumbnailBehindExif::bytes(profileSegments);
        ASSERT_FALSE(file.empty());
        foundation::testing::TemporaryFolder folder;
        const std::string path = writeFile(folder, "broken-exif.jpg", file);
        foundation::ErrorPtr error;
        const auto info = ImageFile::readInfo(path, &error);
        ASSERT_TRUE(info) << error->localizedDescription();
        EXPECT_EQ(info->pixelWidth, ThumbnailBehindExif::kWidth);
        const auto photo = ImageFile::read(path, {}, &error);
        ASSERT_TRUE(photo) << error->localizedDescription();
        ASSERT_EQ(photo->pixelWidth(), ThumbnailBehindExif::kWidth);
        ASSERT_EQ(photo->pixelHeight(), ThumbnailBehindExif::kHeight);
        using graphics::testing::maxDifference, graphics::testing::rgbAt, graphics::testing::Rgb;
        EXPECT_LE(maxDifference(rgbAt(*photo, 800, 600), Rgb{250, 220, 20}), 12) << "the yellow disc";
        EXPECT_LE(maxDifference(rgbAt(*photo, 40, 40), Rgb{20, 40, 230}), 12) << "the blue around it";
        // What the reader takes from the file is what the decoder's own repair makes of the whole of it,
        // less the segments no decoder reads.
        const auto bytes = ImageFile::readBytes(path);
        const auto repaired = jpegWithBrokenExifDropped(file);
        ASSERT_TRUE(bytes && repaired);
        EXPECT_EQ(bytes->size(), repaired->size() - size_t(profileSegments) * 60004);
        if (profileSegments == 0) {
            EXPECT_TRUE(*bytes == *repaired);
        }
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
    const std::string path = writeFile(folder, "many-exif.jpg", file);
    foundation::ErrorPtr error;
    const auto bytes = ImageFile::readBytes(path, &error);
    ASSERT_TRUE(bytes) << error->localizedDescription();
    EXPECT_TRUE(*bytes == jpeg) << bytes->size() << " bytes read, the picture has " << jpeg.size();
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
        const auto expected = ImageFile::readBytes(writeFile(folder, "written.bin", written));
        ASSERT_TRUE(expected);
        const std::string path = writeFile(folder, "growing.bin", written);
        auto reader = ImageFileReader::open(path, nullptr);
        ASSERT_TRUE(reader);
        std::ofstream(path, std::ios::binary | std::ios::app)
            .write(reinterpret_cast<const char*>(c.file.data() + c.written),
                   std::streamsize(c.file.size() - c.written));
        const auto bytes = reader->readDecodable(nullptr);
        ASSERT_TRUE(bytes);
        EXPECT_TRUE(*bytes == *expected)
            << bytes->size() << " bytes read, " << expected->size() << " were there at the opening";
    }
}
