/*
 * Tests of the still camera: full-resolution stills taken through a lens, failed captures that
 * answer an error and give back the frame-rendering slot, live frames held off while a still holds
 * that slot, and captures pushed through the live filter chain. WatchedCamera counts every frame
 * the device hands it and can stop live frames before the slot. LastFrameKeeper keeps the last
 * delivered picture so a chain's output can be compared with it pixel for pixel. await and capture
 * turn a callback capture into a blocking call through a promise, and slotIsFree probes the slot
 * without keeping it. LiveChainCaptureTest's tests must call start before capturing.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <future>

#include "CameraTestSupport.h"
#include "imaging/GPUPowerfulImageStillCamera.h"
#include "imaging/LSLookupLens.h"
#include "platform/gpu/ShaderFilter.h"
#include "platform/graphics/JpegCodec.h"
#include "platform/graphics/PngCodec.h"
#include "tests/platform/gpu/GpuTestSupport.h"

namespace camera_test {
namespace {

// What an image capture answers; the failure tests expect a null image and a set error together.
struct Capture {
    graphics::ImagePtr image;
    foundation::ErrorPtr error;
};

// What a PNG or JPEG capture answers; on failure the tests expect no bytes and a set error.
struct DataCapture {
    std::vector<uint8_t> bytes;
    foundation::ErrorPtr error;
};

// The still camera with its frame routing watched: counts every frame the device hands it, and
// can turn live frames away before they reach the slot, so that only a still pushed through the
// live chain renders.
class WatchedCamera : public GPUPowerfulImageStillCamera {
public:
    static std::shared_ptr<WatchedCamera> create(
        media::CameraPosition position = media::CameraPosition::Back) {
        std::shared_ptr<WatchedCamera> camera(new WatchedCamera());
        camera->initWithPhotoOutput(gpu::CaptureSessionPreset::Photo, position);
        return camera;
    }
    // Every frame is counted before the routing decision, so arrivals keeps rising while live
    // frames are turned away; the Watching lens below relies on that to see frames arrive without
    // any of them rendering.
    void captureOutput(const std::shared_ptr<const gpu::CaptureOutput>& output,
                       const media::CameraFrame& frame) override {
        arrivals.willOutputSampleBuffer(frame);
        if (!liveFramesTurnedAway.load()) GPUPowerfulImageStillCamera::captureOutput(output, frame);
    }

    FrameCounter arrivals;
    // Atomic because the test sets it while frames may be arriving through captureOutput.
    std::atomic<bool> liveFramesTurnedAway{false};

protected:
    WatchedCamera() = default;
};

// Keeps the pixels of the last frame the camera delivered.
class LastFrameKeeper : public FrameCounter {
public:
    // The picture is stored before the base class counts and notifies, so a waiter woken by the
    // new count always finds that frame in last(); this mutex is separate because FrameCounter's
    // is private.
    void willOutputSampleBuffer(const media::CameraFrame& frame) override {
        {
            std::lock_guard lock(mutex_);
            // A frame without an image leaves last() null rather than keeping the previous
            // picture.
            last_ = frame.image ? frame.image->convertedTo(graphics::PixelFormat::RGBA) : nullptr;
        }
        FrameCounter::willOutputSampleBuffer(frame);
    }
    graphics::ImagePtr last() {
        std::lock_guard lock(mutex_);
        return last_;
    }

private:
    std::mutex mutex_;
    graphics::ImagePtr last_;
};

// Runs one capture operation and waits for its answer.
template <class Result, class Operation>
Result await(Operation operation) {
    // The promise is shared with the callback's copy, so it lives until the answer is set even if
    // the operation calls back after returning; future.get() blocks the test until then.
    auto promise = std::make_shared<std::promise<Result>>();
    auto future = promise->get_future();
    // The generic lambda takes whatever value type the operation passes (an image for Capture, a
    // byte vector for DataCapture) and builds Result from {value, error}.
    operation([promise](auto value, foundation::ErrorPtr error) {
        promise->set_value({std::move(value), error});
    });
    return future.get();
}

// Decoding straight to RGBA lets pixelAt compare the decoded file with RGBA frames directly.
graphics::ImagePtr decode(const std::vector<uint8_t>& bytes, bool jpeg) {
    graphics::DecodeOptions rgba;
    rgba.format = graphics::PixelFormat::RGBA;
    return jpeg ? graphics::JpegCodec::decode(bytes, rgba) : graphics::PngCodec::decode(bytes, rgba);
}

// Samples a corner, the centre and the opposite corner of a 1280 × 960 picture, checking colour
// channels only, within the tolerance.
void expectSolid(const graphics::Image& image, gpu::test::Rgba colour, int tolerance) {
    for (const auto& [x, y] : {std::pair{0, 0}, {640, 480}, {1279, 959}}) {
        const auto p = gpu::test::pixelAt(image, x, y);
        EXPECT_NEAR(p.r, colour.r, tolerance) << x << "," << y;
        EXPECT_NEAR(p.g, colour.g, tolerance) << x << "," << y;
        EXPECT_NEAR(p.b, colour.b, tolerance) << x << "," << y;
    }
}

// tryWait takes the slot only if it is free; signal hands it straight back, so the probe leaves
// the semaphore's count as it found it.
bool slotIsFree(gpu::CameraSource& camera) {
    if (!camera.frameRenderingSemaphore().tryWait()) return false;
    camera.frameRenderingSemaphore().signal();
    return true;
}

// Like await, but capturePhotoStartWithLens also takes the lens and orientation, and the
// callback's value is an ImagePtr.
Capture capture(GPUPowerfulImageStillCamera& camera, const std::shared_ptr<LSLens>& lens,
                graphics::ImageOrientation orientation) {
    auto promise = std::make_shared<std::promise<Capture>>();
    auto future = promise->get_future();
    camera.capturePhotoStartWithLens(lens, orientation,
                                     [promise](graphics::ImagePtr image, foundation::ErrorPtr error) {
                                         promise->set_value({image, error});
                                     });
    return future.get();
}

class GPUPowerfulImageStillCameraTest : public CameraTest {};

TEST_F(GPUPowerfulImageStillCameraTest, FullResolutionStillGoesThroughTheLensWithTheAskedOrientation) {
    auto camera = GPUPowerfulImageStillCamera::create();
    auto lens = SolidLookupLens::create(255, 0, 0);
    // startCameraCapture answers nothing when capture starts, so ASSERT_FALSE checks that it
    // started.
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
    // The lens's lookup maps every colour to pure red, so each sample must be near 255 in red and
    // near 0 in green and blue.
    for (const auto& [x, y] : {std::pair{0, 0}, {640, 480}, {1279, 959}}) {
        const uint8_t* p = rgba->pixels() + size_t(y) * rgba->bytesPerRow() + size_t(x) * 4;
        EXPECT_GE(p[0], 253);
        EXPECT_LE(p[1] + p[2], 4);
    }
    // The slot was given back.
    EXPECT_TRUE(camera->frameRenderingSemaphore().tryWait());
    // Returns the slot the check took, so the camera is left with it free.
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

    // The live-chain captures answer the same way, and give the slot back too.
    auto filter = gpu::ShaderFilter::create(gpu::kPassthroughFragmentShader);
    // The camera was never started, so these captures have no frame to push and must fail.
    auto image = await<Capture>([&](auto done) { camera->captureImageThroughFilter(filter, done); });
    EXPECT_FALSE(image.image);
    EXPECT_TRUE(image.error);
    auto png = await<DataCapture>([&](auto done) { camera->capturePngThroughFilter(filter, done); });
    EXPECT_TRUE(png.bytes.empty());
    EXPECT_TRUE(png.error);
    // After three failures in a row the slot must still be free, or the next capture would wait on
    // it.
    EXPECT_TRUE(slotIsFree(*camera));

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
    auto camera = WatchedCamera::create();
    // Waiting for one delivered frame makes sure the stream is live before the still is taken.
    auto rendered = std::make_shared<FrameCounter>();
    camera->setDelegate(rendered);
    ASSERT_FALSE(camera->startCameraCapture());
    ASSERT_TRUE(rendered->waitFor(1));

    // Capture stops when the still arrives; this lens starts it again before it filters, so live
    // frames keep reaching the routing all the while the still holds the slot.
    struct Watching : SolidLookupLens {
        std::shared_ptr<WatchedCamera> camera;
        std::shared_ptr<FrameCounter> rendered;
        bool framesArrived = false;
        int renderedAtStart = -1, renderedAtEnd = -1;
        // Notes the delivered count, restarts capture (a failure to restart answers no image),
        // waits until three more frames have arrived at the routing, filters the still, then
        // drains GL before reading the count again and stops capture.
        graphics::ImagePtr newCGImageByFilteringCGImage(const graphics::ImagePtr& image,
                                                        graphics::ImageOrientation o) override {
            renderedAtStart = rendered->frames();
            if (camera->startCameraCapture()) return nullptr;
            framesArrived = camera->arrivals.waitFor(camera->arrivals.frames() + 3);
            auto out = LSLens::newCGImageByFilteringCGImage(image, o);
            // Drained first, so a live frame whose rendering was queued during filtering is
            // counted in renderedAtEnd instead of slipping past the check.
            drainGl();
            renderedAtEnd = rendered->frames();
            camera->stopCameraCapture();
            return out;
        }
    };
    auto lens = std::shared_ptr<Watching>(new Watching());
    lens->camera = camera;
    lens->rendered = rendered;
    auto result = capture(*camera, lens, graphics::ImageOrientation::Up);
    ASSERT_TRUE(result.image);
    ASSERT_TRUE(lens->framesArrived);
    EXPECT_EQ(lens->renderedAtEnd, lens->renderedAtStart)
        << "a live frame rendered while the still held the slot";
    drainGl();
    EXPECT_EQ(rendered->frames(), lens->renderedAtEnd) << "frames that came meanwhile were delivered later";
}

// The live-chain captures: the still goes where a live frame would, and the chain's output comes
// back. Live frames are turned away after the first, so whatever renders is the still.
class LiveChainCaptureTest : public GPUPowerfulImageStillCameraTest {
protected:
    // Order matters: the delegate and both targets are attached before starting, the first frame
    // is awaited so the chain is known to run, and only then are live frames turned away; draining
    // GL finishes that first frame's work before any capture.
    void start(media::CameraPosition position) {
        camera_ = WatchedCamera::create(position);
        camera_->setDelegate(frames_);
        filter_ = gpu::ShaderFilter::create(gpu::kPassthroughFragmentShader);
        camera_->addTarget(filter_, 0);
        lens_ = SolidLookupLens::create(0, 0, 255);
        camera_->addTarget(lens_->sourceTarget(), 0);
        ASSERT_FALSE(camera_->startCameraCapture());
        ASSERT_TRUE(frames_->waitFor(1));
        camera_->liveFramesTurnedAway = true;
        drainGl();
    }
    // Puts back fast texture upload on the shared queue, which the front-camera test switches, and
    // stops the camera, since these captures leave it running.
    void TearDown() override {
        gpu::GlQueue::shared().setSupportsFastTextureUpload(true);
        if (camera_) camera_->stopCameraCapture();
        CameraTest::TearDown();
    }

    std::shared_ptr<WatchedCamera> camera_;
    // Created with the fixture so start can install it as the delegate straight away.
    std::shared_ptr<LastFrameKeeper> frames_ = std::make_shared<LastFrameKeeper>();
    std::shared_ptr<gpu::ShaderFilter> filter_;
    std::shared_ptr<SolidLookupLens> lens_;
};

TEST_F(LiveChainCaptureTest, EachOperationHandsBackTheStillThroughTheChain) {
    start(media::CameraPosition::Back);
    // Reads expected pixels from the kept still by reference, so that image must outlive each
    // check.
    const auto exactly = [](const graphics::Image& still) {
        return [&still](int x, int y) { return gpu::test::pixelAt(still, x, y); };
    };

    int delivered = frames_->frames();
    auto image = await<Capture>([&](auto done) { camera_->captureImageThroughFilter(filter_, done); });
    ASSERT_TRUE(image.image) << image.error->localizedDescription();
    EXPECT_FALSE(image.error);
    // Each live-chain capture pushes exactly one still through the camera's delivery, so the count
    // rises by one per operation.
    EXPECT_EQ(frames_->frames(), ++delivered) << "the still went through the camera's delivery";
    const auto still = frames_->last();
    ASSERT_EQ(still->pixelWidth(), 1280);
    // Tolerance 0: the passthrough filter must give back the delivered still unchanged.
    gpu::test::expectImageNear(*image.image, 1280, 960, exactly(*still), 0);

    auto png = await<DataCapture>([&](auto done) { camera_->capturePngThroughFilter(filter_, done); });
    EXPECT_FALSE(png.error);
    EXPECT_EQ(frames_->frames(), ++delivered);
    ASSERT_TRUE(decode(png.bytes, false));
    // PNG is lossless, so the decoded file must match the still exactly; the JPEG below is checked
    // only for its size.
    gpu::test::expectImageNear(*decode(png.bytes, false), 1280, 960, exactly(*frames_->last()), 0);

    auto jpeg = await<DataCapture>([&](auto done) { camera_->captureJpegThroughFilter(filter_, done); });
    EXPECT_FALSE(jpeg.error);
    EXPECT_EQ(frames_->frames(), ++delivered);
    auto decoded = decode(jpeg.bytes, true);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->pixelWidth(), 1280);
    EXPECT_EQ(decoded->pixelHeight(), 960);

    auto lensJpeg = await<DataCapture>([&](auto done) { camera_->captureJpegThroughLens(lens_, done); });
    EXPECT_FALSE(lensJpeg.error);
    EXPECT_EQ(frames_->frames(), ++delivered);
    ASSERT_TRUE(decode(lensJpeg.bytes, true));
    expectSolid(*decode(lensJpeg.bytes, true), {0, 0, 255}, 6);

    auto lensImage = await<Capture>(
        [&](auto done) { camera_->captureImageThroughLens(lens_, graphics::ImageOrientation::Right, done); });
    ASSERT_TRUE(lensImage.image);
    EXPECT_FALSE(lensImage.error);
    EXPECT_EQ(frames_->frames(), ++delivered);
    EXPECT_EQ(lensImage.image->orientation(), graphics::ImageOrientation::Right);
    EXPECT_EQ(lensImage.image->pixelWidth(), 1280);
    expectSolid(*lensImage.image, {0, 0, 255}, 1);

    // The raw still is never handed over, and nothing is taken.
    bool called = false;
    // captureSampleBuffer must neither answer nor push a frame; draining GL gives any queued
    // answer the chance to run before the check.
    camera_->captureSampleBuffer([&](graphics::ImagePtr, foundation::ErrorPtr) { called = true; });
    drainGl();
    EXPECT_FALSE(called);
    EXPECT_EQ(frames_->frames(), delivered);

    EXPECT_TRUE(slotIsFree(*camera_));
    EXPECT_TRUE(camera_->isRunning()) << "these captures leave the camera running";
}

TEST_F(LiveChainCaptureTest, FrontCameraWithFastUploadReadsBackItsLastPreviewFrame) {
    start(media::CameraPosition::Front);
    const auto preview = frames_->last();
    struct Case {
        bool fastUpload;
        bool stillPushed;
    };
    // With fast upload no still is pushed and the answer is the preview frame kept in start; with
    // copying upload one still is pushed, and only that count is checked.
    for (const Case c : {Case{true, false}, Case{false, true}}) {
        SCOPED_TRACE(c.fastUpload ? "fast upload" : "copying upload");
        gpu::GlQueue::shared().setSupportsFastTextureUpload(c.fastUpload);
        const int before = frames_->frames();
        auto image = await<Capture>([&](auto done) { camera_->captureImageThroughFilter(filter_, done); });
        ASSERT_TRUE(image.image);
        EXPECT_EQ(frames_->frames(), before + (c.stillPushed ? 1 : 0));
        if (!c.stillPushed) {
            gpu::test::expectImageNear(
                *image.image, 1280, 960, [&](int x, int y) { return gpu::test::pixelAt(*preview, x, y); }, 0);
        }
    }
}

}  // namespace
}  // namespace camera_test
