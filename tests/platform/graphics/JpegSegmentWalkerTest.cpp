#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "TestPictures.h"
#include "ThumbnailBehindExif.h"
#include "platform/foundation/testing/TemporaryFolder.h"
#include "platform/graphics/ByteSource.h"
#include "platform/graphics/ImageFile.h"
#include "platform/graphics/JpegSegmentWalker.h"

using namespace graphics;

namespace {

using Bytes = std::vector<uint8_t>;

// Bytes in memory handed out a few at a time, as a file read through a small window, counting all it
// hands. Past `limit` it hands nothing more, as if the file ended there, so that a walk gone wrong ends
// soon rather than after minutes.
class CountingByteSource : public ByteSource {
public:
    CountingByteSource(std::span<const uint8_t> bytes, uint64_t limit) : bytes_(bytes), limit_(limit) {}

    uint64_t handed() const { return handed_; }

    uint64_t size() const override { return bytes_.size(); }
    std::span<const uint8_t> bytesFrom(uint64_t offset) override {
        if (offset >= bytes_.size() || handed_ > limit_) return {};
        const auto window = bytes_.subspan(size_t(offset), std::min<size_t>(kWindow, bytes_.size() - offset));
        handed_ += window.size();
        return window;
    }

private:
    static constexpr size_t kWindow = 64;
    std::span<const uint8_t> bytes_;
    uint64_t limit_;
    uint64_t handed_ = 0;
};

// What a walk of the whole file, as the file reader makes it, asks of the source; it asks no more than
// `limit` and a little.
uint64_t bytesAskedToWalk(const Bytes& file, uint64_t limit) {
    CountingByteSource source(file, limit);
    JpegSegmentWalker walker(source);
    if (!walker.startOfImage()) return 0;
    while (walker.next()) {
    }
    return source.handed();
}

void append(Bytes& to, std::initializer_list<uint8_t> bytes) {
    to.insert(to.end(), bytes);
}

void appendSegment(Bytes& to, uint8_t marker, const Bytes& payload) {
    append(to, {0xFF, marker, uint8_t((payload.size() + 2) >> 8), uint8_t(payload.size() + 2)});
    to.insert(to.end(), payload.begin(), payload.end());
}

// A grey 16 x 16 frame and its scan: what ends a header.
void appendFrameAndScan(Bytes& to) {
    appendSegment(to, 0xC0, {8, 0, 16, 0, 16, 1, 1, 0x11, 0});
    appendSegment(to, 0xDA, {1, 1, 0, 0, 63, 0});
    append(to, {0x12, 0x34, 0xFF, 0xD9});
}

// An EXIF segment whose length fails its check, then `comments` comments that each try as its real end,
// then `fill` bytes of 0xFF.
Bytes exifBeforeFill(int comments, size_t fill) {
    Bytes file{0xFF, 0xD8, 0xFF, 0xE1, 0x00, 0x0A, 'E', 'x', 'i', 'f', 0, 0, 'M', 'M'};
    for (int i = 0; i < comments; ++i) append(file, {0xFF, 0xFE, 0x00, 0x02});
    file.insert(file.end(), fill, 0xFF);
    return file;
}

// Broken EXIF segments one after another, each swallowing a thumbnail's start, and in the comment after
// each, past the thumbnail's end, `decoys` markers that each try as its real end and lead to a chain of
// comments longer than any header. The real end of each is the next.
Bytes brokenSegmentsBeforeDecoys(int segments, int decoys) {
    const size_t unit = 12 + 4 + 2 + 4 * size_t(decoys);
    const uint64_t chain = 2 + unit * size_t(segments) + 4;
    Bytes file{0xFF, 0xD8};
    for (int s = 0; s < segments; ++s) {
        appendSegment(file, 0xE1, {'E', 'x', 'i', 'f', 0, 0, 0xFF, 0xD8});
        Bytes comment{0xFF, 0xD9};
        for (int d = 0; d < decoys; ++d) {
            const uint64_t at = file.size() + 4 + comment.size();
            const uint64_t length = chain - at - 2;
            comment.insert(comment.end(), {0xFF, 0xFE, uint8_t(length >> 8), uint8_t(length)});
        }
        appendSegment(file, 0xFE, comment);
    }
    Bytes comments;
    for (int i = 0; i < 600; ++i) comments.insert(comments.end(), {0xFF, 0xFE, 0x00, 0x02});
    comments.push_back(0);
    appendSegment(file, 0xFE, comments);
    appendFrameAndScan(file);
    return file;
}

// Broken EXIF segments 25 bytes apart, each of the largest length, which ends inside the thumbnail a
// later one holds: the real end of each is within a few bytes, and the data of the next overlaps its own.
// A tail of comments leads every length that runs past them to the frame.
Bytes overlappingBrokenSegments(int segments) {
    constexpr size_t kUnit = 25, kTail = 2621;  // 25 * 2621 + 12 is the largest length, 65535, plus 2
    Bytes file{0xFF, 0xD8};
    for (int s = 0; s < segments; ++s) {
        append(file, {0xFF, 0xE1, 0xFF, 0xFF, 'E', 'x', 'i', 'f', 0, 0, 0xFF, 0xD8});
        append(file, {0xFF, 0xFE, 0x00, 0x04, 0xFF, 0xD9, 0xFF, 0xFE, 0x00, 0x05, 0, 0, 0});
    }
    const size_t tail = file.size(), frame = tail + kUnit * kTail;
    file.resize(frame, 0);
    for (size_t t = 0; t < kTail; ++t) {
        const size_t at = tail + kUnit * t + 12, length = frame - at - 2;
        std::copy_n(Bytes{0xFF, 0xFE, uint8_t(length >> 8), uint8_t(length)}.begin(), 4,
                    file.begin() + long(at));
    }
    appendFrameAndScan(file);
    return file;
}

// Beyond the file's size, what the searches for the real ends of broken segments may cost any file.
constexpr uint64_t kSearchAllowance = 2 << 20;

uint64_t linearBound(const Bytes& file) {
    return 4 * file.size() + kSearchAllowance;
}

}  // namespace

// An EXIF segment whose length fails its check makes the walker try the markers after it, each as far as
// it leads. Comments one after another, then a long run of fill bytes, would make each try walk the whole
// run: the walk of such a file asks of it a few times its size, as the same file without the comments.
TEST(JpegSegmentWalker, ACommentChainBeforeFillBytesCostsWhatTheFillBytesCost) {
    for (const size_t mebibytes : {8, 32}) {
        SCOPED_TRACE(::testing::Message() << mebibytes << " MiB of fill bytes");
        const Bytes plain = exifBeforeFill(0, mebibytes << 20);
        const Bytes chained = exifBeforeFill(256, mebibytes << 20);
        const uint64_t plainCost = bytesAskedToWalk(plain, linearBound(plain));
        const uint64_t chainedCost = bytesAskedToWalk(chained, linearBound(chained));
        EXPECT_LE(plainCost, linearBound(plain));
        EXPECT_LE(chainedCost, plainCost + kSearchAllowance);
    }
}

// Any APP1 segment may be broken, and each is searched for its real end; however many a file holds, and
// whatever they hold, their searches cost the file no more than a few times its size.
TEST(JpegSegmentWalker, ManyBrokenSegmentsCostAFewTimesTheFile) {
    struct Case {
        const char* name;
        Bytes file;
    };
    const Case cases[] = {
        {"many markers that lead nowhere after each", brokenSegmentsBeforeDecoys(60, 255)},
        {"the data of each looked through again by the next", overlappingBrokenSegments(40000)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_LE(bytesAskedToWalk(c.file, linearBound(c.file)), linearBound(c.file))
            << "the file has " << c.file.size() << " bytes";
    }
}

// An APP1 segment whose length swallows the start of a thumbnail put after it is broken, whichever it is:
// the photo's EXIF, or an EXIF or XMP segment after a whole one, or each of two. Each ends where the
// header goes on to the photo's own frame, and the photo is what the file shows.
TEST(JpegSegmentWalker, AnyApp1SegmentOverAThumbnailEndsWhereThePhotosHeaderGoesOn) {
    using graphics::testing::ThumbnailBehindExif;
    using Swallower = ThumbnailBehindExif::Swallower;
    struct App1 {
        bool firstExif;
        bool brokenExif;
        bool operator==(const App1&) const = default;
    };
    struct Case {
        const char* name;
        Swallower swallower;
        int profileSegments;
        std::vector<App1> app1;
    };
    const Case cases[] = {
        {"the photo's EXIF", Swallower::Exif, 0, {{false, true}}},
        {"the photo's EXIF, colour profiles after the thumbnail", Swallower::Exif, 3, {{false, true}}},
        {"a second EXIF", Swallower::SecondExif, 0, {{true, false}, {false, true}}},
        {"XMP, colour profiles after the thumbnail", Swallower::Xmp, 3, {{true, false}, {false, true}}},
        {"a second EXIF, the photo's running into it",
         Swallower::SecondExifAfterABrokenOne,
         0,
         {{false, true}, {false, true}}},
    };
    foundation::testing::TemporaryFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Bytes file =
            ThumbnailBehindExif::bytes(c.profileSegments, ImageOrientation::Right, c.swallower);
        ASSERT_FALSE(file.empty());
        MemoryByteSource source(file);
        JpegSegmentWalker walker(source);
        ASSERT_TRUE(walker.startOfImage());
        std::vector<App1> app1;
        std::optional<uint64_t> brokenEnd;
        int frameWidth = 0, frameHeight = 0;
        while (const auto segment = walker.next()) {
            if (brokenEnd) {
                EXPECT_EQ(segment->start, *brokenEnd) << "the walk goes on at a broken segment's end";
                EXPECT_FALSE(segment->strayBytesBefore);
            }
            brokenEnd = segment->brokenExif ? std::optional(segment->end) : std::nullopt;
            if (segment->marker == 0xE1) app1.push_back({segment->firstExif, segment->brokenExif});
            if (segment->marker == 0xC0) {
                frameHeight = file[segment->start + 5] << 8 | file[segment->start + 6];
                frameWidth = file[segment->start + 7] << 8 | file[segment->start + 8];
            }
            if (segment->marker == 0xDA) break;
        }
        EXPECT_TRUE(app1 == c.app1);
        EXPECT_EQ(frameWidth, ThumbnailBehindExif::kWidth);
        EXPECT_EQ(frameHeight, ThumbnailBehindExif::kHeight);

        foundation::ErrorPtr error;
        const auto photo = ImageFile::read(folder.write("broken.jpg", file), {}, &error);
        ASSERT_TRUE(photo) << error->localizedDescription();
        ASSERT_EQ(photo->pixelWidth(), ThumbnailBehindExif::kWidth);
        ASSERT_EQ(photo->pixelHeight(), ThumbnailBehindExif::kHeight);
        using graphics::testing::maxDifference, graphics::testing::rgbAt, graphics::testing::Rgb;
        EXPECT_LE(maxDifference(rgbAt(*photo, 800, 600), Rgb{250, 220, 20}), 12) << "the yellow disc";
    }
}
