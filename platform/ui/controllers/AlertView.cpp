/*
 * Shows alerts one at a time. current() holds the alert on screen and waiting() is a first-in,
 * first-out queue of alerts shown while another was up. show either presents into the key window
 * or queues the alert. gone, which runs after a dismissal, clears current and shows the next
 * waiting alert. reset drops both without telling delegates.
 */
#include "platform/ui/controllers/AlertView.h"

#include <deque>

#include "platform/foundation/Log.h"
#include "platform/ui/core/Window.h"

namespace ui {

namespace {
// Function-local statics are made on first use and shared by every alert.
std::shared_ptr<AlertView>& current() {
    static std::shared_ptr<AlertView> alert;
    return alert;
}
std::deque<std::shared_ptr<AlertView>>& waiting() {
    static std::deque<std::shared_ptr<AlertView>> alerts;
    return alerts;
}
}  // namespace

std::shared_ptr<AlertView> AlertView::create(std::string title, std::string message,
                                             std::weak_ptr<AlertViewDelegate> delegate,
                                             const std::string& cancelButtonTitle,
                                             const std::vector<std::string>& otherButtonTitles) {
    auto alert = std::shared_ptr<AlertView>(new AlertView(std::move(title), std::move(message)));
    alert->delegate_ = std::move(delegate);
    // The cancel button is added first, so it takes index 0; the other titles follow it.
    if (!cancelButtonTitle.empty()) alert->cancelIndex_ = alert->addButtonTitle(cancelButtonTitle);
    for (const auto& t : otherButtonTitles) {
        const int index = alert->addButtonTitle(t);
        if (alert->firstOtherIndex_ < 0) alert->firstOtherIndex_ = index;
    }
    return alert;
}

graphics::Rect AlertView::panelFrame(const graphics::Rect& bounds, float contentHeight) const {
    const float w = std::min(284.0f, bounds.size.width - 20);
    return graphics::Rect::make(std::round((bounds.size.width - w) / 2),
                                std::round((bounds.size.height - contentHeight) / 2), w, contentHeight);
}

void AlertView::show() {
    auto self = std::static_pointer_cast<AlertView>(shared_from_this());
    // Showing an alert that is already up or already queued does nothing, so the queue never holds
    // it twice.
    if (current() == self || std::find(waiting().begin(), waiting().end(), self) != waiting().end()) return;
    if (current()) {
        waiting().push_back(self);
        return;
    }
    auto window = Window::keyWindow();
    // With no key window the alert is neither shown nor queued, and current stays empty.
    if (!window) {
        foundation::logWarning("ui", "alert \"" + title() + "\" has no window to show in");
        return;
    }
    current() = self;
    present(window, true);
}

void AlertView::clicked(int index) {
    if (auto d = delegate_.lock()) d->alertViewClickedButtonAtIndex(*this, index);
}
void AlertView::willDismiss(int index) {
    if (auto d = delegate_.lock()) d->alertViewWillDismissWithButtonIndex(*this, index);
}
void AlertView::didDismiss(int index) {
    if (auto d = delegate_.lock()) d->alertViewDidDismissWithButtonIndex(*this, index);
}

void AlertView::gone() {
    // current is cleared only when this alert is the one up. If the next alert finds no key
    // window, it is dropped and the rest of the queue waits for a later gone.
    if (current().get() == this) current().reset();
    if (waiting().empty()) return;
    auto next = waiting().front();
    waiting().pop_front();
    next->show();
}

std::vector<std::shared_ptr<AlertView>> AlertView::visibleAlerts() {
    if (current()) return {current()};
    return {};
}

std::vector<std::shared_ptr<AlertView>> AlertView::pendingAlerts() {
    return {waiting().begin(), waiting().end()};
}

void AlertView::reset() {
    waiting().clear();
    // The alert is removed directly, so no delegate call or gone runs for it.
    if (auto alert = current()) alert->removeFromSuperview();
    current().reset();
}

}  // namespace ui
