#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/foundation/Object.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/core/InterfaceOrientation.h"

namespace ui {

class Application;
class Window;

// Posted on the main thread, after the delegate has heard the same event.
inline constexpr const char* kApplicationDidEnterBackgroundNotification =
    "ApplicationDidEnterBackgroundNotification";
inline constexpr const char* kApplicationWillEnterForegroundNotification =
    "ApplicationWillEnterForegroundNotification";
inline constexpr const char* kApplicationDidReceiveMemoryWarningNotification =
    "ApplicationDidReceiveMemoryWarningNotification";

// Raw values as the platform's.
enum class StatusBarStyle { Default = 0, BlackTranslucent = 1, BlackOpaque = 2 };
enum class StatusBarAnimation { None = 0, Fade = 1, Slide = 2 };
enum class ApplicationState { Active = 0, Inactive = 1, Background = 2 };

using BackgroundTaskIdentifier = uint32_t;
inline constexpr BackgroundTaskIdentifier kBackgroundTaskInvalid = 0;

// What the application object tells the application. Every call is on the main thread. The
// application loop makes its delegate by class name, so a delegate class states TN_OBJECT.
class ApplicationDelegate : public foundation::Object {
    TN_ROOT_OBJECT(ApplicationDelegate);

public:
    virtual ~ApplicationDelegate() = default;
    virtual bool didFinishLaunching(Application& /*application*/) { return true; }
    virtual void applicationWillResignActive(Application& /*application*/) {}
    virtual void applicationDidEnterBackground(Application& /*application*/) {}
    virtual void applicationWillEnterForeground(Application& /*application*/) {}
    virtual void applicationDidBecomeActive(Application& /*application*/) {}
    virtual void applicationWillTerminate(Application& /*application*/) {}
    virtual void applicationDidReceiveMemoryWarning(Application& /*application*/) {}
    virtual bool handleOpenURL(Application& /*application*/, const std::string& /*url*/) { return false; }
    // The default answers handleOpenURL.
    virtual bool openURL(Application& application, const std::string& url,
                         const std::string& /*sourceApplication*/) {
        return handleOpenURL(application, url);
    }
};

// The one application object: its delegate, the life cycle events the host (window host, test
// or script) reports, the status bar's state, and background tasks that keep the application
// running for a while in the background. Life cycle calls are made on the main thread;
// background tasks may be ended from any thread.
class Application {
public:
    static Application& sharedApplication();

    // The process's application loop: makes the delegate of class `delegateClassName` through the
    // class registry, launches and runs the main run loop until it is stopped; answers the exit
    // status (1 when no application delegate of that name can be made).
    int run(const std::string& delegateClassName);

    void setDelegate(std::shared_ptr<ApplicationDelegate> delegate) { delegate_ = std::move(delegate); }
    const std::shared_ptr<ApplicationDelegate>& delegate() const { return delegate_; }

    // Life cycle, as the host reports it.
    bool launch();
    void enterBackground();
    void enterForeground();
    void receiveMemoryWarning();
    bool openURL(const std::string& url, const std::string& sourceApplication = {});
    void terminate();
    ApplicationState applicationState() const { return state_; }

    std::shared_ptr<Window> keyWindow() const;

    // Status bar.
    StatusBarStyle statusBarStyle() const { return statusBarStyle_; }
    void setStatusBarStyle(StatusBarStyle style, bool animated = false);
    bool isStatusBarHidden() const { return statusBarHidden_; }
    void setStatusBarHidden(bool hidden, StatusBarAnimation animation = StatusBarAnimation::None);
    StatusBarAnimation lastStatusBarAnimation() const { return lastStatusBarAnimation_; }
    InterfaceOrientation statusBarOrientation() const { return statusBarOrientation_; }
    void setStatusBarOrientation(InterfaceOrientation o) { statusBarOrientation_ = o; }

    // The device turned: the front screen turns with it when it accepts the orientation.
    void deviceOrientationDidChange(InterfaceOrientation orientation);

    // Background tasks: the expiration handler runs on the main thread when the background
    // time runs out, and the task is then ended if the handler did not end it.
    BackgroundTaskIdentifier beginBackgroundTask(std::function<void()> expirationHandler);
    // Ending an unknown or invalid task does nothing.
    void endBackgroundTask(BackgroundTaskIdentifier identifier);
    size_t openBackgroundTaskCount() const;
    // Seconds of background time left (infinity in the foreground).
    double backgroundTimeRemaining() const;
    static constexpr double kBackgroundTime = 600;

    // Back to a freshly started application; tests call it between cases.
    void reset();

private:
    Application() = default;
    void scheduleExpiry();
    void expire();

    std::shared_ptr<ApplicationDelegate> delegate_;
    ApplicationState state_ = ApplicationState::Inactive;
    StatusBarStyle statusBarStyle_ = StatusBarStyle::Default;
    bool statusBarHidden_ = false;
    StatusBarAnimation lastStatusBarAnimation_ = StatusBarAnimation::None;
    InterfaceOrientation statusBarOrientation_ = InterfaceOrientation::Portrait;

    mutable std::mutex tasksMutex_;
    std::map<BackgroundTaskIdentifier, std::function<void()>> tasks_;
    BackgroundTaskIdentifier nextTask_ = 1;
    double backgroundSince_ = 0;
    std::shared_ptr<foundation::Timer> expiryTimer_;
};

}  // namespace ui
