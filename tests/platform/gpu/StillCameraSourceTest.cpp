/*
 * Captures stills from StillCameraSource with the camera selection pointed at a test source. The
 * tests check the photo's size and row layout, the true shape of a video with non-square pixels,
 * and the error returned when no capture is running or the photo output is gone.
 * captureStillImageAsynchronously answers through a callback, so captureStill blocks on a promise
 * until that callback delivers the image and error.
 */
#include <gst/gst.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <string>

#include "GpuTestSupport.h"
#include "platform/foundation/testing/TemporaryFolder.h"
#include "platform/gpu/FilterView.h"
#include "platform/gpu/StillCameraSource.h"
#include "platform/media/CameraDescriptor.h"
#include "tests/platform/media/TestClip.h"

namespace gpu::test {
namespace {

struct StillResult {
    graphics::ImagePtr image;
    foundation::ErrorPtr error;
};

StillResult captureStill(StillCameraSource& camera) {
    // The callback holds the promise through a shared pointer, so the promise lives until the
    // callback has set its value.
    auto promise = std::make_shared<std::promise<StillResult>>();
    auto future = promise->get_future();
    camera.captureStillImageAsynchronously([promise](graphics::ImagePtr image, foundation::ErrorPtr error) {
        promise->set_value({image, error});
    });
    return future.get();
}

class StillCameraSourceTest : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        // Each test starts from the "test" selection; the anamorphic test switches it to its own
        // clip.
        media::CameraSelection::setOption("test");
    }
};

TEST_F(StillCameraSourceTest, StillIsAFullSizePictureOwningItsPixels) {
    auto camera = StillCameraSource::create();
    ASSERT_TRUE(camera->hasPhotoOutput());
    // A false result counts as a successful start here.
    ASSERT_FALSE(camera->startCameraCapture());
    auto still = captureStill(*camera);
    camera->stopCameraCapture();
    ASSERT_TRUE(still.image) << (still.error ? still.error->localizedDescription() : "");
    EXPECT_FALSE(still.error);
    EXPECT_EQ(still.image->pixelWidth(), 1280);
    EXPECT_EQ(still.image->pixelHeight(), 960);
    // A 1280 × 960 photo with 4 bytes per pixel has rows of 5120 bytes.
    EXPECT_EQ(still.image->bytesPerRow(), 1280u * 4);
}

// A video stored at 16 : 9 whose pixels are 3/4 as wide as they are high shows at 4 : 3: the live
// frames fill a 4 : 3 view without bands, and the photo is stored at that shape.
TEST_F(StillCameraSourceTest, AVideoWithNonSquarePixelsShowsAndStoresAtItsTrueShape) {
    const foundation::testing::TemporaryFolder dir("tn-gpu");
    const std::string clip = dir.file("anamorphic.avi");
    ASSERT_NO_FATAL_FAILURE(media::testing::writeTestClip(
        clip, "video/x-raw,width=160,height=90,framerate=30/1,pixel-aspect-ratio=3/4"));
    media::CameraSelection::setOption(clip);
    auto camera = StillCameraSource::create();
    auto view = FilterView::create({40, 30});
    std::promise<void> drawn;
    // A promise may be fulfilled only once, so only the first drawn frame sets it.
    std::atomic<bool> once{false};
    view->setFrameDrawnHandler([&] {
        if (!once.exchange(true)) drawn.set_value();
    });
    camera->addTarget(view, 0);
    ASSERT_FALSE(camera->startCameraCapture());
    ASSERT_EQ(drawn.get_future().wait_for(std::chrono::seconds(20)), std::future_status::ready);
    EXPECT_EQ(camera->outputFrameSize(), (graphics::Size{120, 90}));
    auto still = captureStill(*camera);
    camera->stopCameraCapture();
    // The handler captures drawn and once by reference, so it is cleared before they leave scope.
    view->setFrameDrawnHandler(nullptr);

    ASSERT_TRUE(still.image) << (still.error ? still.error->localizedDescription() : "");
    EXPECT_EQ(still.image->pixelWidth(), 120);
    EXPECT_EQ(still.image->pixelHeight(), 90);
    auto shown = view->snapshot();
    ASSERT_TRUE(shown);
    // Rows 1 and 28 sit at the top and bottom of the 30-row view, where any letterbox band would
    // be dark.
    for (const int y : {1, 28}) {
        const Rgba edge = pixelAt(*shown, 10, y);
        EXPECT_GT(edge.r + edge.g + edge.b, 100) << "row " << y << " is a black band";
    }
}

TEST_F(StillCameraSourceTest, StillWithoutCaptureOrOutputAnswersAnError) {
    auto camera = StillCameraSource::create();
    // Without a started capture the still comes back as an error.
    auto stopped = captureStill(*camera);
    EXPECT_FALSE(stopped.image);
    EXPECT_TRUE(stopped.error);

    camera->removeInputsAndOutputs();
    EXPECT_FALSE(camera->hasPhotoOutput());
    auto removed = captureStill(*camera);
    EXPECT_FALSE(removed.image);
    EXPECT_TRUE(removed.error);
}

}  // namespace
}  // namespace gpu::test
