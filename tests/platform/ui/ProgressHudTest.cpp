/*
 * These tests drive a ProgressHud over a full-window button whose taps are counted. They check
 * that the overlay swallows touches while it shows and lets them through once hidden. They also
 * check that a task given to showWhileExecuting runs off the main thread and that the HUD hides
 * when the task ends. The delegate is told exactly once, after the fade or at once when hiding
 * without animation. Finally, they check that after the window resizes, the overlay's layout
 * matches one shown fresh at that size. Every test runs on the manual clock, which TearDown
 * switches back.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/testing/TestSupport.h"
#include "platform/ui/controllers/ProgressHud.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/core/Window.h"
#include "platform/ui/testing/TestDriver.h"

namespace {

using foundation::testing::advanceClock;
using foundation::testing::pumpMainQueueUntil;

struct HiddenCounter : ui::ProgressHudDelegate {
    int hidden = 0;
    void hudWasHidden(ui::ProgressHud&) override { ++hidden; }
};

class ProgressHudTest : public ::testing::Test {
protected:
    // The button fills the whole window, so any tap that gets past the HUD adds to taps_.
    void SetUp() override {
        foundation::testing::useManualClock();
        window_ = ui::Window::create(graphics::Rect::make(0, 0, 320, 568));
        window_->makeKeyAndVisible();
        behind_ = ui::Button::create(ui::ButtonType::RoundedRect, graphics::Rect::make(0, 0, 320, 568));
        behind_->addAction([this](ui::Control&) { ++taps_; }, ui::ControlEventTouchUpInside);
        window_->addSubview(behind_);
        driver_ = ui::TestDriver::create(window_);
        counter_ = std::make_shared<HiddenCounter>();
    }
    // The system clock is restored even when a test fails part way.
    void TearDown() override { foundation::testing::useSystemClock(); }

    std::shared_ptr<ui::Window> window_;
    std::shared_ptr<ui::Button> behind_;
    std::shared_ptr<ui::TestDriver> driver_;
    std::shared_ptr<HiddenCounter> counter_;
    int taps_ = 0;
};

TEST_F(ProgressHudTest, RunsItsTaskOnAWorkerThreadThenHidesAndReportsOnce) {
    auto hud = ui::ProgressHud::showHUDAddedTo(window_, true);
    hud->setMode(ui::ProgressHudMode::AnnularDeterminate);
    hud->setLabelText("Saving...");
    hud->setDelegate(counter_);
    hud->setRemoveFromSuperViewOnHide(true);

    foundation::dispatch::Semaphore release;
    std::thread::id worker;
    const auto mainThread = std::this_thread::get_id();
    // The task blocks on release, so the test can look at the HUD while the task is still running.
    hud->showWhileExecuting(
        [&] {
            worker = std::this_thread::get_id();
            // Progress is set from the worker thread in steps of 1/3, 2/3 and 3/3.
            for (int i = 1; i <= 3; ++i) hud->setProgress(i / 3.0f);
            release.wait();
        },
        true);
    EXPECT_TRUE(hud->isShowing());
    EXPECT_TRUE(driver_->find("Saving..."));
    driver_->tapAt({160, 100});  // swallowed while the overlay shows
    EXPECT_EQ(taps_, 0);

    release.signal();
    // The HUD hides through the main queue, so the queue must be pumped. ASSERT stops the test if
    // the HUD never hides.
    ASSERT_TRUE(pumpMainQueueUntil([&] { return !hud->isShowing(); }));
    EXPECT_NE(worker, mainThread);
    EXPECT_FLOAT_EQ(hud->progress(), 1.0f);
    // The hide is animated, so the delegate hears nothing until the fade duration has passed.
    EXPECT_EQ(counter_->hidden, 0);  // fading out
    advanceClock(ui::ProgressHud::kFadeDuration);
    EXPECT_EQ(counter_->hidden, 1);
    EXPECT_EQ(hud->superview(), nullptr);
    // A second hide of an already hidden HUD adds no second report.
    hud->hide(true);
    advanceClock(1);
    EXPECT_EQ(counter_->hidden, 1);

    // Once the HUD has been removed, the tap reaches the button.
    driver_->tapAt({160, 100});
    EXPECT_EQ(taps_, 1);
}

TEST_F(ProgressHudTest, HidingWithoutAnimationReportsAtOnce) {
    auto hud = ui::ProgressHud::showHUDAddedTo(window_, false);
    hud->setDelegate(counter_);
    hud->hide(false);
    EXPECT_EQ(counter_->hidden, 1);
    EXPECT_TRUE(hud->isHidden());
    EXPECT_EQ(hud->superview(), window_);  // stays until its owner removes it
    driver_->tapAt({160, 100});
    EXPECT_EQ(taps_, 1);
}

// Over a screen whose window changes size, the overlay covers the screen and its box and label lie where
// showing the overlay at that size puts them: never off a window that shrank, nor to one side of one
// that grew.
TEST_F(ProgressHudTest, LiesWhereShowingItAtEachSizePutsIt) {
    // Each HUD is put on a fresh screen view that resizes with its window and is then laid out,
    // giving the layout that showing at that size produces.
    const auto shownOverAScreen = [](const std::shared_ptr<ui::Window>& window) {
        auto screen = ui::View::create(window->bounds());
        screen->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleHeight);
        window->addSubview(screen);
        auto hud = ui::ProgressHud::showHUDAddedTo(screen, false);
        hud->setMode(ui::ProgressHudMode::AnnularDeterminate);
        hud->setLabelText("Deleting...");
        window->layoutTree();
        return hud;
    };
    // The lambda records the window frame of every visible view, depth first, so the comparison
    // covers the box and the label as well as the overlay.
    const auto layoutOf = [](const ui::View& hud) {
        std::vector<graphics::Rect> frames;
        const std::function<void(const ui::View&)> visit = [&](const ui::View& view) {
            if (view.isHidden()) return;
            frames.push_back(view.frameInWindow());
            for (const auto& child : view.subviews()) visit(*child);
        };
        visit(hud);
        return frames;
    };
    // The test starts at the largest size, then shrinks the window, turns it and grows it back.
    window_->setFrame(graphics::Rect::make(0, 0, 1280, 800));
    const auto hud = shownOverAScreen(window_);
    for (const auto size : {graphics::Size{320, 480}, graphics::Size{854, 480}, graphics::Size{480, 854},
                            graphics::Size{1280, 800}}) {
        SCOPED_TRACE(std::to_string(int(size.width)) + "x" + std::to_string(int(size.height)));
        window_->setFrame(graphics::Rect{{0, 0}, size});
        driver_->pump();
        // A separate window created at this size serves as the reference.
        const auto fresh = shownOverAScreen(ui::Window::create(graphics::Rect{{0, 0}, size}));
        EXPECT_EQ(hud->frameInWindow(), (graphics::Rect{{0, 0}, size}));
        EXPECT_EQ(layoutOf(*hud), layoutOf(*fresh));
    }
}

}  // namespace
