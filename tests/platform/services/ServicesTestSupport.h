#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/testing/TemporaryFolder.h"
#include "platform/graphics/Image.h"
#include "platform/services/DialogPresenter.h"

namespace services::testing {

// A private desktop for the whole test process: its own application registry (XDG data and config
// folders) with a JPEG viewer, a receiver of the photo-sharing hand-off that also handles
// "instagram://", and a mail client; and a folder of fake helper programs. Set up before any test runs,
// because the registry is read once per process.
struct TestDesktop {
    foundation::testing::TemporaryFolder folder{"tn-services"};  // removed when the process ends
    std::string root = folder.path();
    std::string binFolder;     // holds xdg-email when mail is "installed"
    std::string launchRecord;  // what the registered applications were started with
    std::string mailRecord;    // the arguments xdg-email was given
    std::string originalPath;
    static const TestDesktop& instance();
    void installMailHelper(bool installed) const;
    // Runs `launch` and waits for a registered application to record that it started.
    bool waitForLaunch(const std::function<void()>& launch) const;
};

// Records what the services put on screen.
class RecordingPresenter : public DialogPresenter {
public:
    struct Alert {
        std::string title, message, button;
    };
    bool presentMenu(const Menu& menu, const std::shared_ptr<ui::View>&, bool) override {
        menus.push_back(menu);
        return true;
    }
    void dismissMenu(bool) override { ++dismissals; }
    void showAlert(const std::string& title, const std::string& message, const std::string& button) override {
        alerts.push_back({title, message, button});
    }
    std::vector<Menu> menus;
    std::vector<Alert> alerts;
    int dismissals = 0;
};

// A small picture whose pixels tell its corners apart.
graphics::ImagePtr makeTestImage(int width, int height);

}  // namespace services::testing
