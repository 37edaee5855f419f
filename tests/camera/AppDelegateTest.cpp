/*
 * Launches the application as main does, by making the delegate from the class registry, and
 * checks what AppDelegate does across the application's life. The tests cover the key window and
 * the camera screen, the services started at launch, emptying of the hand-off cache folder,
 * rewiring of the camera on background and foreground, the self-timer under backgrounding,
 * background tasks kept alive by a save, and routing of opened URLs. SetUp sets the manual clock
 * to 100, the test camera option and a defaults file inside a temporary home, then resets the
 * shared application. TearDown works in reverse order: it detaches the root, stops the shared
 * camera, drops the delegate, resets the application, drains the main queue and restores the clock
 * and the build settings.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <string>

#include "album/AlbumManager.h"
#include "album/CacheManager.h"
#include "album/SharingConfiguration.h"
#include "app/BuildSettings.h"
#include "app/CommonFilePath.h"
#include "app/Setting.h"
#include "camera/AppDelegate.h"
#include "camera/CameraViewController.h"
#include "imaging/GPUPowerfulImageVideoCamera.h"
#include "imaging/SourceManager.h"
#include "platform/foundation/ClassRegistry.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/testing/TemporaryHome.h"
#include "platform/foundation/testing/TestSupport.h"
#include "platform/media/CameraDescriptor.h"
#include "platform/services/CrashReporter.h"
#include "platform/services/DialogPresenter.h"
#include "platform/services/RatingPrompt.h"
#include "platform/services/SharingKit.h"
#include "platform/services/testing/AlertRecorder.h"
#include "platform/ui/controllers/Application.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/core/Window.h"
#include "platform/ui/testing/TestDriver.h"

namespace {

namespace fs = std::filesystem;

// Parent folders are created first, and the "x" content makes the file non-empty.
void touch(const fs::path& file) {
    fs::create_directories(file.parent_path());
    std::ofstream(file) << "x";
}

// The application launched as main launches it: the delegate made by its class name, over the
// test-pattern camera, in a home of its own, on the manual clock.
class AppDelegateTest : public ::testing::Test {
protected:
    void SetUp() override {
        foundation::testing::useManualClock(100);
        media::CameraSelection::setOption("test");
        // Settings are written to a file inside the temporary home, so values set by one test do
        // not reach the next or the user's own defaults.
        Setting::sharedInstance()->setUserDefaults(
            foundation::UserDefaults::create(home_.file("defaults.json")));
        // The shared application is reset so that no window, delegate or task survives from an
        // earlier test.
        ui::Application::sharedApplication().reset();
    }
    void TearDown() override {
        auto& application = ui::Application::sharedApplication();
        // The screen is detached and the queue pumped before the camera is stopped, so the
        // screen's own teardown runs first.
        if (delegate_ && delegate_->window()) delegate_->window()->setRootViewController(nullptr);
        if (driver_) driver_->pump();
        // The shared camera outlives the screen; left running it would deliver frames into the
        // process's teardown.
        SourceManager::defaultManager()->videoCamera()->stopCameraCapture();
        // The delegate is unhooked from the application before either is released.
        application.setDelegate(nullptr);
        delegate_.reset();
        application.reset();
        foundation::testing::pumpMainQueue();
        foundation::testing::useSystemClock();
        // The shared build settings are cleared, because the first test installs its own.
        BuildSettings::setShared(nullptr);
    }

    void launch() {
        // The delegate is made by name, as main makes it; if the registered class is not
        // AppDelegate, the cast yields null and the assertion fails.
        auto made = foundation::ClassRegistry::shared().make<ui::ApplicationDelegate>("AppDelegate");
        delegate_ = std::dynamic_pointer_cast<AppDelegate>(made);
        ASSERT_TRUE(delegate_);
        app().setDelegate(delegate_);
        ASSERT_TRUE(app().launch());
        ASSERT_TRUE(delegate_->window());
        // The driver is pumped once, so the first layout has run before any test looks at the
        // window.
        driver_ = ui::TestDriver::create(delegate_->window());
        driver_->pump();
    }
    static ui::Application& app() { return ui::Application::sharedApplication(); }
    static fs::path caches() { return CommonFilePath::cacheDirectory(); }
    // The clock is moved first and then the queue is pumped, so every timer that has come due runs
    // before the helper returns.
    static void advance(double seconds) {
        foundation::testing::advanceClock(seconds);
        foundation::testing::pumpMainQueue();
    }

    foundation::testing::TemporaryHome home_;
    std::shared_ptr<AppDelegate> delegate_;
    std::shared_ptr<ui::TestDriver> driver_;
};

TEST_F(AppDelegateTest, StartUpPutsTheCameraScreenInTheKeyWindowAndStartsTheServices) {
    // A build that names its store page, so the rating prompt has something to ask for; the sharing
    // kit on its own defaults until start-up installs the application's configuration.
    BuildSettings::setShared(BuildSettings::load(
        std::string(TN_SOURCE_DIR) + "/resources/build-settings.json",
        [](const std::string&) { return std::optional<std::string>(); },
        {{"storeIdentifier", "123456789"}, {"storeReviewURL", "https://store.example/app/%@/reviews"}}));
    // The configuration is cleared here, so the check below proves that start-up installed a
    // SharingConfiguration.
    services::SharingKit::setConfiguration(nullptr);
    launch();
    ASSERT_TRUE(delegate_->window());
    EXPECT_EQ(app().keyWindow(), delegate_->window());
    ASSERT_TRUE(delegate_->viewController());
    EXPECT_EQ(delegate_->window()->rootViewController(), delegate_->viewController());
    EXPECT_TRUE(delegate_->viewController()->isViewLoaded());
    EXPECT_TRUE(services::CrashReporter::shared().isStarted());
    // No background task is open at launch.
    EXPECT_EQ(delegate_->backgroundTask(), ui::kBackgroundTaskInvalid);

    EXPECT_TRUE(std::dynamic_pointer_cast<SharingConfiguration>(services::SharingKit::configuration()));
    const auto& rating = services::RatingPrompt::shared()->configuration();
    // The %@ in the review URL is replaced by the store identifier 123456789.
    EXPECT_EQ(rating.reviewURL, "https://store.example/app/123456789/reviews");
    EXPECT_EQ(rating.daysUntilPrompt, 3.0);
    EXPECT_EQ(rating.usesUntilPrompt, 3);
    EXPECT_EQ(rating.remindPeriodDays, 2.0);
    EXPECT_EQ(rating.applicationName, "Twinkle Nook Camera");
}

TEST_F(AppDelegateTest, TheHandOffFolderIsEmptiedOnlyWhenTheSettingsAskForIt) {
    const fs::path folder = caches() / "igs";
    touch(folder / "photo.ig");
    touch(folder / "sub" / "deeper.ig");

    // Asked for: start-up itself starts the emptying, on a thread of its own, and leaves the folder
    // and the flag.
    Setting::sharedInstance()->setClearCacheNeeded(true);
    launch();
    // The folder and its subfolder's contents are emptied on another thread, so the test pumps
    // until the folder exists and is empty, not merely until it has gone.
    ASSERT_TRUE(foundation::testing::pumpMainQueueUntil(
        [&] { return fs::is_directory(folder) && fs::is_empty(folder); }));
    // Emptying the folder does not reset the flag.
    EXPECT_TRUE(Setting::sharedInstance()->clearCacheNeeded());
    // Already empty, or missing: nothing happens.
    AppDelegate::clearCache();
    fs::remove_all(folder);
    AppDelegate::clearCache();
    // On a missing folder, clearCache does not create it again.
    EXPECT_FALSE(fs::exists(folder));
}

TEST_F(AppDelegateTest, TheHandOffFolderIsLeftAloneWhenTheSettingsDoNotAsk) {
    const fs::path folder = caches() / "igs";
    touch(folder / "photo.ig");
    Setting::sharedInstance()->setClearCacheNeeded(false);
    launch();
    // Whatever start-up set going on a thread of its own has ended before the folder is looked at.
    if (delegate_->clearCacheDone().valid()) delegate_->clearCacheDone().wait();
    EXPECT_TRUE(fs::exists(folder / "photo.ig"));
}

// The delegate passes the application's background and foreground on to the camera screen.
TEST_F(AppDelegateTest, BackgroundUnwiresTheCameraScreensLensAndForegroundWiresItAgain) {
    launch();
    const auto screen = delegate_->viewController();
    // After launch, the camera screen is attached to its source.
    ASSERT_TRUE(screen && screen->isAttachedToSource());
    app().enterBackground();
    driver_->pump();
    EXPECT_FALSE(screen->isAttachedToSource());
    EXPECT_FALSE(SourceManager::defaultManager()->videoCamera()->isRunning());
    app().enterForeground();
    driver_->pump();
    EXPECT_TRUE(screen->isAttachedToSource());
    EXPECT_TRUE(SourceManager::defaultManager()->videoCamera()->isRunning());
}

// Minimised during the self-timer's count, or during the wait for its fraction of a second: no shot
// is tried through the unwired lens, no alert waits for the user and the camera stays off until the
// application is back in front, where the screen is as it was before the press.
TEST_F(AppDelegateTest, TheBackgroundStopsTheSelfTimerAndNothingStartsTheCameraThere) {
    launch();
    const auto alerts = std::make_shared<services::testing::AlertRecorder>();
    services::DialogPresenter::setCurrent(alerts);
    const auto screen = delegate_->viewController();
    const auto camera = SourceManager::defaultManager()->videoCamera();
    const auto takeButton = driver_->find<ui::Button>("takeButton");
    ASSERT_TRUE(takeButton);
    struct Case {
        const char* name;
        double delay;
        double minimisedAfter;
    };
    // The first case backgrounds at 1 s of a 3 s delay; the second backgrounds at 0.2 s of a 2.5 s
    // delay. Advancing 5 s then passes either delay, so any pending shot would have fired.
    const Case cases[] = {{"during the count", 3, 1}, {"during the fraction's wait", 2.5, 0.2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Setting::sharedInstance()->setCaptureDelay(c.delay);
        // Tapping the take button starts the self-timer at the capture delay set on the line
        // before.
        ASSERT_TRUE(driver_->tap("takeButton"));
        advance(c.minimisedAfter);
        app().enterBackground();
        advance(5);
        driver_->pump();
        EXPECT_FALSE(takeButton->isSelected());
        EXPECT_EQ(screen->remainSeconds(), 0);
        EXPECT_TRUE(alerts->alerts.empty());
        EXPECT_FALSE(camera->isRunning());
        EXPECT_FALSE(Setting::sharedInstance()->isSaving());
        // An empty album list shows that no photo was saved; a failed listing counts as empty
        // through value_or.
        EXPECT_TRUE(AlbumManager::defaultManager()->list().value_or(std::vector<FileModDateEntry>{}).empty());

        // Each case ends back in the foreground, so the next case starts with the camera running.
        app().enterForeground();
        driver_->pump();
        EXPECT_TRUE(camera->isRunning());
        EXPECT_TRUE(screen->isAttachedToSource());
    }
    // The recorder is removed so that later tests present dialogs normally.
    services::DialogPresenter::setCurrent(nullptr);
}

TEST_F(AppDelegateTest, BackgroundWithNoSaveEmptiesThePreviewCacheOnlyAndKeepsTheTaskUntilItExpires) {
    launch();
    touch(caches() / kPreviewCacheSubpath / "a.jpg");
    touch(caches() / kThumbCacheSubpath / "a.jpg");

    app().enterBackground();
    // Both checks run without a pump, so the preview cache is emptied synchronously inside
    // enterBackground while the thumbnail cache is kept.
    EXPECT_FALSE(fs::exists(caches() / kPreviewCacheSubpath / "a.jpg"));
    EXPECT_TRUE(fs::exists(caches() / kThumbCacheSubpath / "a.jpg"));
    EXPECT_NE(delegate_->backgroundTask(), ui::kBackgroundTaskInvalid);
    EXPECT_EQ(app().openBackgroundTaskCount(), 1u);

    // Moving one second past kBackgroundTime lets the task expire, and the delegate's handle goes
    // back to invalid.
    advance(ui::Application::kBackgroundTime + 1);
    EXPECT_EQ(app().openBackgroundTaskCount(), 0u);
    EXPECT_EQ(delegate_->backgroundTask(), ui::kBackgroundTaskInvalid);
}

TEST_F(AppDelegateTest, ABackgroundSaveIsKeptAliveUntilItEndsThenItsTaskEndsWithinASecond) {
    launch();
    auto setting = Setting::sharedInstance();
    setting->setIsSaving(true);
    app().enterBackground();
    // Five seconds into the background, the task is still open, because the save is still marked
    // as running.
    advance(5);
    EXPECT_EQ(app().openBackgroundTaskCount(), 1u);

    setting->setIsSaving(false);
    // One second after the save ends is enough for the task to end.
    advance(1.0);
    EXPECT_EQ(app().openBackgroundTaskCount(), 0u);
    EXPECT_EQ(delegate_->backgroundTask(), ui::kBackgroundTaskInvalid);
}

// Back to the background before the first task ended: the first is ended, not lost, and nothing
// belonging to it (its poller, its expiry) may end the newer one.
TEST_F(AppDelegateTest, ASecondVisitToTheBackgroundEndsTheFirstTaskAndKeepsTheNewOne) {
    launch();
    auto setting = Setting::sharedInstance();
    setting->setIsSaving(true);
    app().enterBackground();
    const auto first = delegate_->backgroundTask();
    app().enterForeground();
    EXPECT_EQ(app().openBackgroundTaskCount(), 1u) << "returning to the foreground keeps the task";

    app().enterBackground();
    const auto second = delegate_->backgroundTask();
    // The second visit opens a new task, and the count staying at 1 shows that the first one was
    // ended.
    EXPECT_NE(second, first);
    EXPECT_NE(second, ui::kBackgroundTaskInvalid);
    EXPECT_EQ(app().openBackgroundTaskCount(), 1u);

    advance(3);
    // Three seconds later, nothing from the first visit has replaced or ended the second task.
    EXPECT_EQ(delegate_->backgroundTask(), second);
    setting->setIsSaving(false);
    advance(1.0);
    EXPECT_EQ(app().openBackgroundTaskCount(), 0u);
    EXPECT_EQ(delegate_->backgroundTask(), ui::kBackgroundTaskInvalid);
}

TEST_F(AppDelegateTest, TheExpiryOfASaveThatNeverEndsEndsTheTask) {
    launch();
    auto setting = Setting::sharedInstance();
    setting->setIsSaving(true);
    app().enterBackground();
    // The expiry ends the task even though the save is still running.
    advance(ui::Application::kBackgroundTime + 1);
    EXPECT_EQ(app().openBackgroundTaskCount(), 0u);
    EXPECT_EQ(delegate_->backgroundTask(), ui::kBackgroundTaskInvalid);
    setting->setIsSaving(false);
    // The save ending afterwards neither opens a task nor ends one.
    advance(2);
    EXPECT_EQ(app().openBackgroundTaskCount(), 0u);
}

TEST_F(AppDelegateTest, OnlyTheSharingKitsCallbackGoesToTheSharingKit) {
    launch();
    // A build with a Facebook identifier.
    const auto settings = BuildSettings::load(std::string(TN_SOURCE_DIR) + "/resources/build-settings.json",
                                              [](const std::string& name) -> std::optional<std::string> {
                                                  // Only the Facebook identifier is answered, with
                                                  // 1234, so the configuration below is built for that
                                                  // identifier alone.
                                                  if (name == BuildSettings::environmentName("facebookAppId"))
                                                      return "1234";
                                                  return std::nullopt;
                                              });
    services::SharingKit::setConfiguration(SharingConfiguration::create(settings));
    // The kit's answer for its own URL is the reference; the next two checks are compared with
    // that answer, whatever it is.
    const bool kitAnswer = services::SharingKit::handleFacebookOpenURL("fb1234://authorize");
    EXPECT_EQ(delegate_->handleOpenURL("fb1234://authorize#token=1"), kitAnswer);
    EXPECT_EQ(app().openURL("fb1234suffix://authorize"), kitAnswer);
    for (const std::string url :
         {"https://example.org/fb1234", "fb123://authorize", "twinklenook://open", ""})
        EXPECT_TRUE(app().openURL(url)) << url;
    // A default configuration is installed again for the tests that follow.
    services::SharingKit::setConfiguration(SharingConfiguration::create());
}

}  // namespace
