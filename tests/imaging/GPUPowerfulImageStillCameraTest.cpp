#include <gtest/gtest.h>

#include <future>

#include "CameraTestSupport.h"
#include "imaging/GPUPowerfulImageStillCamera.h"
#include "imaging/LSLookupLens.h"

namespace camera_test {
namespace {

struct Capture {
    graphics::ImagePtr image;
    foundation::ErrorPtr error;
};

Capture capture(GPUPowerfulImageStillCamera& camera, const std::shared_ptr<LSLens>& lens,
                graphics::ImageOrientation orientation) {
    auto promise = std::make_shared<std::promise<Capture>>();
    auto future = promise->get_future();
    camera.capturePhotoStartWithLens(lens, orientation, [promise](graphics::ImagePtr image, foundation::ErrorPtr error) {
        promise->set_value({image, error});
    });
    return future.get();
}

class GPUPowerfulImageStillCameraTest : public CameraTest {};

TEST_F(GPUPowerfulImageStillCameraTest, FullResolutionStillGoesThroughTheLensWithTheAskedOrientation) {
    auto camera = GPUPowerfulImageStillCamera::create();
    auto lens = SolidLookupLens::create(255, 0, 0);
    ASSERT_FALSE(camera->startCameraCapture());
    auto result = capture(*camera, lens, graphics::ImageOrientation::Right);
    ASSERT_TRUE(result.image) << result.error->localizedDescription();
    EXPECT_FALSE(result.error);
    EXPECT_FALSE(camera->isRunning()) << "capture stops when the still arrives";
    EXPECT_EQ(result.image->scale(), 1);
    EXPECT_EQ(result.image->orientation(), graphics::ImageOrientation::Right);
    ASSERT_EQ(result.image->pixelWidth(), 1280);
    ASSERT_EQ(result.image->pixelHeight(), 960);
    auto rgba = result.image->convertedTo(graphics::PixelFormat::RGBA);
    for (const auto [x, y] : {std::pair{0, 0}, {640, 480}, {1279, 959}}) {
        const uint8_t* p = rgba->pixels() + size_t(y) * rgba->bytesPerRow() + size_t(x) * 4;
        EXPECT_GE(p[0], 253);
        EXPECT_LE(p[1] + p[2], 4);
    }
    // The slot was given back.
    EXPECT_TRUE(camera->frameRenderingSemaphore().tryWait());
    camera->frameRenderingSemaphore().signal();
}

TEST_F(GPUPowerfulImageStillCameraTest, StillThroughTheApplicationsLookupLensWithItsCrop) {
    auto camera = GPUPowerfulImageStillCamera::create();
    auto lens = LSLookupLens::create();
    lens->setUseCropFilter(true);
    ASSERT_FALSE(camera->startCameraCapture());
    auto result = capture(*camera, lens, graphics::ImageOrientation::Left);
    ASSERT_TRUE(result.image) << result.error->localizedDescription();
    // The camera's landscape 4 × 3 still keeps its full height and comes out square.
    EXPECT_EQ(result.image->pixelWidth(), 960);
    EXPECT_EQ(result.image->pixelHeight(), 960);
    EXPECT_EQ(result.image->orientation(), graphics::ImageOrientation::Left);
}

TEST_F(GPUPowerfulImageStillCameraTest, FailedCapturesAnswerAnErrorAndReleaseTheSlot) {
    auto camera = GPUPowerfulImageStillCamera::create();
    auto lens = SolidLookupLens::create();

    // No picture: the camera is not capturing.
    auto noStill = capture(*camera, lens, graphics::ImageOrientation::Up);
    EXPECT_FALSE(noStill.image);
    EXPECT_TRUE(noStill.error);

    // A picture but no filtered result: a lens without a chain.
    ASSERT_FALSE(camera->startCameraCapture());
    auto noLensResult = capture(*camera, LSLens::create(), graphics::ImageOrientation::Up);
    EXPECT_FALSE(noLensResult.image);
    ASSERT_TRUE(noLensResult.error);

    // Each failure gave the slot back, so the next capture goes through.
    ASSERT_FALSE(camera->startCameraCapture());
    auto good = capture(*camera, lens, graphics::ImageOrientation::Up);
    EXPECT_TRUE(good.image);
    EXPECT_FALSE(good.error);
}

TEST_F(GPUPowerfulImageStillCameraTest, LiveFramesAreDroppedWhileTheStillHoldsTheSlot) {
    auto camera = GPUPowerfulImageStillCamera::create();
    auto counter = std::make_shared<FrameCounter>();
    camera->setDelegate(counter);
    ASSERT_FALSE(camera->startCameraCapture());
    ASSERT_TRUE(counter->waitFor(1));

    // A lens that records how many frames it has been delivered when the still reaches it.
    struct Watching : SolidLookupLens {
        std::shared_ptr<FrameCounter> counter;
        int seenAtStart = -1, seenAtEnd = -1;
        graphics::ImagePtr newCGImageByFilteringCGImage(const graphics::ImagePtr& image,
                                                        graphics::ImageOrientation o) override {
            seenAtStart = counter->frames();
            auto out = LSLens::newCGImageByFilteringCGImage(image, o);
            seenAtEnd = counter->frames();
            return out;
        }
    };
    auto lens = std::shared_ptr<Watching>(new Watching());
    lens->counter = counter;
    auto result = capture(*camera, lens, graphics::ImageOrientation::Up);
    ASSERT_TRUE(result.image);
    drainGl();
    EXPECT_EQ(lens->seenAtEnd, lens->seenAtStart);
    EXPECT_EQ(counter->frames(), lens->seenAtEnd) << "frames that came meanwhile were delivered later";
}

}  // namespace
}  // namespace camera_test
