#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "app/Setting.h"
#include "camera/MultiShotData.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/testing/Sanitizers.h"
#include "platform/foundation/testing/TemporaryFolder.h"
#include "platform/graphics/Image.h"

namespace {

using graphics::PixelFormat;

struct Rgb {
    int r = 0, g = 0, b = 0;
    bool operator==(const Rgb&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Rgb& c) {
    return out << "rgb(" << c.r << ", " << c.g << ", " << c.b << ")";
}

// Marks on every test photo's first and last pixel show exactly where its corners landed, and so
// that it was drawn at its own size, unscaled.
constexpr Rgb kTopLeftMark{255, 0, 255};
constexpr Rgb kBottomRightMark{0, 255, 255};

// An opaque photo of one colour with its corner marks, in the layout a camera still (BGRX) or a
// frame read back from the GPU (RGBA) arrives in.
graphics::ImagePtr markedPhoto(int width, int height, Rgb fill, PixelFormat format = PixelFormat::BGRX) {
    auto image = graphics::Image::create(width, height, format);
    const bool bgr = format == PixelFormat::BGRX;
    auto put = [&](int x, int y, Rgb c) {
        uint8_t* p = image->mutablePixels() + size_t(y) * image->bytesPerRow() + size_t(x) * 4;
        p[0] = uint8_t(bgr ? c.b : c.r), p[1] = uint8_t(c.g), p[2] = uint8_t(bgr ? c.r : c.b), p[3] = 255;
    };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) put(x, y, fill);
    if (width > 0 && height > 0) {
        put(0, 0, kTopLeftMark);
        put(width - 1, height - 1, kBottomRightMark);
    }
    return image;
}

// A pixel of a composed collage, which is opaque (BGRX).
Rgb pixelAt(const graphics::Image& image, int x, int y) {
    const uint8_t* p = image.pixels() + size_t(y) * image.bytesPerRow() + size_t(x) * 4;
    return {p[2], p[1], p[0]};
}

struct Result {
    int calls = 0;
    bool success = false;
    graphics::ImagePtr image;
};

Result compose(MultiShotData& data) {
    Result result;
    data.processImageWithCallback([&](bool success, const graphics::ImagePtr& image) {
        ++result.calls;
        result.success = success;
        result.image = image;
    });
    return result;
}

constexpr Rgb kBorder{51, 102, 153};
const graphics::Color kBorderColor = graphics::Color::rgba(0.2f, 0.4f, 0.6f);

// Where a photo was drawn: its corner marks at `origin` and `origin + size - 1`, its colour inside.
void expectPhotoAt(const graphics::Image& collage, int x, int y, int width, int height, Rgb fill) {
    EXPECT_EQ(pixelAt(collage, x, y), kTopLeftMark) << "at " << x << "," << y;
    EXPECT_EQ(pixelAt(collage, x + width - 1, y + height - 1), kBottomRightMark) << "at " << x << "," << y;
    EXPECT_EQ(pixelAt(collage, x + width / 2, y + height / 2), fill) << "at " << x << "," << y;
    EXPECT_EQ(pixelAt(collage, x + 1, y + height - 1), fill) << "at " << x << "," << y;
}

TEST(MultiShotDataCompositionTest, TwoByTwoCollageHasItsBorderColourAroundAndBetweenThePhotos) {
    const auto data = MultiShotData::create(514);
    data->setBackgroundColor(kBorderColor);
    data->setFrameBorderRatio(1.0f / 32);  // of the 320-point side: a 10-point border
    const std::vector<Rgb> fills = {{200, 0, 0}, {0, 200, 0}, {0, 0, 200}, {200, 200, 0}};
    // Multi-shot frames come back from the GPU as RGBA; the composition takes them as they are.
    for (const Rgb& fill : fills)
        ASSERT_TRUE(data->addPhotoImage(markedPhoto(480, 320, fill, PixelFormat::RGBA)));

    const Result result = compose(*data);
    EXPECT_EQ(result.calls, 1);
    ASSERT_TRUE(result.success);
    ASSERT_TRUE(result.image);
    const graphics::Image& collage = *result.image;
    EXPECT_EQ(collage.pixelWidth(), 3 * 10 + 2 * 480);
    EXPECT_EQ(collage.pixelHeight(), 3 * 10 + 2 * 320);
    EXPECT_EQ(collage.scale(), 1.0f);
    EXPECT_EQ(collage.format(), PixelFormat::BGRX);
    EXPECT_EQ(data->photoPadding(), 10);
    EXPECT_EQ(data->frameMargin(), (graphics::EdgeInsets{10, 10, 10, 10}));

    for (int row = 0; row < 2; ++row)
        for (int col = 0; col < 2; ++col)
            expectPhotoAt(collage, 10 + col * 490, 10 + row * 330, 480, 320, fills[size_t(row * 2 + col)]);
    // The outer margin on all four sides, the gap between the columns and the one between the rows,
    // each at both of its edges.
    const std::vector<std::pair<int, int>> borderPixels = {
        {0, 0},     {9, 100},   {500, 0},   {500, 9},   {100, 669}, {100, 660}, {989, 300},
        {980, 300}, {490, 100}, {499, 600}, {100, 330}, {800, 339}, {495, 335}, {989, 669}};
    for (const auto& [x, y] : borderPixels)
        EXPECT_EQ(pixelAt(collage, x, y), kBorder) << "at " << x << "," << y;
}

TEST(MultiShotDataCompositionTest, OneBorderedPhotoSitsInsideItsBorder) {
    const auto data = MultiShotData::create(257);
    data->setBackgroundColor(kBorderColor);
    data->setFrameBorderRatio(1.0f / 64);  // 480 / 64 = 7.5, rounded away from zero
    ASSERT_TRUE(data->addPhotoImage(markedPhoto(640, 480, {10, 20, 30})));

    const Result result = compose(*data);
    ASSERT_TRUE(result.success);
    const graphics::Image& collage = *result.image;
    EXPECT_EQ(collage.pixelWidth(), 656);
    EXPECT_EQ(collage.pixelHeight(), 496);
    expectPhotoAt(collage, 8, 8, 640, 480, {10, 20, 30});
    for (const auto& [x, y] :
         std::vector<std::pair<int, int>>{{0, 0}, {7, 7}, {648, 100}, {655, 495}, {300, 488}})
        EXPECT_EQ(pixelAt(collage, x, y), kBorder) << "at " << x << "," << y;
}

TEST(MultiShotDataCompositionTest, WithoutABorderTheCollageIsThePhotoRedrawnAndNothingIsFilled) {
    const auto data = MultiShotData::create(257);
    data->setBackgroundColor(graphics::Color::redColor());
    const auto photo = markedPhoto(64, 48, {10, 20, 30});
    ASSERT_TRUE(data->addPhotoImage(photo));
    EXPECT_FALSE(data->isNeedToDrawBackground());

    const Result result = compose(*data);
    ASSERT_TRUE(result.success);
    ASSERT_EQ(result.image->pixelWidth(), 64);
    ASSERT_EQ(result.image->pixelHeight(), 48);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 64; ++x)
            ASSERT_EQ(pixelAt(*result.image, x, y), pixelAt(*photo, x, y)) << x << "," << y;
}

// The worked example of a 2 by 2 frame of 640 by 480 photos with the thin border.
TEST(MultiShotDataCompositionTest, CanvasAndCellsFollowTheBorderRoundedHalfAwayFromZero) {
    const auto data = MultiShotData::create(514);
    data->setFrameBorderRatio(1.0f / 64);
    for (int i = 0; i < 4; ++i) ASSERT_TRUE(data->addPhotoImage(markedPhoto(640, 480, {0, 0, 0})));
    EXPECT_EQ(data->imageSize(), (graphics::Size{640, 480}));
    EXPECT_FALSE(data->isNeedToDrawBackground());  // the ratio takes effect at composition

    const Result result = compose(*data);
    ASSERT_TRUE(result.success);
    EXPECT_TRUE(data->isNeedToDrawBackground());
    EXPECT_EQ(data->sizeOfFullImage(), (graphics::Size{1304, 984}));
    EXPECT_EQ(result.image->pixelWidth(), 1304);
    EXPECT_EQ(result.image->pixelHeight(), 984);
    EXPECT_EQ(data->drawPointOfCol(0, 0), (graphics::Point{8, 8}));
    EXPECT_EQ(data->drawPointOfCol(1, 0), (graphics::Point{656, 8}));
    EXPECT_EQ(data->drawPointOfCol(0, 1), (graphics::Point{8, 496}));
    EXPECT_EQ(data->drawPointOfCol(1, 1), (graphics::Point{656, 496}));
}

// Cells and canvas come from the last photo's size; each photo is drawn at its own size, later ones
// over earlier ones.
TEST(MultiShotDataCompositionTest, PhotosOfDifferingSizesAreDrawnAtTheirOwnSizeInCellsOfTheLast) {
    const auto data = MultiShotData::create(258);  // two columns, one row
    data->setBackgroundColor(kBorderColor);
    data->setFrameBorderWidth(4);
    ASSERT_TRUE(data->addPhotoImage(markedPhoto(100, 80, {200, 0, 0})));
    ASSERT_TRUE(data->addPhotoImage(markedPhoto(60, 50, {0, 200, 0})));

    const Result result = compose(*data);
    ASSERT_TRUE(result.success);
    const graphics::Image& collage = *result.image;
    EXPECT_EQ(collage.pixelWidth(), 4 + 60 + 4 + 60 + 4);
    EXPECT_EQ(collage.pixelHeight(), 4 + 50 + 4);
    EXPECT_EQ(pixelAt(collage, 4, 4), kTopLeftMark);
    EXPECT_EQ(pixelAt(collage, 66, 30), (Rgb{200, 0, 0}));  // the first photo spills over the gap
    expectPhotoAt(collage, 68, 4, 60, 50, {0, 200, 0});
    EXPECT_EQ(pixelAt(collage, 100, 55), (Rgb{200, 0, 0}));  // and below the second one
    EXPECT_EQ(pixelAt(collage, 2, 2), kBorder);
    EXPECT_EQ(pixelAt(collage, 130, 30), kBorder);
}

TEST(MultiShotDataCompositionTest, TooFewPhotosAnswerNoAndKeepThePhotosForLater) {
    const auto data = MultiShotData::create(514);
    for (int i = 0; i < 3; ++i) ASSERT_TRUE(data->addPhotoImage(markedPhoto(8, 6, {1, 2, 3})));
    const Result early = compose(*data);
    EXPECT_EQ(early.calls, 1);
    EXPECT_FALSE(early.success);
    EXPECT_FALSE(early.image);

    ASSERT_TRUE(data->addPhotoImage(markedPhoto(8, 6, {1, 2, 3})));
    EXPECT_TRUE(compose(*data).success);
}

TEST(MultiShotDataCompositionTest, APhotoBeyondTheFrameOrNoPhotoAtAllIsRefusedAndLeavesTheSampleSize) {
    const auto data = MultiShotData::create(257);
    EXPECT_FALSE(data->addPhotoImage(nullptr));  // a capture that delivered nothing
    EXPECT_EQ(data->imageSize(), graphics::Size{});
    EXPECT_TRUE(data->addPhotoImage(markedPhoto(8, 6, {1, 2, 3})));
    EXPECT_FALSE(data->addPhotoImage(markedPhoto(20, 10, {1, 2, 3})));
    EXPECT_EQ(data->imageSize(), (graphics::Size{8, 6}));
    const Result result = compose(*data);
    ASSERT_TRUE(result.success);
    EXPECT_EQ(result.image->pixelWidth(), 8);
}

// None of these has a canvas to draw on; each must answer NO once, with no image, and not crash.
TEST(MultiShotDataCompositionTest, NoCanvasAnswersNoWithoutAnImage) {
    struct Case {
        const char* name;
        std::int32_t frame;
        std::function<void(MultiShotData&)> setUp;
    };
    const Case cases[] = {
        {"a frame of three columns and no rows, with a border", 0x0003,
         [](MultiShotData& data) { data.setFrameBorderWidth(10); }},
        {"a frame of nothing, with the border ratio", 0,
         [](MultiShotData& data) { data.setFrameBorderRatio(1.0f / 32); }},
        {"an empty photo, with a border", 257,
         [](MultiShotData& data) {
             data.setFrameBorderWidth(10);
             data.addPhotoImage(graphics::Image::create(0, 0, PixelFormat::BGRX));
         }},
        {"a canvas wider than any bitmap", 257,
         [](MultiShotData& data) {
             data.setFrameBorderWidth(20000);
             data.addPhotoImage(markedPhoto(8, 6, {1, 2, 3}));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto data = MultiShotData::create(c.frame);
        c.setUp(*data);
        const Result result = compose(*data);
        EXPECT_EQ(result.calls, 1);
        EXPECT_FALSE(result.success);
        EXPECT_FALSE(result.image);
    }
}

// Leaves `headroom` bytes of address space beyond what the process holds now, so that a larger
// allocation fails as it would on a device out of memory.
void limitAddressSpace(long long headroom) {
    long long pages = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%lld", &pages) != 1) pages = 0;
        std::fclose(statm);
    }
    ASSERT_GT(pages, 0);
    const rlimit limit{rlim_t(pages * sysconf(_SC_PAGESIZE) + headroom), RLIM_INFINITY};
    ASSERT_EQ(setrlimit(RLIMIT_AS, &limit), 0);
}

// Composition runs on a background queue, where an escaping exception ends the process. Out of memory
// for the canvas, or half way through drawing (a GPU frame is converted for drawing), it answers NO.
TEST(MultiShotDataCompositionDeathTest, OutOfMemoryAnswersNoAndNeverAHalfDrawnCanvas) {
    if (foundation::testing::kAllocatorSanitizer)
        GTEST_SKIP()
            << "under the address or thread sanitizer a failed new ends the process instead of "
               "throwing std::bad_alloc, and the sanitizer's own mappings outgrow an address-space limit";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    constexpr int kSide = 4096;  // 64 MiB a photo, a little more for the bordered canvas
    constexpr long long kMiB = 1 << 20;
    struct Case {
        const char* name;
        PixelFormat format;
        long long headroom;
    };
    const Case cases[] = {
        {"no room for the canvas", PixelFormat::BGRX, 32 * kMiB},
        {"room for the canvas, none for drawing the photo", PixelFormat::RGBA, 100 * kMiB},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EXIT(
            {
                const auto data = MultiShotData::create(257);
                data->setFrameBorderWidth(8);
                data->addPhotoImage(graphics::Image::create(kSide, kSide, c.format));
                limitAddressSpace(c.headroom);
                const Result result = compose(*data);
                std::_Exit(result.calls == 1 && !result.success && !result.image ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "");
    }
}

// The settings hand back whatever the file holds; a collage is only ever laid out as the capture
// options panel offers: 1x1, 2x1, 1x2, 2x2 or 3x3, and a single photo for anything else.
TEST(MultiShotDataCompositionTest, StoredFramesOutsideThePanelsLayoutsMakeOnePhoto) {
    const foundation::testing::TemporaryFolder folder{"tn-collage"};
    const auto setting = Setting::create(foundation::UserDefaults::create(folder.file("defaults.json")));
    const std::pair<std::int32_t, std::int32_t> frames[] = {
        {257, 257},     {258, 258}, {513, 513},    {514, 514},    {771, 771},  // the panel's layouts
        {-1, 257},      {0, 257},   {0x0003, 257}, {0x0302, 257}, {0x0404, 257},
        {0x10202, 514},  // bits above the rows are not part of the frame
    };
    for (const auto& [stored, used] : frames) {
        SCOPED_TRACE(stored);
        setting->setCaptureFrame(stored);
        const auto data = MultiShotData::create(setting->captureFrame());
        EXPECT_EQ(data->captureFrame(), used);
        const std::uint32_t photos = Setting::numberOfPhotos_CaptureFrame(used);
        for (std::uint32_t i = 0; i < photos; ++i)
            ASSERT_TRUE(data->addPhotoImage(markedPhoto(4, 3, {1, 2, 3})));
        EXPECT_FALSE(data->addPhotoImage(markedPhoto(4, 3, {1, 2, 3})));
        EXPECT_TRUE(compose(*data).success);
    }
}

// The panel sets no border, the thin one (1/64 of the shorter side) or the thick one (1/32).
TEST(MultiShotDataCompositionTest, BorderRatiosAreKeptWithinThePanelsSteps) {
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    const std::pair<float, float> ratios[] = {
        {0, 0},  {1.0f / 64, 5}, {1.0f / 32, 10}, {1.0f, 10},
        {-1, 0}, {kInfinity, 0}, {-kInfinity, 0}, {std::nanf(""), 0},
    };
    for (const auto& [ratio, border] : ratios) {
        SCOPED_TRACE(ratio);
        const auto data = MultiShotData::create(257);
        data->setFrameBorderRatio(ratio);
        ASSERT_TRUE(data->addPhotoImage(markedPhoto(480, 320, {1, 2, 3})));
        const Result result = compose(*data);
        ASSERT_TRUE(result.success);
        EXPECT_EQ(data->photoPadding(), border);
        EXPECT_EQ(result.image->pixelWidth(), 480 + 2 * int(border));
    }
}

TEST(MultiShotDataCompositionTest, BorderWidthsAndColoursThatAreNoNumbersDoNotReachTheCanvas) {
    const auto data = MultiShotData::create(257);
    const float nan = std::nanf("");
    data->setBackgroundColor({nan, 2, -1, nan});
    EXPECT_EQ(data->backgroundColor(), (graphics::Color{0, 1, 0, 1}));
    data->setFrameBorderWidth(nan);
    EXPECT_EQ(data->photoPadding(), 0);
    EXPECT_EQ(data->frameMargin(), graphics::EdgeInsets{});
    data->setPhotoPadding(std::numeric_limits<float>::infinity());
    data->setFrameMargin({4, nan, -3, 4});
    EXPECT_EQ(data->photoPadding(), 0);
    EXPECT_EQ(data->frameMargin(), (graphics::EdgeInsets{4, 0, 0, 4}));

    ASSERT_TRUE(data->addPhotoImage(markedPhoto(8, 6, {1, 2, 3})));
    const Result result = compose(*data);
    ASSERT_TRUE(result.success);
    EXPECT_EQ(result.image->pixelWidth(), 12);
    EXPECT_EQ(result.image->pixelHeight(), 10);
    EXPECT_EQ(pixelAt(*result.image, 0, 0), (Rgb{0, 255, 0}));
    EXPECT_EQ(pixelAt(*result.image, 0, 4), kTopLeftMark);
}

// The camera screen composes on a background queue while the preview keeps the main thread busy.
TEST(MultiShotDataCompositionTest, ComposesOnABackgroundQueueAndAnswersOnThatThread) {
    const auto data = MultiShotData::create(258);
    data->setFrameBorderWidth(2);
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(data->addPhotoImage(markedPhoto(8, 6, {1, 2, 3})));
    foundation::dispatch::Semaphore done;
    Result result;
    bool answeredOnMain = true;
    foundation::dispatch::globalQueue().async([&, data] {
        result = compose(*data);
        answeredOnMain = foundation::dispatch::isMainThread();
        done.signal();
    });
    ASSERT_TRUE(done.wait(10));
    EXPECT_EQ(result.calls, 1);
    EXPECT_TRUE(result.success);
    EXPECT_FALSE(answeredOnMain);
}

}  // namespace
