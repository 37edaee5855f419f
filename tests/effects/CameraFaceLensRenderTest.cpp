#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "effects/LSAureltLens.h"
#include "effects/LSNormalLens.h"
#include "effects/LSPictureLens.h"
#include "effects/LSSorrelinaLens.h"
#include "imaging/GPUPowerfulImageStillCamera.h"
#include "platform/gpu/GlQueue.h"
#include "platform/graphics/ImageFile.h"
#include "platform/graphics/ImageScaling.h"
#include "platform/media/CameraDescriptor.h"
#include "platform/media/FaceDetector.h"
#include "tests/effects/EffectTestSupport.h"
#include "tests/effects/PixelReference.h"

namespace {

using gpu::test::pixelAt;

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
        auto camera = GPUPowerfulImageStillCamera::create(gpu::CaptureSessionPreset::Photo, position);
        camera->setIsFrontFacingCamera(position == media::CameraPosition::Front);
        camera->setDeviceOrientation(1);
        lens.prepareForImageCapture();
        lens.setPreviewCameraPositionBack(position == media::CameraPosition::Back);
        lens.setOrientation(camera->exifOrientation());
        camera->addTarget(lens.shared_from_this());
        camera->addTarget(lens.sourceTarget(), 0);
        const media::CameraFrame frame{frame_, 0};
        gpu::GlQueue::shared().runSync([&] { camera->processVideoFrame(frame); });
        if (before) before();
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

struct Box {
    int minX = 1 << 30, minY = 1 << 30, maxX = -1, maxY = -1;
    void add(int x, int y) {
        minX = std::min(minX, x), maxX = std::max(maxX, x);
        minY = std::min(minY, y), maxY = std::max(maxY, y);
    }
    bool empty() const { return maxX < 0; }
    float width() const { return float(maxX - minX + 1); }
    float height() const { return float(maxY - minY + 1); }
    graphics::Point centre() const { return {float(minX + maxX + 1) / 2, float(minY + maxY + 1) / 2}; }
};

// The face ring's pure red, away from the red mark along the right edge of the texture.
Box ringIn(const graphics::Image& out) {
    Box ring;
    for (int y = 0; y < out.pixelHeight(); ++y)
        for (int x = 0; x < int(0.88f * float(out.pixelWidth())); ++x) {
            const auto p = pixelAt(out, x, y);
            if (p.r > 240 && p.g < 15 && p.b < 15) ring.add(x, y);
        }
    return ring;
}

TEST_F(CameraFaceLensRenderTest, TheFaceDebugRingIsRoundOnBothCamerasAndSitsOnTheFace) {
    for (const auto position : bothCameras()) {
        SCOPED_TRACE(position == media::CameraPosition::Back ? "back camera" : "front camera");
        // Before any face: the default ring about the centre, as round as the frame is wide.
        auto lens = LSNormalLens::create();
        const auto plain = renderOnCamera(*lens, position);
        ASSERT_TRUE(plain);
        const Box fallback = ringIn(*plain);
        ASSERT_FALSE(fallback.empty());
        EXPECT_NEAR(fallback.width() / fallback.height(), 1.0, 0.05);

        // The faces the screen finds in the still, handed over as it hands them.
        auto faced = LSNormalLens::create();
        const auto out = renderOnCamera(*faced, position, [&] { faced->facesDetected(faces_, 1); });
        ASSERT_TRUE(out);
        const Box ring = ringIn(*out);
        ASSERT_FALSE(ring.empty());
        EXPECT_NEAR(ring.width() / ring.height(), 1.0, 0.05);
        EXPECT_NEAR(ring.centre().x, faceCentre().x, 3);
        EXPECT_NEAR(ring.centre().y, faceCentre().y, 3);
        // Round the face, a little wider than the detector's box.
        EXPECT_GT(ring.width(), faces_.front().bounds.size.width);
        EXPECT_LT(ring.width(), 1.6f * faces_.front().bounds.size.width);
    }
}

// The hole of a picture lens: where its picture with the hole is transparent, in its pixels.
Box holeOf(const graphics::Image& picture) {
    const auto rgba = picture.convertedTo(graphics::PixelFormat::RGBA);
    Box hole;
    for (int y = 0; y < rgba->pixelHeight(); ++y)
        for (int x = 0; x < rgba->pixelWidth(); ++x)
            if (pixelAt(*rgba, x, y).a < 128) hole.add(x, y);
    return hole;
}

TEST_F(CameraFaceLensRenderTest, EachPictureLensShowsTheFaceInItsHoleOnBothCameras) {
    struct Picture {
        const char* name;
        std::function<std::shared_ptr<LSPictureLens>()> make;
        const char* holePattern;
    };
    // Wibbet's hole holds a face too small for the detector, and Quil prints it in four greys; their
    // renders are looked at instead.
    const Picture pictures[] = {{"sorrelina", [] { return LSSorrelinaLens::create(); }, "sorrelina_%@.png"},
                                {"aurelt", [] { return LSAureltLens::create(); }, "aurelt_%@.png"}};
    const auto detector = media::FaceDetector::create();
    for (const auto& picture : pictures) {
        for (const auto position : bothCameras()) {
            const bool back = position == media::CameraPosition::Back;
            SCOPED_TRACE(std::string(picture.name) + (back ? " back camera" : " front camera"));
            auto lens = picture.make();
            const auto out = renderOnCamera(*lens, position);
            ASSERT_TRUE(out);
            const auto withHole = lens->pictureNamed(picture.holePattern);
            ASSERT_TRUE(withHole);
            const Box hole = holeOf(*withHole);
            ASSERT_FALSE(hole.empty());
            foundation::ErrorPtr error;
            const auto found = detector->featuresInImage(*out, &error);
            ASSERT_EQ(found.size(), 1u);
            const auto& b = found.front().bounds;
            const graphics::Point centre{b.origin.x + b.size.width / 2,
                                         float(out->pixelHeight()) - (b.origin.y + b.size.height / 2)};
            EXPECT_GT(centre.x, float(hole.minX));
            EXPECT_LT(centre.x, float(hole.maxX));
            EXPECT_GT(centre.y, float(hole.minY));
            EXPECT_LT(centre.y, float(hole.maxY));
        }
    }
}

}  // namespace
