/*
 * Tests view controller lifecycle hooks, modal presentation, navigation, memory warnings and
 * rotation on a 320 by 568 window and the manual clock. Screen controllers write each hook as name
 * plus event into a log shared with the fixture, and take() hands the log out and empties it, so
 * each check sees only what happened since the last take. Animated transitions finish once the
 * clock passes the controllers' duration constants; without animation every hook fires inside the
 * call. SetUp resets the shared application and device profile, and TearDown puts the phone
 * profile and system clock back, since one test switches to the tablet profile.
 */
#include <gtest/gtest.h>

#include "platform/foundation/testing/TestSupport.h"
#include "platform/ui/controllers/Application.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controllers/Presentation.h"
#include "platform/ui/controllers/ViewController.h"
#include "platform/ui/core/DeviceProfile.h"
#include "platform/ui/core/Window.h"

namespace {

using foundation::testing::advanceClock;
using foundation::testing::pumpMainQueue;
using Log = std::vector<std::string>;

// Writes every hook it hears into a shared log, prefixed with its name.
class Screen : public ui::ViewController {
public:
    // The constructor is private, so screens exist only through this, owned by a shared_ptr.
    static std::shared_ptr<Screen> create(std::string name, Log& log) {
        return std::shared_ptr<Screen>(new Screen(std::move(name), log));
    }
    void viewDidLoad() override { note("load"); }
    void viewWillAppear(bool) override { note("willAppear"); }
    void viewDidAppear(bool) override { note("didAppear"); }
    void viewWillDisappear(bool) override { note("willDisappear"); }
    void viewDidDisappear(bool) override { note("didDisappear"); }
    void viewWillUnload() override { note("willUnload"); }
    void viewDidUnload() override { note("didUnload"); }
    void didRotateFromInterfaceOrientation(ui::InterfaceOrientation) override { note("didRotate"); }
    // Portrait is always accepted; landscape orientations only once a test sets landscape.
    bool shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation o) const override {
        return o == ui::InterfaceOrientation::Portrait || (landscape && ui::isLandscape(o));
    }
    bool landscape = false;

private:
    Screen(std::string name, Log& log) : ViewController({}), name_(std::move(name)), log_(log) {}
    void note(const std::string& what) { log_.push_back(name_ + " " + what); }
    std::string name_;
    // A reference into the fixture's log; the fixture declares log_ before root_, so its member is
    // destroyed after root_'s.
    Log& log_;
};

class ViewControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        foundation::testing::useManualClock();
        ui::DeviceProfile::setCurrent(ui::DeviceProfile::phone());
        ui::Application::sharedApplication().reset();
        window_ = ui::Window::create(graphics::Rect::make(0, 0, 320, 568));
        window_->makeKeyAndVisible();
        root_ = Screen::create("A", log_);
        window_->setRootViewController(root_);
        // Runs what the root's first appearance left on the main queue, so its load and appear
        // hooks are logged before a test begins.
        pumpMainQueue();
    }
    void TearDown() override {
        ui::DeviceProfile::setCurrent(ui::DeviceProfile::phone());
        foundation::testing::useSystemClock();
    }
    // Returns what was logged so far and leaves the log empty.
    Log take() { return std::exchange(log_, {}); }

    Log log_;
    std::shared_ptr<ui::Window> window_;
    std::shared_ptr<Screen> root_;
};

TEST_F(ViewControllerTest, PresentAndDismissRunTheHooksInThePlatformsOrder) {
    EXPECT_EQ(take(), (Log{"A load", "A willAppear", "A didAppear"}));
    auto b = Screen::create("B", log_);
    bool presented = false, dismissed = false;
    // Animated: B loads and the will-hooks fire at once; the did-hooks wait for the cover
    // duration.
    root_->presentViewController(b, true, [&] { presented = true; });
    EXPECT_EQ(take(), (Log{"B load", "A willDisappear", "B willAppear"}));
    EXPECT_EQ(root_->presentedViewController(), b);
    EXPECT_EQ(b->presentingViewController(), root_);
    advanceClock(ui::Presentation::kCoverDuration);
    EXPECT_TRUE(presented);
    EXPECT_EQ(take(), (Log{"B didAppear", "A didDisappear"}));
    EXPECT_EQ(b->view()->frame(), window_->bounds());
    EXPECT_EQ(root_->view()->window(), nullptr);  // covered screens leave the window

    // Reversed for dismissal, and A is put back in the window at once, before the animation runs.
    b->dismissViewController(true, [&] { dismissed = true; });
    EXPECT_EQ(take(), (Log{"A willAppear", "B willDisappear"}));
    EXPECT_EQ(root_->view()->window(), window_);
    advanceClock(ui::Presentation::kCoverDuration);
    EXPECT_TRUE(dismissed);
    EXPECT_EQ(take(), (Log{"B didDisappear", "A didAppear"}));
    EXPECT_EQ(root_->presentedViewController(), nullptr);
    EXPECT_EQ(b->view()->window(), nullptr);
}

// When the window changes size the front screen lays out again at the new size, and a screen covered
// meanwhile comes back at it.
TEST_F(ViewControllerTest, ScreensFollowTheWindowsSize) {
    // Records the bounds size at every layout pass.
    struct Sized : ui::ViewController {
        Sized() : ViewController({}) {}
        void viewDidLayoutSubviews() override { sizes.push_back(view()->bounds().size); }
        std::vector<graphics::Size> sizes;
    };
    auto front = std::make_shared<Sized>();
    // Presented without animation, so it is in place before the first layout.
    root_->presentViewController(front, false);
    window_->layoutTree();
    EXPECT_EQ(front->sizes, (std::vector<graphics::Size>{{320, 568}}));

    // The front screen must lay out again to the new 768 by 1024 size.
    window_->setFrame(graphics::Rect::make(0, 0, 768, 1024));
    window_->layoutTree();
    EXPECT_EQ(front->sizes.back(), (graphics::Size{768, 1024}));
    front->dismissViewController(false);
    // The root was covered while the size changed and comes back at the new size.
    EXPECT_EQ(root_->view()->frame(), graphics::Rect::make(0, 0, 768, 1024));
}

TEST_F(ViewControllerTest, WithoutAnimationEverythingHappensInTheCall) {
    // Discards the setup's hooks.
    take();
    auto b = Screen::create("B", log_);
    root_->presentViewController(b, false);
    // Same order as the animated case, with the did-hooks inside the same call.
    EXPECT_EQ(take(), (Log{"B load", "A willDisappear", "B willAppear", "B didAppear", "A didDisappear"}));
    root_->dismissViewController(false);
    EXPECT_EQ(take(), (Log{"A willAppear", "B willDisappear", "B didDisappear", "A didAppear"}));
}

TEST_F(ViewControllerTest, RequestsDuringATransitionWaitForIt) {
    take();
    auto b = Screen::create("B", log_);
    auto c = Screen::create("C", log_);
    // B flips, so its presentation takes kFlipDuration, while C's takes kCoverDuration.
    b->setModalTransitionStyle(ui::ModalTransitionStyle::FlipHorizontal);
    root_->presentViewController(b, true);
    b->presentViewController(c, true);   // queued behind the flip
    root_->dismissViewController(true);  // and this behind that
    // After the flip, C's queued presentation starts.
    advanceClock(ui::Presentation::kFlipDuration);
    EXPECT_EQ(b->presentedViewController(), c);
    advanceClock(ui::Presentation::kCoverDuration);
    // Dismissing B first takes down C, which B presents.
    EXPECT_EQ(root_->presentedViewController(), b);
    EXPECT_EQ(b->presentedViewController(), nullptr);
    // B's own flip-out, the third queued step.
    advanceClock(ui::Presentation::kFlipDuration);
    EXPECT_EQ(root_->presentedViewController(), nullptr);
    // Only the root is appeared at the end.
    EXPECT_TRUE(root_->isAppeared());
    EXPECT_FALSE(b->isAppeared());
    EXPECT_FALSE(c->isAppeared());
}

TEST_F(ViewControllerTest, ASheetOnATabletLeavesThePresenterOnScreen) {
    ui::DeviceProfile::setCurrent(ui::DeviceProfile::tablet());
    // Tablet profile and size; TearDown puts the phone profile back.
    window_->setFrame(graphics::Rect::make(0, 0, 768, 1024));
    take();
    auto b = Screen::create("B", log_);
    b->setModalPresentationStyle(ui::ModalPresentationStyle::FormSheet);
    root_->presentViewController(b, false);
    // Only B's hooks: a form sheet does not make A disappear.
    EXPECT_EQ(take(), (Log{"B load", "B willAppear", "B didAppear"}));
    // Centred: (768 − 540) / 2 = 114 and (1024 − 620) / 2 = 202.
    EXPECT_EQ(b->view()->frame(), graphics::Rect::make(114, 202, 540, 620));
    EXPECT_EQ(root_->view()->window(), window_);
    root_->dismissViewController(false);
    EXPECT_EQ(take(), (Log{"B willDisappear", "B didDisappear"}));
    EXPECT_EQ(window_->subviews().size(), 1u);  // the backdrop went too
}

TEST_F(ViewControllerTest, AMemoryWarningUnloadsOnlyViewsThatAreOffScreen) {
    auto b = Screen::create("B", log_);
    root_->presentViewController(b, false);
    take();
    // A is covered and out of the window, so only its view is unloaded; B is on screen and keeps
    // its view.
    ui::Application::sharedApplication().receiveMemoryWarning();
    EXPECT_EQ(take(), (Log{"A willUnload", "A didUnload"}));
    EXPECT_FALSE(root_->isViewLoaded());
    EXPECT_TRUE(b->isViewLoaded());
    b->dismissViewController(false);
    // Dismissing B reloads A's view before A's appear hooks run.
    EXPECT_EQ(take(), (Log{"A load", "A willAppear", "B willDisappear", "B didDisappear", "A didAppear"}));
    EXPECT_EQ(root_->view()->window(), window_);
}

TEST_F(ViewControllerTest, NavigationPushesAndPopsWithTheHooks) {
    take();
    auto first = Screen::create("N1", log_);
    // N1 is the navigation root.
    auto nav = ui::NavigationController::create(first);
    root_->presentViewController(nav, false);
    // Only Screen logs, so the navigation controller's appearance shows through N1's hooks,
    // interleaved with A's.
    EXPECT_EQ(take(), (Log{"N1 load", "A willDisappear", "N1 willAppear", "N1 didAppear", "A didDisappear"}));
    EXPECT_EQ(first->navigationController(), nav);

    auto second = Screen::create("N2", log_);
    nav->pushViewController(second, true);
    EXPECT_EQ(take(), (Log{"N2 load", "N1 willDisappear", "N2 willAppear"}));
    advanceClock(ui::NavigationController::kSlideDuration);
    EXPECT_EQ(take(), (Log{"N1 didDisappear", "N2 didAppear"}));
    // Content sits below a 44-point bar: starting at y 44, 568 − 44 = 524 high.
    EXPECT_EQ(second->view()->frame(), graphics::Rect::make(0, 44, 320, 524));

    // Returns the popped screen; its hooks come out once the slide ends.
    EXPECT_EQ(nav->popViewController(true), second);
    advanceClock(ui::NavigationController::kSlideDuration);
    EXPECT_EQ(take(), (Log{"N2 willDisappear", "N1 willAppear", "N2 didDisappear", "N1 didAppear"}));
    EXPECT_EQ(nav->popViewController(true), nullptr);  // the root stays

    // A screen inside a presented navigation controller closes the whole of it.
    first->dismissViewController(false);
    // Dismissing from N1 took down the navigation controller that A presented.
    EXPECT_EQ(root_->presentedViewController(), nullptr);
    EXPECT_TRUE(root_->isAppeared());
}

TEST_F(ViewControllerTest, TheFrontScreenTurnsOnlyToOrientationsItAccepts) {
    take();
    auto& app = ui::Application::sharedApplication();
    // A does not yet accept landscape, so nothing rotates and no hook runs.
    app.deviceOrientationDidChange(ui::InterfaceOrientation::LandscapeLeft);
    EXPECT_EQ(take(), Log{});
    EXPECT_EQ(app.statusBarOrientation(), ui::InterfaceOrientation::Portrait);

    root_->landscape = true;
    app.deviceOrientationDidChange(ui::InterfaceOrientation::LandscapeLeft);
    EXPECT_EQ(take(), Log{"A didRotate"});
    EXPECT_EQ(root_->interfaceOrientation(), ui::InterfaceOrientation::LandscapeLeft);
    // Width and height swap to 568 by 320 while the view's frame still matches the window's
    // bounds.
    EXPECT_EQ(root_->view()->bounds().size, (graphics::Size{568, 320}));
    EXPECT_EQ(root_->view()->frame(), window_->bounds());
}

}  // namespace
