#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <vector>

#include "camera/MultiShotData.h"
#include "platform/foundation/Dispatch.h"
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

TEST(MultiShotDataCompositionTest, APhotoBeyondTheFrameIsRefusedAndLeavesTheSampleSize) {
    const auto data = MultiShotData::create(257);
    EXPECT_TRUE(data->addPhotoImage(markedPhoto(8, 6, {1, 2, 3})));
    EXPECT_FALSE(data->addPhotoImage(markedPhoto(20, 10, {1, 2, 3})));
    EXPECT_EQ(data->imageSize(), (graphics::Size{8, 6}));
    const Result result = compose(*data);
    ASSERT_TRUE(result.success);
    EXPECT_EQ(result.image->pixelWidth(), 8);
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
