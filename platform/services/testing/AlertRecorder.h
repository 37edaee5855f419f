#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/services/DialogPresenter.h"

namespace services::testing {

// Stands in for the dialogs in tests: menus are taken as shown, alerts are recorded as
// "title: message" in the order they came.
class AlertRecorder : public DialogPresenter {
public:
    bool presentMenu(const Menu&, const std::shared_ptr<ui::View>&, bool) override { return true; }
    void dismissMenu(bool) override {}
    void showAlert(const std::string& title, const std::string& message, const std::string&) override {
        alerts.push_back(title + ": " + message);
    }
    std::vector<std::string> alerts;
};

}  // namespace services::testing
