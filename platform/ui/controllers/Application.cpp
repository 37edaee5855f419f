/*
 * Holds the one application object. It passes life cycle events reported by the host to the
 * delegate and the notification center, and tracks state and status bar values. enterBackground
 * records the time and sets a timer for the remaining background time. When that timer fires,
 * expire runs each open task's handler and ends any task still open, while enterForeground cancels
 * the timer. The task map is guarded by a mutex because tasks may be ended from other threads.
 */
#include "platform/ui/controllers/Application.h"

#include <limits>

#include "platform/foundation/ClassRegistry.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/core/Window.h"

namespace ui {

Application& Application::sharedApplication() {
    // The object is allocated once and never deleted, so the returned reference stays valid to the
    // end of the process.
    static Application* application = new Application();
    return *application;
}

int Application::run(const std::string& delegateClassName) {
    auto delegate = foundation::ClassRegistry::shared().make<ApplicationDelegate>(delegateClassName);
    // An unknown class name exits with status 1 before anything is launched.
    if (!delegate) {
        foundation::logError("ui", "no application delegate class named " + delegateClassName);
        return 1;
    }
    setDelegate(std::move(delegate));
    // A false didFinishLaunching makes run return 1 without running the loop or calling terminate.
    if (!launch()) return 1;
    foundation::RunLoop::main().run();
    // This runs only after the main run loop has been stopped and returns.
    terminate();
    return 0;
}

std::shared_ptr<Window> Application::keyWindow() const {
    return Window::keyWindow();
}

bool Application::launch() {
    // The state becomes Active, and the delegate hears didBecomeActive, even when launching fails;
    // with no delegate, launch succeeds.
    const bool ok = delegate_ ? delegate_->didFinishLaunching(*this) : true;
    state_ = ApplicationState::Active;
    if (delegate_) delegate_->applicationDidBecomeActive(*this);
    return ok;
}

void Application::enterBackground() {
    // Repeated calls are ignored. The delegate hears willResignActive before the state changes,
    // and didEnterBackground before the notification is posted.
    if (state_ == ApplicationState::Background) return;
    if (delegate_) delegate_->applicationWillResignActive(*this);
    state_ = ApplicationState::Background;
    backgroundSince_ = foundation::systemClock()->now();
    if (delegate_) delegate_->applicationDidEnterBackground(*this);
    foundation::NotificationCenter::defaultCenter().post(kApplicationDidEnterBackgroundNotification, this);
    // The time was just recorded, so the timer is set for about kBackgroundTime, 600 seconds.
    scheduleExpiry();
}

void Application::enterForeground() {
    if (state_ != ApplicationState::Background) return;
    // Tasks stay open in the foreground, where their time does not run out.
    if (expiryTimer_) expiryTimer_->invalidate();
    expiryTimer_.reset();
    if (delegate_) delegate_->applicationWillEnterForeground(*this);
    foundation::NotificationCenter::defaultCenter().post(kApplicationWillEnterForegroundNotification, this);
    state_ = ApplicationState::Active;
    if (delegate_) delegate_->applicationDidBecomeActive(*this);
}

void Application::receiveMemoryWarning() {
    if (delegate_) delegate_->applicationDidReceiveMemoryWarning(*this);
    foundation::NotificationCenter::defaultCenter().post(kApplicationDidReceiveMemoryWarningNotification,
                                                         this);
}

bool Application::openURL(const std::string& url, const std::string& sourceApplication) {
    return delegate_ ? delegate_->openURL(*this, url, sourceApplication) : false;
}

void Application::terminate() {
    if (delegate_) delegate_->applicationWillTerminate(*this);
}

void Application::setStatusBarStyle(StatusBarStyle style, bool /*animated*/) {
    // The animated flag is ignored; the style takes effect at once.
    statusBarStyle_ = style;
}

void Application::setStatusBarHidden(bool hidden, StatusBarAnimation animation) {
    statusBarHidden_ = hidden;
    lastStatusBarAnimation_ = animation;
}

BackgroundTaskIdentifier Application::beginBackgroundTask(std::function<void()> expirationHandler) {
    BackgroundTaskIdentifier id;
    {
        std::lock_guard lock(tasksMutex_);
        id = nextTask_++;
        // Identifiers count up from 1. When the counter wraps from the largest value to 0, which
        // is kBackgroundTaskInvalid, it is moved on to 1.
        if (nextTask_ == kBackgroundTaskInvalid) nextTask_ = 1;
        tasks_[id] = std::move(expirationHandler);
    }
    return id;
}

void Application::endBackgroundTask(BackgroundTaskIdentifier identifier) {
    std::lock_guard lock(tasksMutex_);
    // Erasing an unknown identifier, or 0, does nothing.
    tasks_.erase(identifier);
}

size_t Application::openBackgroundTaskCount() const {
    std::lock_guard lock(tasksMutex_);
    return tasks_.size();
}

double Application::backgroundTimeRemaining() const {
    // Outside the background the answer is infinity. Otherwise it is 600 less the elapsed time,
    // floored at 0; 120 seconds after entering the background it is 480.
    if (state_ != ApplicationState::Background) return std::numeric_limits<double>::infinity();
    return std::max(0.0, kBackgroundTime - (foundation::systemClock()->now() - backgroundSince_));
}

void Application::scheduleExpiry() {
    // The earlier timer is invalidated first, so only one expiry can ever fire.
    if (expiryTimer_) expiryTimer_->invalidate();
    expiryTimer_ = foundation::Timer::scheduledTimer(backgroundTimeRemaining(), false,
                                                     [this](foundation::Timer&) { expire(); });
}

void Application::expire() {
    // The timer has fired, so it is dropped; a later enterForeground then has nothing to
    // invalidate.
    expiryTimer_.reset();
    std::vector<std::pair<BackgroundTaskIdentifier, std::function<void()>>> expiring;
    {
        std::lock_guard lock(tasksMutex_);
        // Copying under the lock lets the handlers run without it, since a handler may call
        // endBackgroundTask, which takes the same mutex. Tasks begun during the handlers are not
        // in the copy.
        expiring.assign(tasks_.begin(), tasks_.end());
    }
    for (auto& [id, handler] : expiring) {
        if (handler) handler();
        std::lock_guard lock(tasksMutex_);
        // erase answers 1 only when the handler left its task open; that task is ended here and a
        // warning is logged.
        if (tasks_.erase(id))
            foundation::logWarning("ui", "a background task outlived its time and was ended");
    }
}

void Application::reset() {
    // nextTask_ and backgroundSince_ keep their values; everything else returns to its starting
    // state.
    if (expiryTimer_) expiryTimer_->invalidate();
    expiryTimer_.reset();
    {
        std::lock_guard lock(tasksMutex_);
        tasks_.clear();
    }
    delegate_.reset();
    state_ = ApplicationState::Inactive;
    statusBarStyle_ = StatusBarStyle::Default;
    statusBarHidden_ = false;
    lastStatusBarAnimation_ = StatusBarAnimation::None;
    statusBarOrientation_ = InterfaceOrientation::Portrait;
}

}  // namespace ui
