/*
 * Checks GPUPowerfulImageView both as the end of a filter chain and as a touch source. Only an
 * ended touch reaches the delegate, which the view holds weakly. The view renders at its frame
 * size times the content scale, and its display framebuffer can be dropped and rebuilt. Painting
 * on the main loop takes the last frame without the GL queue, and a burst of frames folds into one
 * display request. Tests that move to a manual clock rely on TearDown to restore the system clock,
 * even after a failed assertion.
 */
#include <gtest/gtest.h>

#include "CameraTestSupport.h"
#include "QueueHolder.h"
#include "imaging/GPUPowerfulImageView.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/testing/TestSupport.h"
#include "platform/ui/core/Touch.h"
#include "platform/ui/core/Window.h"
#include "platform/ui/host/Renderer.h"

namespace camera_test {
namespace {

// Keeps every view that reported a touch, in order, so both the count and the sender can be
// checked.
class Recorder : public GPUPowerfulImageViewDelegate {
public:
    void imageViewTouched(const std::shared_ptr<GPUPowerfulImageView>& view) override {
        touched.push_back(view);
    }
    std::vector<std::shared_ptr<GPUPowerfulImageView>> touched;
};

class GPUPowerfulImageViewTest : public CameraTest {
protected:
    // Runs after every test, passed or failed, so a manual clock never carries into later tests.
    void TearDown() override { foundation::testing::useSystemClock(); }
};

TEST_F(GPUPowerfulImageViewTest, EndedTouchReportsToTheDelegateAndCancelledOneDoesNot) {
    auto view = GPUPowerfulImageView::create({{0, 0}, {40, 30}});
    const ui::Event event({}, 0);
    // Without a delegate nothing happens (and nothing breaks).
    view->touchesEnded({}, event);

    auto delegate = std::make_shared<Recorder>();
    view->setDelegate(delegate);
    // Began, moved and ended add one report. The began-then-cancelled pair adds none, so exactly
    // one entry is expected.
    view->touchesBegan({}, event);
    view->touchesMoved({}, event);
    view->touchesEnded({}, event);
    view->touchesBegan({}, event);
    view->touchesCancelled({}, event);
    ASSERT_EQ(delegate->touched.size(), 1u);
    EXPECT_EQ(delegate->touched[0], view);

    // The delegate is not kept alive by the view.
    std::weak_ptr<Recorder> weak = delegate;
    delegate.reset();
    EXPECT_TRUE(weak.expired());
    // The delegate is gone, and this ended touch must be taken without any report.
    view->touchesEnded({}, event);
}

TEST_F(GPUPowerfulImageViewTest, ShowsTheChainAtItsPixelSizeAndFreesItsFramebufferOnDemand) {
    auto view = GPUPowerfulImageView::create({{0, 0}, {20, 10}});
    view->setContentScaleFactor(2);
    // Scale 2 on a 20 x 10 frame gives a 40 x 20 pixel backing.
    view->setFrame({{0, 0}, {20, 10}});
    auto lens = SolidLookupLens::create(0, 255, 0);
    auto picture = gpu::PictureSource::create(graphics::Image::create(8, 4, graphics::PixelFormat::RGBA));
    picture->addTarget(lens->sourceTarget(), 0);
    lens->destinationTarget()->addTarget(view, 0);
    picture->synchronizedProcessImage();

    auto shown = view->visibleImage();
    ASSERT_TRUE(shown);
    EXPECT_EQ(shown->pixelWidth(), 40);
    EXPECT_EQ(shown->pixelHeight(), 20);
    // Row 10, column 20 is the middle of the 40 x 20 image; byte 1 is green, the lens's colour.
    EXPECT_EQ(shown->pixels()[(10 * 40 + 20) * 4 + 1], 255);

    // Once the display framebuffer is dropped, there is nothing to read back until createDFB
    // rebuilds it.
    view->destroyDFB();
    EXPECT_FALSE(view->hasDisplayFramebuffer());
    EXPECT_FALSE(view->visibleImage());
    view->createDFB();
    EXPECT_TRUE(view->hasDisplayFramebuffer());
}

using imaging::test::QueueHolder;

TEST_F(GPUPowerfulImageViewTest, MainLoopTurnsAndPaintsWhileAFilterJobHoldsTheGlQueue) {
    // The manual clock starts at 100, which lets the timer's firing time be checked exactly.
    auto clock = foundation::testing::useManualClock(100);
    auto window = ui::Window::create({{0, 0}, {40, 30}});
    auto view = GPUPowerfulImageView::create({{0, 0}, {40, 30}});
    window->addSubview(view);
    auto lens = SolidLookupLens::create(0, 255, 0);
    auto picture = gpu::PictureSource::create(graphics::Image::create(8, 6, graphics::PixelFormat::BGRX));
    picture->addTarget(lens->sourceTarget(), 0);
    lens->destinationTarget()->addTarget(view, 0);
    auto renderer = ui::Renderer::create();
    // This first paint comes before any frame has passed through the lens, so it counts no live
    // frame.
    renderer->render(*window, 1);
    EXPECT_EQ(renderer->liveFramesShown(), 0u);

    bool timerFired = false;
    foundation::TimeInterval firedAt = 0;
    // A one-shot timer due at 100.5. It can fire only if the main loop keeps turning while the
    // queue is held.
    auto timer = foundation::Timer::scheduledTimer(0.5, false, [&](foundation::Timer&) {
        timerFired = true;
        firedAt = clock->now();
    });
    {
        // The job draws one last frame through the lens, then keeps the queue. Painting must take
        // that frame without the queue: were it to wait, the job would never be let go in time.
        QueueHolder job([&] { picture->synchronizedProcessImage(); });
        // The job's single frame is pending for the renderer.
        EXPECT_TRUE(renderer->hasNewLiveFrames());
        for (int i = 0; i < 5; ++i) {
            // Five paints with 0.2 between them take the clock from 100 to 101. The timer falls
            // inside the third step and reports 100.5, not the 100.6 that step ends on.
            auto shown = renderer->render(*window, 2);
            ASSERT_TRUE(shown);
            // Reads the pixel at row 30, column 40 of the painted image.
            const uint8_t* middle = shown->pixels() + size_t(30) * shown->bytesPerRow() + 40 * 4;
            EXPECT_GT(int(middle[1]), 250) << "paint " << i << " shows the lens's green";
            EXPECT_FALSE(renderer->hasNewLiveFrames());
            foundation::testing::advanceClock(0.2);
        }
        EXPECT_TRUE(timerFired);
        EXPECT_DOUBLE_EQ(firedAt, 100.5);
        // One frame, painted five times, is counted once.
        EXPECT_EQ(renderer->liveFramesShown(), 1u);
        // release returns false if the main thread waited on the GL queue while the job held it.
        EXPECT_TRUE(job.release()) << "the main thread waited for the GL queue";
    }
}

TEST_F(GPUPowerfulImageViewTest, FramesFasterThanPaintsAskForOneRepaint) {
    foundation::testing::useManualClock(100);
    auto view = GPUPowerfulImageView::create({{0, 0}, {20, 10}});
    auto picture = gpu::PictureSource::create(graphics::Image::create(8, 4, graphics::PixelFormat::RGBA));
    picture->addTarget(view, 0);
    const int requests = view->layer()->displayRequestCount();
    const auto serial = view->frameSerial();
    // Eight frames each advance the frame serial by one.
    for (int i = 0; i < 8; ++i) picture->synchronizedProcessImage();
    EXPECT_EQ(view->frameSerial(), serial + 8);
    foundation::testing::pumpMainQueue();
    // Only one display request follows, however many frames came in before the main queue was
    // pumped.
    EXPECT_EQ(view->layer()->displayRequestCount(), requests + 1);
}

}  // namespace
}  // namespace camera_test
