#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/Setting.h"
#include "camera/CameraViewController.h"
#include "imaging/GPUPowerfulImageStillCamera.h"
#include "imaging/LSLookupLens.h"
#include "imaging/SourceManager.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/testing/TemporaryHome.h"
#include "platform/foundation/testing/TestSupport.h"
#include "platform/gpu/GlQueue.h"
#include "platform/media/CameraDescriptor.h"
#include "platform/media/CameraDeviceInput.h"
#include "platform/services/DialogPresenter.h"
#include "platform/services/testing/AlertRecorder.h"
#include "platform/ui/core/DeviceProfile.h"
#include "platform/ui/core/Window.h"
#include "platform/ui/testing/TestDriver.h"
#include "tests/platform/media/FatalCriticals.h"

namespace camera_screen_testing {

using services::testing::AlertRecorder;

// The camera screen as the root of a phone-sized window, over the test-pattern camera, with its own
// home and settings and a manual clock.
class CameraViewControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        foundation::testing::useManualClock(100);
        alerts_ = std::make_shared<AlertRecorder>();
        services::DialogPresenter::setCurrent(alerts_);
        media::CameraSelection::setOption("test");
        Setting::sharedInstance()->setUserDefaults(
            foundation::UserDefaults::create(home_.file("defaults.json")));
        SourceManager::defaultManager()->setSourceModeToCamera();
        SourceManager::defaultManager()->setUseFrontCamera(false);
        ui::DeviceProfile::setCurrent(profile());
        window_ = ui::Window::create(profile().screenBounds());
        screen_ = CameraViewController::create();
        window_->setRootViewController(screen_);
        window_->makeKeyAndVisible();
        driver_ = ui::TestDriver::create(window_);
        driver_->pump();
    }
    void TearDown() override {
        window_->setRootViewController(nullptr);
        driver_->pump();
        screen_.reset();
        // The shared camera outlives the screen: stop it and let its last frame finish, so no
        // upload is still running when the test's process exits.
        SourceManager::defaultManager()->videoCamera()->stopCameraCapture();
        gpu::GlQueue::shared().runSync([] {});
        services::DialogPresenter::setCurrent(nullptr);
        ui::DeviceProfile::setCurrent(ui::DeviceProfile::phone());
        foundation::testing::useSystemClock();
    }

    // The device the screen believes it runs on; the window fills its screen.
    virtual ui::DeviceProfile profile() const { return ui::DeviceProfile::phone(); }

    // A view of the camera screen, shown or not (also while another screen covers it), by its outlet name.
    std::shared_ptr<ui::View> named(const std::string& name) const { return findIn(screen_->view(), name); }
    static std::shared_ptr<ui::View> findIn(const std::shared_ptr<ui::View>& view, const std::string& name) {
        if (!view) return nullptr;
        if (view->accessibilityIdentifier() == name) return view;
        for (const auto& child : view->subviews())
            if (auto found = findIn(child, name)) return found;
        return nullptr;
    }
    std::shared_ptr<LSLookupLens> lookupLens() const {
        return std::dynamic_pointer_cast<LSLookupLens>(screen_->selectedLens());
    }
    std::shared_ptr<media::CameraDeviceInput> device() const {
        return SourceManager::defaultManager()->videoCamera()->videoInput();
    }

    // One photo per press, taken at once, without a border or a copy to the photo library.
    static void takeOnePlainPhotoPerPress() {
        auto setting = Setting::sharedInstance();
        setting->setCaptureDelay(0);
        setting->setCaptureFrame(0x0101);
        setting->setCaptureFrameBorderWidth(0);
        setting->setAlsoSaveToPhotoAlbum(false);
    }

    // Runs the main queue until `done` holds. Waits for an event, never for a time: the bound only
    // keeps a broken camera from hanging the test.
    bool pumpUntil(const std::function<bool()>& done) {
        const bool reached = foundation::testing::pumpMainQueueUntil(done, 30);
        driver_->pump();
        return reached;
    }

    // Detaches the lens from the camera and attaches it again, as every shot, album visit and switch
    // does, then waits until the camera's frames have told the lens their size once more.
    bool reattachLensAndWaitForItsFrameSize() {
        screen_->dettachFromSource();
        screen_->attachToSource();
        return pumpUntil([&] { return !screen_->selectedLens()->inputSize().isEmpty(); });
    }

    std::shared_ptr<AlertRecorder> alerts_;
    const foundation::testing::TemporaryHome home_{"tn-camera-screen"};
    std::shared_ptr<ui::Window> window_;
    std::shared_ptr<CameraViewController> screen_;
    std::shared_ptr<ui::TestDriver> driver_;
};

}  // namespace camera_screen_testing
