#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "CameraScreenTestSupport.h"
#include "app/MotionOrientation.h"
#include "app/Setting.h"
#include "camera/CameraViewController.h"
#include "platform/foundation/OperationQueue.h"
#include "platform/gpu/GlQueue.h"
#include "platform/media/MotionSensor.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/SegmentedControl.h"
#include "platform/ui/core/Window.h"
#include "platform/ui/host/Renderer.h"
#include "platform/ui/testing/TestDriver.h"

// The camera screen laid out in the window: at any size the window takes, with the options panel and
// table open, with a library photo, and turned any way the device is held.
namespace {

using camera_screen_testing::CameraViewControllerTest;
using graphics::Rect;

// The window takes any size. Checked at each size: the bars keep their height across the width, the
// take button stays in the middle of its bar, each icon on its button, the top bar's buttons spread as
// on the phone, and the preview fills the space between the bars.
TEST_F(CameraViewControllerTest, FollowsTheWindowToAnySizeAndBack) {
    const auto frameOf = [&](const char* name) { return named(name)->frameInWindow(); };
    const auto centreOf = [&](const char* name) {
        const auto f = frameOf(name);
        return graphics::Point{f.midX(), f.midY()};
    };
    const auto check = [&](float width, float height) {
        SCOPED_TRACE(std::to_string(int(width)) + "x" + std::to_string(int(height)));
        const auto bar = frameOf("captureBar");
        EXPECT_EQ(bar, Rect::make(0, height - 96, width, 96));
        EXPECT_EQ(centreOf("takeButton"), (graphics::Point{bar.midX(), bar.midY()}));
        EXPECT_EQ(frameOf("topToolbar"), Rect::make(0, 0, width, 44));
        EXPECT_EQ(frameOf("displayView"), Rect::make(0, 44, width, height - 44 - 96));
        EXPECT_EQ(centreOf("loadPhotoButtonImageView"), centreOf("loadPhotoButton"));
        EXPECT_EQ(centreOf("captureOptionButtonImageView"), centreOf("captureOptionButton"));
        EXPECT_EQ(centreOf("takeButtonImageView").x, centreOf("takeButton").x);
        EXPECT_NEAR(frameOf("infoButton").minX(), width - frameOf("optionButton").maxX(), 0.01);
        EXPECT_NEAR(frameOf("showAlbumButton").minX(), width - frameOf("showLensesButton").maxX(), 0.01);
    };
    const auto resize = [&](float width, float height) {
        window_->setFrame(Rect::make(0, 0, width, height));
        driver_->pump();
    };
    check(320, 568);
    resize(768, 1024);
    check(768, 1024);
    EXPECT_GT(frameOf("vignetteButton").minX(), 180) << "the top bar's buttons spread across the width";
    resize(320, 568);
    check(320, 568);

    // Covered by the album while the window changes, the screen comes back at the new size.
    ASSERT_TRUE(driver_->tap("showAlbumButton"));
    driver_->advance(1);
    ASSERT_TRUE(screen_->presentedViewController());
    resize(1280, 800);
    screen_->dismissViewController(false);
    driver_->advance(1);
    check(1280, 800);

    // A library photo keeps its shape in its preview at any size.
    auto photo = graphics::Image::create(480, 320, graphics::PixelFormat::RGBA);
    std::fill_n(photo->mutablePixels(), 480 * 320 * 4, uint8_t{160});
    screen_->loadSavedPhotoWithImage(photo);
    driver_->advance(1);
    for (const auto& size : {graphics::Size{768, 1024}, graphics::Size{320, 568}}) {
        resize(size.width, size.height);
        const auto preview = frameOf("displayView");
        EXPECT_NEAR(preview.size.width / preview.size.height, 1.5f, 0.01f);
        EXPECT_GT(preview.size.width, size.width - 20);
    }
}

// The capture options panel stays on its button while the window changes size under it: open, it
// neither slides off a smaller window nor stays where a larger one had it.
TEST_F(CameraViewControllerTest, TheOpenCaptureOptionsPanelFollowsTheWindow) {
    ASSERT_TRUE(driver_->tap("captureOptionButton"));
    driver_->advance(1);
    const auto panel = named("captureOptionView");
    ASSERT_TRUE(panel);
    for (const auto& size : {graphics::Size{320, 480}, graphics::Size{768, 1024}, graphics::Size{1280, 800},
                             graphics::Size{320, 568}}) {
        SCOPED_TRACE(std::to_string(int(size.width)) + "x" + std::to_string(int(size.height)));
        window_->setFrame(Rect{{0, 0}, size});
        driver_->pump();
        const auto shown = panel->frameInWindow();
        const auto button = named("captureOptionButton")->frameInWindow();
        EXPECT_EQ(panel->alpha(), 1.0f);
        EXPECT_FLOAT_EQ(shown.maxY(), button.midY()) << "its bottom edge on the button's middle line";
        EXPECT_FLOAT_EQ(shown.midX(), size.width / 2);
        EXPECT_GE(shown.minX(), 0);
        EXPECT_LE(shown.maxX(), size.width);
        EXPECT_GE(shown.minY(), named("topToolbar")->frameInWindow().maxY());
    }
}

// A library photo shows between the top bar and its toolbar, as large as its shape allows there: at
// the smallest window, on the tall phone and on a tablet-sized window, whatever the photo's shape. The
// photo's toolbar is made taller than the top bar, so that the room between the bars is not centred on
// the window.
TEST_F(CameraViewControllerTest, ALibraryPhotoShowsBetweenTheBars) {
    const float margin = CameraViewController::kPictureMargin;
    const auto toolbar = named("loadPhotoToolBar");
    ASSERT_TRUE(toolbar);
    const auto low = toolbar->frame();
    toolbar->setFrame(Rect::make(low.minX(), low.maxY() - 100, low.size.width, 100));
    for (const auto& photoSize : {graphics::Size{480, 480}, graphics::Size{480, 640},
                                  graphics::Size{360, 640}, graphics::Size{640, 480}}) {
        auto photo =
            graphics::Image::create(int(photoSize.width), int(photoSize.height), graphics::PixelFormat::RGBA);
        std::fill_n(photo->mutablePixels(), size_t(photoSize.width * photoSize.height * 4), uint8_t{160});
        screen_->loadSavedPhotoWithImage(photo);
        driver_->advance(1);
        for (const auto& size :
             {graphics::Size{320, 480}, graphics::Size{320, 568}, graphics::Size{768, 1024}}) {
            SCOPED_TRACE(std::to_string(int(photoSize.width)) + "x" + std::to_string(int(photoSize.height)) +
                         " photo at " + std::to_string(int(size.width)) + "x" +
                         std::to_string(int(size.height)));
            window_->setFrame(Rect{{0, 0}, size});
            driver_->pump();
            const auto preview = named("displayView")->frameInWindow();
            const float top = named("topToolbar")->frameInWindow().maxY() + margin;
            const float bottom = named("loadPhotoToolBar")->frameInWindow().minY() - margin;
            ASSERT_EQ(named("loadPhotoToolBar")->frameInWindow().maxY(), size.height);
            ASSERT_NE(size.height - bottom, top) << "the bars differ in height";
            EXPECT_GE(preview.minY(), top);
            EXPECT_LE(preview.maxY(), bottom);
            EXPECT_GE(preview.minX(), margin);
            EXPECT_LE(preview.maxX(), size.width - margin);
            EXPECT_NEAR(preview.size.width / preview.size.height, photoSize.width / photoSize.height, 0.01);
            // Touching the room on one side at least, and centred in it.
            EXPECT_TRUE(preview.size.width >= size.width - 2 * margin - 1 ||
                        preview.size.height >= bottom - top - 1)
                << preview.size.width << " x " << preview.size.height;
            EXPECT_NEAR(preview.midX(), size.width / 2, 0.5);
            EXPECT_NEAR(preview.midY(), (top + bottom) / 2, 0.5);
        }
        screen_->cancelFromSavedPhoto();
        driver_->advance(1);
        window_->setFrame(Rect::make(0, 0, 320, 568));
        driver_->pump();
    }
}

// A library photo sends its one frame through the lens when it is loaded. When that frame is drawn
// before the screen first paints the preview at the screen's scale (the GL queue was the quicker),
// the photo is drawn again at the size the preview covers; otherwise the preview keeps a frame of
// another size for good.
TEST_F(CameraViewControllerTest, ALibraryPhotoIsDrawnAtTheSizeItsPreviewIsPaintedAt) {
    auto photo = graphics::Image::create(480, 320, graphics::PixelFormat::RGBA);
    std::fill_n(photo->mutablePixels(), 480 * 320 * 4, uint8_t{160});
    screen_->loadSavedPhotoWithImage(photo);
    driver_->pump();
    gpu::GlQueue::shared().runSync([] {});
    ui::Renderer::create()->render(*window_, 2);
    gpu::GlQueue::shared().runSync([] {});
    EXPECT_TRUE(driver_->query().liveContentDrawn());
}

// However the device is held, the options table lies on the preview between the bars, along the edge
// that is the top for the person holding it: it covers neither the take button nor the top bar's
// switches, and its timer takes the touch.
TEST_F(CameraViewControllerTest, TurnedAnyWayTheOptionsStayBetweenTheBars) {
    const auto hold = [](double x, double y) {
        media::MotionSensor::shared()->setSimulatedAcceleration({x, y, 0});
        MotionOrientation::sharedInstance()->operationQueue()->waitUntilAllOperationsAreFinished();
    };
    const auto setting = Setting::sharedInstance();
    struct Turn {
        const char* name;
        double x, y;
        graphics::Point tableTop;  // where the middle of the table's top edge must lie in the window
    };
    const auto preview = named("displayView")->frameInWindow();
    const float inset = CameraViewController::kOptionTableInset;
    for (const Turn& t : {Turn{"upside down", 0, 1, {preview.midX(), preview.maxY() - inset}},
                          Turn{"landscape left", -1, 0, {preview.maxX() - inset, preview.midY()}},
                          Turn{"landscape right", 1, 0, {preview.minX() + inset, preview.midY()}},
                          Turn{"portrait", 0, -1, {preview.midX(), preview.minY() + inset}}}) {
        SCOPED_TRACE(t.name);
        hold(t.x, t.y);
        driver_->advance(1);
        ASSERT_TRUE(driver_->tap("optionButton"));
        driver_->advance(1);
        const auto segments = driver_->find<ui::SegmentedControl>("optionTimerSegmentedControl");
        ASSERT_TRUE(segments);
        setting->setCameraMode(0);
        setting->setCaptureDelay(0);
        segments->setSelectedSegmentIndex(0);
        const auto table = named("optionTableView");
        const auto frame = table->frameInWindow();
        EXPECT_GE(frame.minX(), preview.minX() + inset - 0.01);
        EXPECT_LE(frame.maxX(), preview.maxX() - inset + 0.01);
        EXPECT_GE(frame.minY(), preview.minY() + inset - 0.01);
        EXPECT_LE(frame.maxY(), preview.maxY() - inset + 0.01);
        const auto top = table->convertPointToView({table->bounds().size.width / 2, 0}, nullptr);
        EXPECT_NEAR(top.x, t.tableTop.x, 0.01);
        EXPECT_NEAR(top.y, t.tableTop.y, 0.01);

        ASSERT_TRUE(driver_->tap("optionTimerSegmentedControl"));  // its middle: "2 secs"
        driver_->advance(1);
        EXPECT_EQ(setting->cameraMode(), 1);
        EXPECT_EQ(setting->cameraTimerDelaySeconds(), 2);
        EXPECT_EQ(setting->captureDelay(), 2);
        EXPECT_FALSE(driver_->find<ui::Button>("takeButton")->isSelected()) << "no self-timer started";
        ASSERT_TRUE(driver_->tap("optionButton"));
        driver_->advance(1);
    }
}

}  // namespace
