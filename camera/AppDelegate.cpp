/*
 * Sets the app up at launch and steers it into and out of the background. didFinishLaunching
 * starts analytics, the shutter sound and crash reporting, puts the camera controller in a new
 * window, configures sharing and the rating prompt, and, when the settings ask, empties the cache
 * folder on a detached thread whose end is published through clearCacheDone_. On entering the
 * background it opens one background task, kept in bgTask_, and either polls each second until
 * saving ends or clears the preview cache. endBackgroundTask is where a task is ended and where
 * bgTask_ and the save poller are dropped together.
 */
#include "camera/AppDelegate.h"

#include <filesystem>
#include <system_error>
#include <thread>
#include <vector>

#include "album/CacheManager.h"
#include "album/SharingConfiguration.h"
#include "app/BuildSettings.h"
#include "app/CommonFilePath.h"
#include "app/CommonInfo.h"
#include "app/MotionOrientation.h"
#include "app/Setting.h"
#include "app/ShutterSound.h"
#include "camera/CameraViewController.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Thread.h"
#include "platform/foundation/ThreadChecks.h"
#include "platform/services/CrashReporter.h"
#include "platform/services/RatingPrompt.h"
#include "platform/services/SharingKit.h"
#include "platform/services/UsageAnalytics.h"
#include "platform/ui/core/DeviceProfile.h"
#include "platform/ui/core/Window.h"

namespace {

// How often the background task looks whether the save it waits for has finished.
constexpr double kSavePollInterval = 1.0;

// Turns a configuration value into text: a string as it is, an integer in decimal (42 gives "42"),
// and any other kind as an empty string.
std::string stringValue(const services::ConfigurationValue& value) {
    if (const auto* text = std::get_if<std::string>(&value)) return *text;
    if (const auto* number = std::get_if<std::int64_t>(&value)) return std::to_string(*number);
    return {};
}

}  // namespace

std::shared_ptr<AppDelegate> AppDelegate::create() {
    return std::make_shared<AppDelegate>();
}

bool AppDelegate::didFinishLaunching(ui::Application& /*application*/) {
    foundation::assertMainThread();
    const auto settings = BuildSettings::shared();
    services::UsageAnalytics::shared().startSession(settings->analyticsKey());
    ShutterSound::initializeAudioSession();
    // Made now so the sounds are loaded before the first shot.
    ShutterSound::sharedInstance();
    services::CrashReporter::shared().start(settings->crashReportKey());

    window_ = ui::Window::create(ui::DeviceProfile::current().screenBounds());
    viewController_ = CameraViewController::create();
    window_->setRootViewController(viewController_);
    window_->makeKeyAndVisible();

    services::SharingKit::setConfiguration(SharingConfiguration::create());
    services::SharingKit::initialize();

    services::RatingPrompt::Configuration rating;
    rating.reviewURL = CommonInfo::reviewURLForAppID(settings->storeIdentifier());
    rating.daysUntilPrompt = 3.0;
    rating.usesUntilPrompt = 3;
    rating.remindPeriodDays = 2.0;
    rating.applicationName = foundation::localizedString("NUVEL_AppTitle_Full");
    services::RatingPrompt::shared()->configure(rating);

    MotionOrientation::initialize();

    // The future is stored before the thread starts, so clearCacheDone() is valid once launching
    // returns. The promise is shared so the detached thread keeps it alive after this scope ends.
    // When no clearing is asked for, clearCacheDone_ stays default-constructed and is not valid.
    if (Setting::sharedInstance()->clearCacheNeeded()) {
        auto done = std::make_shared<std::promise<void>>();
        clearCacheDone_ = done->get_future().share();
        foundation::startThread([done] {
            clearCache();
            done->set_value();
        }).detach();
    }
    return true;
}

void AppDelegate::clearCache() {
    // Only the "igs" folder under the cache directory is touched; a missing folder, or an error
    // while checking it, returns at once.
    const std::filesystem::path folder = std::filesystem::path(CommonFilePath::cacheDirectory()) / "igs";
    std::error_code error;
    if (!std::filesystem::is_directory(folder, error)) return;
    // The top-level entries go with all they hold; a failed removal leaves that one and goes on.
    std::vector<std::filesystem::path> entries;
    // Entries are collected first and removed afterwards, so nothing is deleted under a live
    // iterator. An error while listing stops the listing, but whatever was collected is still
    // removed.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error))
        entries.push_back(it->path());
    for (const auto& entry : entries) {
        std::error_code removeError;
        std::filesystem::remove_all(entry, removeError);
    }
}

void AppDelegate::applicationDidEnterBackground(ui::Application& application) {
    foundation::assertMainThread();
    if (viewController_) viewController_->applicationDidEnterBackground();
    // Devices without multitasking get no background task.
    if (!ui::DeviceProfile::current().multitaskingSupported) return;

    // A task still open from an earlier visit to the background would never be ended once its
    // identifier is overwritten; the save it waited for, if any, is watched again below.
    endBackgroundTask(application, bgTask_);

    const std::weak_ptr<AppDelegate> weakSelf = weak_from_this();
    // The expiry handler is made before its task has an identifier; it reads the one it belongs to here.
    const auto task = std::make_shared<ui::BackgroundTaskIdentifier>(ui::kBackgroundTaskInvalid);
    *task = application.beginBackgroundTask([weakSelf, task] {
        if (const auto self = weakSelf.lock())
            self->endBackgroundTask(ui::Application::sharedApplication(), *task);
    });
    // Kept so endBackgroundTask can tell the current task from older ones whose handlers fire
    // late.
    bgTask_ = *task;

    if (Setting::sharedInstance()->isSaving()) {
        // The poller captures its own task's identifier by value, so it ends that task even if
        // bgTask_ has changed meanwhile.
        const ui::BackgroundTaskIdentifier waiting = *task;
        savePoller_ = foundation::Timer::scheduledTimer(
            kSavePollInterval, true, [weakSelf, waiting](foundation::Timer& timer) {
                // Repeats every kSavePollInterval seconds. The timer stops itself first, so it
                // fires no more even when the delegate is gone and the task cannot be ended here.
                if (Setting::sharedInstance()->isSaving()) return;
                timer.invalidate();
                if (const auto self = weakSelf.lock())
                    self->endBackgroundTask(ui::Application::sharedApplication(), waiting);
            });
    } else {
        // The task stays open until its time runs out.
        CacheManager::defaultManager()->removeCacheSubpath(kPreviewCacheSubpath);
    }
}

void AppDelegate::endBackgroundTask(ui::Application& application, ui::BackgroundTaskIdentifier task) {
    if (task == ui::kBackgroundTaskInvalid) return;
    application.endBackgroundTask(task);
    // The application is told to end any valid task, but the stored state is cleared only for the
    // current one. Ending the current task also stops the poller, since it has no task left to
    // wait for.
    if (task != bgTask_) return;
    bgTask_ = ui::kBackgroundTaskInvalid;
    if (savePoller_) savePoller_->invalidate();
    savePoller_.reset();
}

void AppDelegate::applicationWillEnterForeground(ui::Application& /*application*/) {
    if (viewController_) viewController_->applicationWillEnterForeground();
}

bool AppDelegate::handleOpenURL(ui::Application& /*application*/, const std::string& url) {
    return handleOpenURL(url);
}

bool AppDelegate::handleOpenURL(const std::string& url) {
    const std::string appId =
        stringValue(services::SharingKit::configuration()->valueForKey("facebookAppId"));
    const std::string prefix = "fb" + appId;
    const auto colon = url.find(':');
    const std::string scheme = colon == std::string::npos ? std::string() : url.substr(0, colon);
    if (scheme.starts_with(prefix)) return services::SharingKit::handleFacebookOpenURL(url);
    return true;
}
