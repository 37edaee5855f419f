#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/controllers/DialogView.h"

namespace ui {

class AlertView;

class AlertViewDelegate {
public:
    virtual ~AlertViewDelegate() = default;
    virtual void alertViewClickedButtonAtIndex(AlertView& /*alert*/, int /*index*/) {}
    virtual void alertViewWillDismissWithButtonIndex(AlertView& /*alert*/, int /*index*/) {}
    virtual void alertViewDidDismissWithButtonIndex(AlertView& /*alert*/, int /*index*/) {}
};

// A message with a title and buttons in the middle of the key window. The cancel button is
// index 0 when given, the other buttons follow in order. Alerts shown while one is up wait
// their turn and appear, in order, as each one goes.
class AlertView : public DialogView {
    TN_OBJECT(AlertView, DialogView);

public:
    static std::shared_ptr<AlertView> create(std::string title, std::string message,
                                             std::weak_ptr<AlertViewDelegate> delegate = {},
                                             const std::string& cancelButtonTitle = {},
                                             const std::vector<std::string>& otherButtonTitles = {});

    std::string message() const override { return message_; }
    int addButtonWithTitle(const std::string& title) { return addButtonTitle(title); }
    void setDelegate(std::weak_ptr<AlertViewDelegate> d) { delegate_ = std::move(d); }

    void show();
    // Alerts on screen (at most one) and waiting, in the order they will show.
    static std::vector<std::shared_ptr<AlertView>> visibleAlerts();
    static std::vector<std::shared_ptr<AlertView>> pendingAlerts();
    // Drops every alert without telling delegates; tests call it between cases.
    static void reset();

protected:
    AlertView(std::string title, std::string message)
        : DialogView(std::move(title)), message_(std::move(message)) {}
    graphics::Rect panelFrame(const graphics::Rect& windowBounds, float contentHeight) const override;
    bool buttonsSideBySide() const override { return true; }
    void clicked(int index) override;
    void willDismiss(int index) override;
    void didDismiss(int index) override;
    void gone() override;

private:
    std::string message_;
    std::weak_ptr<AlertViewDelegate> delegate_;
};

}  // namespace ui
