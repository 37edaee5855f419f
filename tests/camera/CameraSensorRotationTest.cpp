#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <vector>

#include "CameraScreenTestSupport.h"
#include "album/AlbumManager.h"
#include "album/AlbumQuickViewController.h"
#include "app/CommonFilePath.h"
#include "imaging/GPUPowerfulImageView.h"
#include "platform/graphics/ExifOrientation.h"
#include "platform/graphics/ImageScaling.h"
#include "platform/graphics/JpegCodec.h"

namespace {

// A phone whose back camera is mounted a quarter turn off, as most are: the test pattern then
// comes from the sensor on its side, and only the camera's own turn can stand it upright.
class CameraSensorRotationTest : public camera_screen_testing::CameraViewControllerTest {
protected:
    void SetUp() override {
        ::setenv("TWINKLENOOK_SENSOR_ROTATION", "90", 1);
        CameraViewControllerTest::SetUp();
        takeOnePlainPhotoPerPress();
        ASSERT_TRUE(pumpUntil([&] { return screen_->displayView()->latestFrame() != nullptr; }));
    }
    void TearDown() override {
        CameraViewControllerTest::TearDown();
        ::unsetenv("TWINKLENOOK_SENSOR_ROTATION");
    }

    static graphics::ImagePtr decodeFile(const std::string& path, int* exif) {
        std::ifstream in(path, std::ios::binary);
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
        *exif = graphics::readJpegExifOrientation(bytes);
        graphics::DecodeOptions options;
        options.format = graphics::PixelFormat::RGBA;
        return graphics::JpegCodec::decode(bytes, options);
    }
};

struct Rgb {
    int r, g, b;
};

Rgb rgbAt(const graphics::Image& rgba, float x, float y) {
    const int px = std::clamp(int(x * float(rgba.pixelWidth())), 0, rgba.pixelWidth() - 1);
    const int py = std::clamp(int(y * float(rgba.pixelHeight())), 0, rgba.pixelHeight() - 1);
    const uint8_t* p = rgba.pixels() + size_t(py) * rgba.bytesPerRow() + size_t(px) * 4;
    return {p[0], p[1], p[2]};
}

int difference(Rgb a, Rgb b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

// Whether the colour bars stand upright in the part of `image` from `top` to `bottom` (fractions of
// its height), across the middle of its width: each column keeps its colour from top to bottom,
// and a row crosses several bars. A pattern on its side fails both.
::testing::AssertionResult barsStandUpright(const graphics::ImagePtr& image, float top, float bottom) {
    if (!image) return ::testing::AssertionFailure() << "no picture";
    const auto rgba = image->convertedTo(graphics::PixelFormat::RGBA);
    int changesAcross = 0;
    Rgb previous = rgbAt(*rgba, 0.15f, (top + bottom) / 2);
    for (int i = 0; i <= 20; ++i) {
        const float x = 0.15f + 0.7f * float(i) / 20;
        const int down = difference(rgbAt(*rgba, x, top), rgbAt(*rgba, x, bottom));
        if (down > 45) return ::testing::AssertionFailure() << "column at " << x << " changes by " << down;
        const Rgb here = rgbAt(*rgba, x, (top + bottom) / 2);
        if (difference(here, previous) > 60) ++changesAcross;
        previous = here;
    }
    if (changesAcross < 3)
        return ::testing::AssertionFailure() << "a row crosses " << changesAcross << " bars";
    return ::testing::AssertionSuccess();
}

TEST_F(CameraSensorRotationTest, TheTurnedSensorsBarsStandUprightInThePreviewAndInTheStoredPhoto) {
    // The sensor gives 1280 × 960 on its side; the lenses get it upright.
    EXPECT_EQ(SourceManager::defaultManager()->videoCamera()->device()->sensorRotation(), 90);
    EXPECT_EQ(screen_->selectedLens()->inputSize(), (graphics::Size{960, 1280}));
    // The preview fits the portrait picture across its width: the bars fill its upper half.
    EXPECT_TRUE(barsStandUpright(screen_->displayView()->latestFrame(), 0.2f, 0.45f));

    ASSERT_TRUE(driver_->tap("takeButton"));
    ASSERT_TRUE(pumpUntil([&] {
        return screen_->presentedViewController() != nullptr && !Setting::sharedInstance()->isSaving();
    }));
    const auto listing = AlbumManager::defaultManager()->list().value_or(std::vector<FileModDateEntry>{});
    ASSERT_EQ(listing.size(), 1u);
    int exif = 0;
    const auto stored = decodeFile(CommonFilePath::documentDirectory() + "/" + listing.front().path, &exif);
    ASSERT_TRUE(stored);
    // Shown as its EXIF orientation says, the photo is the upright portrait picture with upright bars.
    const auto shown =
        graphics::uprightImage(*stored->withScaleAndOrientation(1, graphics::orientationFromExif(exif)));
    EXPECT_EQ(shown->pixelWidth(), 960);
    EXPECT_EQ(shown->pixelHeight(), 1280);
    EXPECT_TRUE(barsStandUpright(shown, 0.1f, 0.55f));
}

// The picture's corners are the sensor's corners, through the quarter turn: the sensor's frame is the
// upright picture turned clockwise.
TEST_F(CameraSensorRotationTest, TheFourCornersOfThePictureAreTheTurnedSensorsCorners) {
    const auto frame = screen_->previewFrame();
    const float w = frame.size.width, h = frame.size.height;
    // The portrait picture, 960 × 1280, fitted into the preview.
    const float scale = std::min(w / 960.0f, h / 1280.0f);
    const float left = (w - 960 * scale) / 2, top = (h - 1280 * scale) / 2;
    const float right = left + 960 * scale, bottom = top + 1280 * scale;
    struct Case {
        graphics::Point tap;
        graphics::Point sensor;
    };
    for (const Case& c : {Case{{left, top}, {1, 0}}, Case{{right, top}, {1, 1}}, Case{{left, bottom}, {0, 0}},
                          Case{{right, bottom}, {0, 1}}}) {
        const auto p = screen_->convertToPointOfInterestFromViewCoordinates2(c.tap);
        EXPECT_NEAR(p.x, c.sensor.x, 1e-3) << c.tap.x << "," << c.tap.y;
        EXPECT_NEAR(p.y, c.sensor.y, 1e-3) << c.tap.x << "," << c.tap.y;
    }
    // A tap reaches the device at that sensor point.
    screen_->focusViewWithDisplayViewTouchPoint({left, top});
    EXPECT_NEAR(device()->focusPointOfInterest().x, 1, 1e-3);
    EXPECT_NEAR(device()->focusPointOfInterest().y, 0, 1e-3);

    // With the square crop the preview shows the picture's middle three quarters of its height, as
    // wide as the preview: the turn comes after the cut. A tap above the square is held to its edge.
    ASSERT_TRUE(driver_->tap("cropSquareButton"));
    driver_->pump();
    ASSERT_TRUE(reattachLensAndWaitForItsFrameSize());
    const float squareTop = (h - w) / 2, squareBottom = squareTop + w;
    for (const Case& c : {Case{{0, squareTop}, {0.875f, 0}}, Case{{w, squareTop}, {0.875f, 1}},
                          Case{{0, squareBottom}, {0.125f, 0}}, Case{{w, squareBottom}, {0.125f, 1}},
                          Case{{0, 0}, {0.875f, 0}}}) {
        const auto p = screen_->convertToPointOfInterestFromViewCoordinates2(c.tap);
        EXPECT_NEAR(p.x, c.sensor.x, 1e-3) << "crop on " << c.tap.x << "," << c.tap.y;
        EXPECT_NEAR(p.y, c.sensor.y, 1e-3) << "crop on " << c.tap.x << "," << c.tap.y;
    }
}

}  // namespace
