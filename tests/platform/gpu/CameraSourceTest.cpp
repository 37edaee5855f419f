/*
 * Tests the GPU camera source by feeding it hand-built CameraFrame images through captureOutput
 * and checking what its targets receive. Frames are delivered on the GL queue, so each test drains
 * that queue with an empty runSync before checking. Targets are passthrough ShaderFilters, whose
 * output image is read back, and RecordingTargets, which record the frames, size, rotation and
 * texture the source gave them. The cases cover row padding, non-square pixels on both texture
 * upload paths, which targets get frames, the single frame slot and pausing. The last case starts
 * capture and counts frames drawn into a view.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <string>

#include "GpuTestSupport.h"
#include "platform/gpu/CameraSource.h"
#include "platform/gpu/FilterView.h"
#include "platform/gpu/Program.h"
#include "platform/gpu/ShaderFilter.h"
#include "platform/media/CameraDescriptor.h"

namespace gpu::test {
namespace {

// A 3 x 2 BGRX frame whose rows carry 8 bytes of padding filled with a colour that must never show.
media::CameraFrame paddedFrame(double timestamp = 1.0) {
    const int w = 3, h = 2;
    // 3 × 4 + 8 = 20 bytes per row: 12 of pixels and 8 of padding.
    const size_t stride = w * 4 + 8;
    // An array deleter, and shared ownership so the wrapped image shares the buffer.
    std::shared_ptr<uint8_t> bytes(new uint8_t[stride * h], std::default_delete<uint8_t[]>());
    // 0xEE stays only in the padding; every pixel byte is overwritten below.
    std::memset(bytes.get(), 0xEE, stride * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = bytes.get() + y * stride + x * 4;
            // For example x = 2, y = 1 gives B 20, G 150, R 160.
            p[0] = uint8_t(10 * x), p[1] = uint8_t(100 + 50 * y), p[2] = uint8_t(40 + 60 * x),
            p[3] = 0;  // B G R X
        }
    return {graphics::Image::wrap(w, h, graphics::PixelFormat::BGRX, stride, bytes), timestamp};
}

Rgba expectedPadded(int x, int y) {
    // Same values reordered to RGB, with alpha 255 because the X byte is ignored: x = 2, y = 1
    // gives 160, 150, 20, 255.
    return {40 + 60 * x, 100 + 50 * y, 10 * x, 255};
}

class CameraSourceTest : public GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        // Picks the "test" camera option before the source is created.
        media::CameraSelection::setOption("test");
        camera_ = CameraSource::create();
    }
    // Every delivery runs on the GL queue; an empty job behind them waits for all of them.
    void drain() {
        GlQueue::shared().runSync([] {});
    }

    std::shared_ptr<CameraSource> camera_;
};

TEST_F(CameraSourceTest, PaddedRowsArriveAsExactlyTheFrameWidthOnBothUploadPaths) {
    for (const bool fast : {true, false}) {
        SCOPED_TRACE(fast ? "fast upload" : "copying upload");
        // Switches between the two upload paths before each run.
        GlQueue::shared().setSupportsFastTextureUpload(fast);
        auto filter = ShaderFilter::create(kPassthroughFragmentShader);
        camera_->addTarget(filter, 0);
        camera_->captureOutput(camera_->getVideoOutput(), paddedFrame());
        drain();
        auto image = filter->newImageFromCurrentlyProcessedOutput();
        ASSERT_TRUE(image);
        // A tolerance of 1 on an exact 3 × 2 image: any padding read as pixels would change the
        // values or the size.
        expectImageNear(*image, 3, 2, expectedPadded, 1);
        // Removed so that the next iteration's new filter is the only target.
        camera_->removeTarget(filter);
    }
}

// Pixels that are not square show at their true shape: an 8 x 2 frame, red on the left and green
// on the right, is squeezed or stretched sideways by its pixel aspect ratio, the height kept.
TEST_F(CameraSourceTest, NonSquarePixelsAreDrawnSquareOnBothUploadPaths) {
    // Red on the left half of a width w, green on the right.
    const auto halves = [](int x, int, int w) {
        return x < w / 2 ? Rgba{255, 0, 0, 255} : Rgba{0, 255, 0, 255};
    };
    auto stored = graphics::Image::create(8, 2, graphics::PixelFormat::BGRX);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 8; ++x) {
            const Rgba c = halves(x, y, 8);
            // Rows are addressed by bytesPerRow, which need not equal 8 × 4.
            uint8_t* p = stored->mutablePixels() + y * stored->bytesPerRow() + x * 4;
            p[0] = uint8_t(c.b), p[1] = uint8_t(c.g), p[2] = uint8_t(c.r), p[3] = 0;
        }
    struct Case {
        double pixelAspectRatio;
        int shownWidth;
    };
    for (const bool fast : {true, false})
        for (const Case c : {Case{1, 8}, Case{0.75, 6}, Case{1.5, 12}}) {
            SCOPED_TRACE(std::string(fast ? "fast upload, " : "copying upload, ") +
                         std::to_string(c.pixelAspectRatio));
            GlQueue::shared().setSupportsFastTextureUpload(fast);
            auto filter = ShaderFilter::create(kPassthroughFragmentShader);
            auto recorder = RecordingTarget::create();
            camera_->addTarget(filter, 0);
            camera_->addTarget(recorder, 0);
            // The third field is the frame's pixel aspect ratio.
            camera_->captureOutput(camera_->getVideoOutput(), {stored, 1.0, c.pixelAspectRatio});
            drain();
            EXPECT_EQ(recorder->size, (graphics::Size{float(c.shownWidth), 2}));
            // The source reports the shown size too, not the stored 8 × 2.
            EXPECT_EQ(camera_->outputFrameSize(), (graphics::Size{float(c.shownWidth), 2}));
            auto image = filter->newImageFromCurrentlyProcessedOutput();
            ASSERT_TRUE(image);
            ASSERT_EQ(image->pixelWidth(), c.shownWidth);
            // Away from the middle, where scaling blends the halves.
            for (const int x : {0, c.shownWidth / 2 - 2, c.shownWidth / 2 + 1, c.shownWidth - 1})
                for (int y = 0; y < 2; ++y) {
                    const Rgba got = pixelAt(*image, x, y), want = halves(x, y, c.shownWidth);
                    // Blue is never part of either half, so it must stay at 1 or below.
                    EXPECT_TRUE(std::abs(got.r - want.r) <= 1 && std::abs(got.g - want.g) <= 1 && got.b <= 1)
                        << "at " << x << "," << y << ": " << got.r << "," << got.g << "," << got.b;
                }
            camera_->removeTarget(filter);
            camera_->removeTarget(recorder);
        }
}

TEST_F(CameraSourceTest, TargetsLearnSizeRotationAndTextureButOnlyRenderersGetTheFrame) {
    auto renderer = RecordingTarget::create();
    auto listener = RecordingTarget::create(/*listener=*/true);
    // A target that reports itself disabled.
    struct Disabled : RecordingTarget {
        bool enabled() const override { return false; }
    };
    auto disabled = std::make_shared<Disabled>();
    // As the checks below show, orientation 2 arrives as Rotate180 and orientation 1 as None.
    camera_->setOutputImageOrientation(2);
    // Added without an index, and it receives no frames below.
    camera_->addTarget(listener);
    camera_->addTarget(renderer, 0);
    camera_->addTarget(disabled, 0);
    camera_->captureOutput(camera_->getVideoOutput(), paddedFrame(2.5));
    drain();

    // Only the enabled renderer gets the frame, with the timestamp 2.5 it was sent with.
    ASSERT_EQ(renderer->frames.size(), 1u);
    EXPECT_DOUBLE_EQ(renderer->frames[0].seconds, 2.5);
    EXPECT_EQ(renderer->size, (graphics::Size{3, 2}));
    EXPECT_EQ(renderer->rotation, Rotation::Rotate180);
    EXPECT_TRUE(renderer->texture);

    // The listener learns size, rotation and texture but gets no frame.
    EXPECT_TRUE(listener->frames.empty());
    EXPECT_EQ(listener->size, (graphics::Size{3, 2}));
    EXPECT_EQ(listener->rotation, Rotation::Rotate180);
    EXPECT_TRUE(listener->texture);

    // The disabled target is told nothing at all.
    EXPECT_TRUE(disabled->frames.empty());
    EXPECT_TRUE(disabled->size.isEmpty());
    EXPECT_FALSE(disabled->texture);

    // A new orientation reaches the targets at once, without waiting for a frame.
    camera_->setOutputImageOrientation(1);
    drain();
    EXPECT_EQ(renderer->rotation, Rotation::None);
}

TEST_F(CameraSourceTest, FrameArrivingWhileTheSlotIsTakenIsDroppedNotDeliveredLater) {
    auto target = RecordingTarget::create();
    camera_->addTarget(target, 0);
    // Taking the slot stands in for a frame still being rendered, so the next frame is dropped.
    ASSERT_TRUE(camera_->frameRenderingSemaphore().tryWait());  // a frame "in flight"
    camera_->captureOutput(camera_->getVideoOutput(), paddedFrame(1));
    drain();
    EXPECT_TRUE(target->frames.empty());
    // Giving the slot back must not replay the dropped frame.
    camera_->frameRenderingSemaphore().signal();
    drain();
    EXPECT_TRUE(target->frames.empty());

    // With the slot free, a new frame goes through.
    camera_->captureOutput(camera_->getVideoOutput(), paddedFrame(2));
    drain();
    ASSERT_EQ(target->frames.size(), 1u);
    EXPECT_DOUBLE_EQ(target->frames[0].seconds, 2);
}

TEST_F(CameraSourceTest, PausedCameraDropsEveryFrameAndGivesTheSlotBack) {
    auto target = RecordingTarget::create();
    camera_->addTarget(target, 0);
    // All three frames below are dropped while paused.
    camera_->pauseCameraCapture();
    for (int i = 0; i < 3; ++i) camera_->captureOutput(camera_->getVideoOutput(), paddedFrame(i));
    drain();
    EXPECT_TRUE(target->frames.empty());
    // tryWait succeeds, so the dropped frames gave the slot back; signal returns it.
    EXPECT_TRUE(camera_->frameRenderingSemaphore().tryWait());
    camera_->frameRenderingSemaphore().signal();

    camera_->resumeCameraCapture();
    camera_->captureOutput(camera_->getVideoOutput(), paddedFrame(9));
    drain();
    EXPECT_EQ(target->frames.size(), 1u);
}

// Counts the frames a real camera gets through to a view.
struct FrameCounter {
    std::mutex mutex;
    std::condition_variable cv;
    int frames = 0;
    // True once count frames were drawn; false after 20 s.
    bool waitFor(int count) {
        std::unique_lock lock(mutex);
        return cv.wait_for(lock, std::chrono::seconds(20), [&] { return frames >= count; });
    }
    void add() {
        std::lock_guard lock(mutex);
        ++frames;
        cv.notify_all();
    }
};

TEST_F(CameraSourceTest, TestPatternFramesReachAViewOnBothDevices) {
    auto filter = ShaderFilter::create(kPassthroughFragmentShader);
    // A 4:3 view, matching the 1280 × 960 frames checked below.
    auto view = FilterView::create({64, 48});
    FrameCounter counter;
    view->setFrameDrawnHandler([&] { counter.add(); });
    camera_->addTarget(filter, 0);
    filter->addTarget(view, 0);

    EXPECT_EQ(camera_->cameraPosition(), media::CameraPosition::Back);
    ASSERT_FALSE(camera_->startCameraCapture());
    // Waits for two drawn frames from the back device.
    ASSERT_TRUE(counter.waitFor(2));
    EXPECT_EQ(camera_->outputFrameSize(), (graphics::Size{1280, 960}));

    // Switches to the front device while running; frames must keep arriving.
    camera_->rotateCamera();
    EXPECT_EQ(camera_->cameraPosition(), media::CameraPosition::Front);
    EXPECT_TRUE(camera_->isRunning());
    const int before = counter.frames;
    ASSERT_TRUE(counter.waitFor(before + 2));
    camera_->stopCameraCapture();
    EXPECT_FALSE(camera_->isRunning());
    // Cleared so that no later draw calls into the local counter.
    view->setFrameDrawnHandler(nullptr);

    auto shown = view->snapshot();
    ASSERT_TRUE(shown);
    // 4:3 frames fill a 4:3 view; the front pattern is not black in its middle.
    const Rgba middle = pixelAt(*shown, 32, 24);
    EXPECT_GT(middle.r + middle.g + middle.b, 0);
}

}  // namespace
}  // namespace gpu::test
