#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "TestPictures.h"
#include "ThumbnailBehindExif.h"
#include "platform/graphics/ExifOrientation.h"
#include "platform/graphics/JpegCodec.h"

using namespace graphics;

namespace {

using Bytes = std::vector<uint8_t>;

// The file with the length of its EXIF segment, which the encoder writes right after JFIF's, set.
Bytes withExifLength(Bytes file, size_t length) {
    const size_t exif = 4 + (size_t(file[4]) << 8 | file[5]);
    file[exif + 2] = uint8_t(length >> 8), file[exif + 3] = uint8_t(length);
    return file;
}

size_t exifLength(const Bytes& file) {
    const size_t exif = 4 + (size_t(file[4]) << 8 | file[5]);
    return size_t(file[exif + 2]) << 8 | file[exif + 3];
}

}  // namespace

// A camera that writes a broken EXIF length also writes the orientation: it is read from the broken
// segment's bytes up to its real end, unless a whole EXIF segment came first.
TEST(ExifOrientation, ABrokenExifSegmentKeepsItsOrientation) {
    using graphics::testing::ThumbnailBehindExif;
    using Swallower = ThumbnailBehindExif::Swallower;
    const Bytes small = JpegCodec::encode(
        *graphics::testing::quadrantPicture(64, 48)->withScaleAndOrientation(1, ImageOrientation::Right),
        0.9f);
    ASSERT_EQ(readJpegExifOrientation(small), 6);
    struct Case {
        const char* name;
        Bytes file;
    };
    const Case cases[] = {
        {"length past the end of the file", withExifLength(small, 0xFFF0)},
        {"length running into the tables after it", withExifLength(small, exifLength(small) + 40)},
        {"length over a thumbnail's start",
         ThumbnailBehindExif::bytes(0, ImageOrientation::Right, Swallower::Exif)},
        {"length over a thumbnail's start, colour profiles after the thumbnail",
         ThumbnailBehindExif::bytes(3, ImageOrientation::Right, Swallower::Exif)},
        {"length into a second EXIF segment, itself broken, that says otherwise",
         ThumbnailBehindExif::bytes(0, ImageOrientation::Right, Swallower::SecondExifAfterABrokenOne)},
        {"whole, before a broken EXIF segment that says otherwise",
         ThumbnailBehindExif::bytes(0, ImageOrientation::Right, Swallower::SecondExif)},
        {"whole, before broken XMP", ThumbnailBehindExif::bytes(0, ImageOrientation::Right, Swallower::Xmp)},
    };
    for (const Case& c : cases) {
        ASSERT_FALSE(c.file.empty());
        EXPECT_EQ(readJpegExifOrientation(c.file), 6) << c.name;
    }
}
