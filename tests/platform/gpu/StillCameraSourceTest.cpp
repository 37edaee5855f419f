#include <gtest/gtest.h>

#include <future>

#include "GpuTestSupport.h"
#include "platform/gpu/StillCameraSource.h"
#include "platform/media/CameraDescriptor.h"

namespace gpu::test {
namespace {

struct StillResult {
    graphics::ImagePtr image;
    foundation::ErrorPtr error;
};

StillResult captureStill(StillCameraSource& camera) {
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
        media::CameraSelection::setOption("test");
    }
};

TEST_F(StillCameraSourceTest, StillIsAFullSizePictureOwningItsPixels) {
    auto camera = StillCameraSource::create();
    ASSERT_TRUE(camera->hasPhotoOutput());
    ASSERT_FALSE(camera->startCameraCapture());
    auto still = captureStill(*camera);
    camera->stopCameraCapture();
    ASSERT_TRUE(still.image) << (still.error ? still.error->localizedDescription() : "");
    EXPECT_FALSE(still.error);
    EXPECT_EQ(still.image->pixelWidth(), 1280);
    EXPECT_EQ(still.image->pixelHeight(), 960);
    EXPECT_EQ(still.image->bytesPerRow(), 1280u * 4);
}

TEST_F(StillCameraSourceTest, StillWithoutCaptureOrOutputAnswersAnError) {
    auto camera = StillCameraSource::create();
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
