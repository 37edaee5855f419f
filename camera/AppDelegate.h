#pragma once

#include <future>
#include <memory>
#include <string>

#include "platform/ui/controllers/Application.h"

class CameraViewController;

namespace foundation {
class Timer;
}

namespace ui {
class Window;
}

// Starts the shared services in their fixed order, puts the camera screen in the window, keeps the
// application alive in the background while a photo is still being saved, and hands the sharing
// kit its login callback. Main thread only, except clearCache(), which runs on a thread of its own.
class AppDelegate : public ui::ApplicationDelegate, public std::enable_shared_from_this<AppDelegate> {
    TN_OBJECT(AppDelegate, ui::ApplicationDelegate);

public:
    static std::shared_ptr<AppDelegate> create();

    bool didFinishLaunching(ui::Application& application) override;
    void applicationDidEnterBackground(ui::Application& application) override;
    void applicationWillEnterForeground(ui::Application& application) override;
    using ui::ApplicationDelegate::handleOpenURL;
    bool handleOpenURL(ui::Application& application, const std::string& url) override;
    // Answers the sharing kit's word for its login callback ("fb" and the Facebook identifier);
    // any other URL is accepted and left alone.
    bool handleOpenURL(const std::string& url);

    // Empties the photo-sharing hand-off folder, keeping the folder itself; failed removals are skipped.
    static void clearCache();

    const std::shared_ptr<ui::Window>& window() const { return window_; }
    void setWindow(std::shared_ptr<ui::Window> window) { window_ = std::move(window); }
    const std::shared_ptr<CameraViewController>& viewController() const { return viewController_; }
    void setViewController(std::shared_ptr<CameraViewController> controller) {
        viewController_ = std::move(controller);
    }
    // Becomes ready once the emptying that start-up set going has ended; not valid when the settings
    // did not ask for one.
    const std::shared_future<void>& clearCacheDone() const { return clearCacheDone_; }
    // The background task kept open now, or kBackgroundTaskInvalid.
    ui::BackgroundTaskIdentifier backgroundTask() const { return bgTask_; }

private:
    // Ends `task` and forgets it when it is still the one kept open: a late handler of an older
    // task must never end the newer one.
    void endBackgroundTask(ui::Application& application, ui::BackgroundTaskIdentifier task);

    ui::BackgroundTaskIdentifier bgTask_ = ui::kBackgroundTaskInvalid;
    // Watches the save the open task waits for.
    std::shared_ptr<foundation::Timer> savePoller_;
    std::shared_future<void> clearCacheDone_;
    std::shared_ptr<ui::Window> window_;
    std::shared_ptr<CameraViewController> viewController_;
};
