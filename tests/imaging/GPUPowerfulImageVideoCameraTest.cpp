/*
 * Drives the still camera through four paths: orientation bookkeeping, fan-out to its targets, a
 * lazily made face detector, and frames travelling to a lens, a view and a pending still. The
 * orientation test sets the device value and the camera side, then reads the EXIF value the camera
 * derives from both. Later tests attach a SolidLookupLens's source target at input 0 and inspect
 * what reached it. Capture runs while a FrameCounter delegate counts frames, so stopCameraCapture
 * comes only after waitFor has seen three.
 */
#include <gtest/gtest.h>

#include <future>

#include "CameraTestSupport.h"
#include "imaging/GPUPowerfulImageStillCamera.h"
#include "platform/gpu/FilterView.h"
#include "platform/gpu/ShaderFilter.h"
#include "tests/platform/media/FatalCriticals.h"

namespace camera_test {
namespace {

class GPUPowerfulImageVideoCameraTest : public CameraTest {};

TEST_F(GPUPowerfulImageVideoCameraTest, ExifOrientationFollowsDeviceOrientationAndCameraSide) {
    auto camera = GPUPowerfulImageStillCamera::create();
    // device is the value given to setDeviceOrientation; front and back are the exifOrientation
    // expected for each camera side.
    struct Row {
        int device, front, back;
    };
    // Upright, unmirrored frames: portrait needs no turn, and a quarter turn of the device turns the
    // two cameras' pictures opposite ways.
    const Row table[] = {{1, 1, 1}, {2, 3, 3}, {3, 6, 8}, {4, 8, 6}, {0, 1, 1}, {5, 1, 1}, {6, 1, 1}};
    // Each row is checked on both sides with the same device value. Device values 0, 5 and 6 give
    // EXIF 1, the same as portrait.
    for (const auto& row : table) {
        camera->setDeviceOrientation(row.device);
        camera->setIsFrontFacingCamera(true);
        EXPECT_EQ(camera->exifOrientation(), row.front) << "device " << row.device;
        camera->setIsFrontFacingCamera(false);
        EXPECT_EQ(camera->exifOrientation(), row.back) << "device " << row.device;
    }

    // Rotating changes the side (and the device) and puts the output back to portrait.
    camera->setDeviceOrientation(3);
    // The loop ended on the back camera, so the rotation below goes from back to front.
    camera->setOutputImageOrientation(3);
    // After the flip, device 3 with the front camera reads 6, matching the table. The earlier
    // output orientation of 3 is expected to reset to 1.
    camera->rotateCamera();
    EXPECT_TRUE(camera->isFrontFacingCamera());
    EXPECT_EQ(camera->cameraPosition(), media::CameraPosition::Front);
    EXPECT_EQ(camera->exifOrientation(), 6);
    EXPECT_EQ(camera->outputImageOrientation(), 1);
}

TEST_F(GPUPowerfulImageVideoCameraTest, OrientationReachesOnlyTheTargetsThatTakeIt) {
    auto camera = GPUPowerfulImageStillCamera::create();
    auto lens = SolidLookupLens::create();
    camera->addTarget(lens);
    camera->addTarget(lens->sourceTarget(), 0);
    // From the table, device 3 with the back camera maps to EXIF 8. Of the two targets, only the
    // lens records the pushed value, and it records it once.
    camera->setDeviceOrientation(3);
    camera->deviceOrientationChanged();
    EXPECT_EQ(lens->orientationsReceived, 1);
    EXPECT_EQ(lens->inputOrientation(), 8);
}

TEST_F(GPUPowerfulImageVideoCameraTest, FaceDetectorIsMadeOnceAtFirstNeed) {
    auto camera = GPUPowerfulImageStillCamera::create();
    // Nothing face-related exists until faceDetector is first asked for.
    EXPECT_FALSE(camera->faceElementsMade());
    auto first = camera->faceDetector();
    ASSERT_TRUE(first);
    EXPECT_EQ(camera->faceDetector(), first);
}

TEST_F(GPUPowerfulImageVideoCameraTest, FrameLensChainAndDisplayedFramesFromTheTestPattern) {
    auto camera = GPUPowerfulImageStillCamera::create();
    auto counter = std::make_shared<FrameCounter>();
    camera->setDelegate(counter);
    // The three arguments give the lens its solid colour; the view's middle pixel is later
    // expected to carry it.
    auto lens = SolidLookupLens::create(0, 0, 255);
    camera->addTarget(lens);
    camera->addTarget(lens->sourceTarget(), 0);
    auto view = gpu::FilterView::create({40, 30});
    lens->destinationTarget()->addTarget(view, 0);

    // The test expects a false return from startCameraCapture.
    ASSERT_FALSE(camera->startCameraCapture());
    ASSERT_TRUE(counter->waitFor(3));
    camera->stopCameraCapture();

    // The test-pattern frames reach the lens at 1280 x 960, so the long side is the width.
    EXPECT_EQ(lens->inputSize(), (graphics::Size{1280, 960}));
    EXPECT_EQ(lens->longSide(), 1280);
    auto shown = view->snapshot();
    ASSERT_TRUE(shown);
    // Row 15 and column 20 at 4 bytes per pixel is the middle of the 40 x 30 snapshot.
    const uint8_t* middle = shown->pixels() + 15 * shown->bytesPerRow() + 20 * 4;
    EXPECT_LE(middle[0], 2);
    EXPECT_GE(middle[2], 253);  // the lens's blue
}

TEST_F(GPUPowerfulImageVideoCameraTest, PendingStillTakesTheNextFrameAsItsOwnPicture) {
    auto camera = GPUPowerfulImageStillCamera::create();
    auto renderer = SolidLookupLens::create();
    camera->addTarget(renderer->sourceTarget(), 0);
    std::promise<graphics::ImagePtr> got;
    camera->captureStillImageAsynchronouslyCompletionHandler(
        [&](graphics::ImagePtr image, foundation::ErrorPtr) { got.set_value(image); });

    const int w = 2, h = 2;
    // Each row is 24 bytes, but 2 pixels use only 8 of them, leaving 16 bytes of padding that the
    // still must drop. Byte i holds the value i, so every source offset can be recognised.
    std::shared_ptr<uint8_t> bytes(new uint8_t[24 * h], std::default_delete<uint8_t[]>());
    for (int i = 0; i < 24 * h; ++i) bytes.get()[i] = uint8_t(i);
    auto frameImage = graphics::Image::wrap(w, h, graphics::PixelFormat::BGRX, 24, bytes);
    camera->captureOutput(camera->getVideoOutput(), {frameImage, 1});
    auto still = got.get_future().get();
    ASSERT_TRUE(still);
    // The still is its own copy, not a view of the frame's memory.
    EXPECT_NE(still->pixels(), frameImage->pixels());
    EXPECT_EQ(still->bytesPerRow(), size_t(w) * 4);
    // With a packed row of 8 bytes, pixels()[4] is the second pixel's first byte (4), and
    // pixels()[8] begins row two, which came from source offset 24.
    EXPECT_EQ(still->pixels()[4], 4);
    EXPECT_EQ(still->pixels()[8], 24);  // second row: padding skipped
    // Lets queued GL work finish, so any framebuffer left on the filter would have come from this
    // frame.
    drainGl();
    auto filter = std::dynamic_pointer_cast<gpu::ShaderFilter>(renderer->sourceTarget());
    EXPECT_FALSE(filter->hasFramebuffer()) << "the frame that became the still was also rendered";
}

}  // namespace
}  // namespace camera_test
