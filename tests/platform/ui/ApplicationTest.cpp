/*
 * Checks the process-wide shared application against a delegate that records each callback and
 * against observers on the default notification center, with a manual clock so background time can
 * be stepped exactly. SetUp resets the shared instance before it installs a fresh Delegate, and
 * TearDown resets it again and restores the system clock, because every test works on the same
 * singleton and would otherwise see the state of the one before. The tests cover the order of
 * life-cycle events, status bar settings, expiry of background tasks (also when ended from another
 * thread), and how run creates its delegate from a class name.
 */
#include <gtest/gtest.h>

#include <thread>

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/testing/TestSupport.h"
#include "platform/ui/controllers/Application.h"

namespace {

using foundation::testing::advanceClock;

// Each callback appends a short name to events, so one assertion can compare the whole order of
// callbacks; both bool hooks answer true.
struct Delegate : ui::ApplicationDelegate {
    // The run test below creates this type from the name "Delegate", so the name and base given
    // here are what that lookup sees.
    TN_OBJECT(Delegate, ui::ApplicationDelegate);

    std::vector<std::string> events;
    // The comma operator records the event first and then returns true, which is why launch() is
    // expected to succeed.
    bool didFinishLaunching(ui::Application&) override { return note("launch"), true; }
    void applicationDidEnterBackground(ui::Application&) override { note("background"); }
    void applicationWillEnterForeground(ui::Application&) override { note("foreground"); }
    void applicationDidBecomeActive(ui::Application&) override { note("active"); }
    void applicationDidReceiveMemoryWarning(ui::Application&) override { note("memory"); }
    bool handleOpenURL(ui::Application&, const std::string& url) override { return note("url " + url), true; }
    void note(const std::string& e) { events.push_back(e); }
};

class ApplicationTest : public ::testing::Test {
protected:
    void SetUp() override {
        foundation::testing::useManualClock();
        // The reset comes before setDelegate so that the new delegate sees no events left over
        // from an earlier test.
        app().reset();
        delegate_ = std::make_shared<Delegate>();
        app().setDelegate(delegate_);
    }
    void TearDown() override {
        app().reset();
        foundation::testing::useSystemClock();
    }
    static ui::Application& app() { return ui::Application::sharedApplication(); }
    std::shared_ptr<Delegate> delegate_;
};

TEST_F(ApplicationTest, LifeCycleEventsReachTheDelegateThenObservers) {
    std::vector<std::string> posted;
    auto& center = foundation::NotificationCenter::defaultCenter();
    // Both observers record only the notification's name; the tokens stay held in t1 and t2 until
    // the test ends.
    auto t1 = center.addObserver(ui::kApplicationDidEnterBackgroundNotification,
                                 [&](const foundation::Notification& n) { posted.push_back(n.name()); });
    auto t2 = center.addObserver(ui::kApplicationWillEnterForegroundNotification,
                                 [&](const foundation::Notification& n) { posted.push_back(n.name()); });
    EXPECT_TRUE(app().launch());
    app().enterBackground();
    app().enterBackground();  // already there: nothing twice
    EXPECT_EQ(app().applicationState(), ui::ApplicationState::Background);
    app().enterForeground();
    app().receiveMemoryWarning();
    EXPECT_TRUE(app().openURL("fb123://authorize"));
    // Launch gives "launch" then "active", and coming back to the foreground gives "foreground"
    // then "active" again; the second enterBackground added neither an event nor a second
    // notification.
    EXPECT_EQ(delegate_->events, (std::vector<std::string>{"launch", "active", "background", "foreground",
                                                           "active", "memory", "url fb123://authorize"}));
    EXPECT_EQ(posted, (std::vector<std::string>{ui::kApplicationDidEnterBackgroundNotification,
                                                ui::kApplicationWillEnterForegroundNotification}));

    // The status bar setters are read back as stored, and the animation passed last is kept as
    // lastStatusBarAnimation.
    app().setStatusBarStyle(ui::StatusBarStyle::BlackOpaque, true);
    app().setStatusBarHidden(true, ui::StatusBarAnimation::Slide);
    EXPECT_EQ(app().statusBarStyle(), ui::StatusBarStyle::BlackOpaque);
    EXPECT_TRUE(app().isStatusBarHidden());
    EXPECT_EQ(app().lastStatusBarAnimation(), ui::StatusBarAnimation::Slide);
}

TEST_F(ApplicationTest, BackgroundTasksExpireWhenTheBackgroundTimeRunsOut) {
    app().launch();
    ui::BackgroundTaskIdentifier task = ui::kBackgroundTaskInvalid;
    int expired = 0;
    app().enterBackground();
    // The handler captures task by reference so it can end the very identifier beginBackgroundTask
    // returned; it then marks task invalid, which is what the check below relies on.
    task = app().beginBackgroundTask([&] {
        ++expired;
        app().endBackgroundTask(task);
        task = ui::kBackgroundTaskInvalid;
    });
    EXPECT_NE(task, ui::kBackgroundTaskInvalid);
    // Stopping one unit short leaves exactly 1 of background time, measured in the same units that
    // advanceClock takes.
    advanceClock(ui::Application::kBackgroundTime - 1);
    EXPECT_EQ(expired, 0);
    EXPECT_NEAR(app().backgroundTimeRemaining(), 1, 1e-6);
    // The last unit reaches kBackgroundTime exactly, so expiry fires when the time equals the
    // limit, not only after it.
    advanceClock(1);
    EXPECT_EQ(expired, 1);
    EXPECT_EQ(task, ui::kBackgroundTaskInvalid);
    EXPECT_EQ(app().openBackgroundTaskCount(), 0u);

    // A task ended by another thread never expires; back in the foreground nothing runs out.
    app().enterForeground();
    // Both tasks begin in the foreground and are carried into the background by the next call.
    const auto polled = app().beginBackgroundTask([&] { ++expired; });
    const auto kept = app().beginBackgroundTask([&] { ++expired; });
    app().enterBackground();
    // The thread is joined before going on, so polled has ended before the application returns to
    // the foreground.
    std::thread([&] { app().endBackgroundTask(polled); }).join();
    app().endBackgroundTask(ui::kBackgroundTaskInvalid);  // no effect
    app().enterForeground();
    // Twice the background time passes in the foreground without any expiry: expired still counts
    // only the first task.
    advanceClock(2 * ui::Application::kBackgroundTime);
    EXPECT_EQ(expired, 1);
    // Only kept is still open, since polled was ended and the invalid identifier ended nothing.
    EXPECT_EQ(app().openBackgroundTaskCount(), 1u);
    app().endBackgroundTask(kept);
}

TEST_F(ApplicationTest, TheLoopMakesItsDelegateByClassName) {
    // Unknown, and known but not an application delegate.
    for (const char* name : {"NoSuchDelegate", "View"}) EXPECT_EQ(app().run(name), 1) << name;
    // The stop is queued before run starts, so the main loop handles it on its first pass and run
    // returns 0 instead of looping on.
    foundation::RunLoop::main().perform([] { foundation::RunLoop::main().stop(); });
    EXPECT_EQ(app().run("Delegate"), 0);
    // run replaces the delegate installed by SetUp with a new instance made from the name, and
    // that instance has already received "launch".
    auto made = std::dynamic_pointer_cast<Delegate>(app().delegate());
    ASSERT_TRUE(made);
    EXPECT_NE(made, delegate_);
    EXPECT_EQ(made->events.front(), "launch");
}

}  // namespace
