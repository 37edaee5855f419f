#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "imaging/GPUPowerfulImageStillCamera.h"
#include "imaging/LSLens.h"
#include "platform/gpu/GlQueue.h"
#include "platform/graphics/ImageFile.h"
#include "platform/graphics/ImageScaling.h"
#include "platform/media/CameraDescriptor.h"
#include "platform/media/FaceDetector.h"
#include "tests/platform/gpu/GpuTestSupport.h"

namespace effects::test {

// The face lenses on the live camera, with the back and the front camera: a 4 × 3 frame with the
// test photograph's face in the middle, as a person holds the phone for a portrait, goes through
// the camera source and the lens as the camera screen wires them.
class CameraFaceLensRenderTest : public gpu::test::GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        media::CameraSelection::setOption("test");
        const auto photo = graphics::ImageFile::read(std::string(TN_TEST_DATA_DIR) + "/astronaut.png");
        ASSERT_TRUE(photo);
        frame_ = graphics::cropUprightImage(*photo, graphics::Rect::make(65, 5, 320, 240));
        ASSERT_TRUE(frame_);
        frame_ = frame_->convertedTo(graphics::PixelFormat::BGRX);
        foundation::ErrorPtr error;
        faces_ = media::FaceDetector::create()->featuresInImage(*frame_, &error);
        ASSERT_EQ(faces_.size(), 1u);
    }

    // The face's centre in the frame, top-left origin, in pixels.
    graphics::Point faceCentre() const {
        const auto& b = faces_.front().bounds;
        return {b.origin.x + b.size.width / 2,
                float(frame_->pixelHeight()) - (b.origin.y + b.size.height / 2)};
    }

    // Wires `lens` to a camera on `position` as the camera screen does, shows it one frame, and
    // reads back what the lens made of it; `before` runs between the first frame and the read one.
    graphics::ImagePtr renderOnCamera(LSLens& lens, media::CameraPosition position,
                                      const std::function<void()>& before = nullptr) {
        return renderOnCamera(lens, position, 1, frame_, [&](GPUPowerfulImageStillCamera&) {
            if (before) before();
        });
    }

    // The same with the device held in `deviceOrientation` and the frame `frame`; `before` may ask
    // the camera what it tells its lenses.
    using CameraStep = std::function<void(GPUPowerfulImageStillCamera&)>;
    graphics::ImagePtr renderOnCamera(LSLens& lens, media::CameraPosition position, int deviceOrientation,
                                      const graphics::ImagePtr& frameImage, const CameraStep& before) {
        auto camera = GPUPowerfulImageStillCamera::create(gpu::CaptureSessionPreset::Photo, position);
        camera->setIsFrontFacingCamera(position == media::CameraPosition::Front);
        camera->setDeviceOrientation(deviceOrientation);
        lens.prepareForImageCapture();
        lens.setPreviewCameraPositionBack(position == media::CameraPosition::Back);
        lens.setOrientation(camera->exifOrientation());
        camera->addTarget(lens.shared_from_this());
        camera->addTarget(lens.sourceTarget(), 0);
        const media::CameraFrame frame{frameImage, 0};
        gpu::GlQueue::shared().runSync([&] { camera->processVideoFrame(frame); });
        if (before) before(*camera);
        gpu::GlQueue::shared().runSync([&] { camera->processVideoFrame(frame); });
        auto out = lens.destinationTarget()->newImageFromCurrentlyProcessedOutput();
        auto copy = out ? out->convertedTo(graphics::PixelFormat::RGBA) : nullptr;
        camera->removeAllTargets();
        return copy;
    }

    static const std::vector<media::CameraPosition>& bothCameras() {
        static const std::vector<media::CameraPosition> both{media::CameraPosition::Back,
                                                             media::CameraPosition::Front};
        return both;
    }

    graphics::ImagePtr frame_;
    std::vector<media::FaceFeature> faces_;
};

}  // namespace effects::test
