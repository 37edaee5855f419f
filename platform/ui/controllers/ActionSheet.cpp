/*
 * Builds and shows action sheets on top of the shared dialog machinery. create adds button titles
 * in index order and records the special indexes; panelFrame pins the panel near the window's
 * bottom edge; showInView presents over the given view's window; and the dialog hooks pass clicks
 * and dismissals on to the delegate while it is still alive.
 */
#include "platform/ui/controllers/ActionSheet.h"

#include "platform/foundation/Log.h"
#include "platform/ui/core/Window.h"

namespace ui {

std::shared_ptr<ActionSheet> ActionSheet::create(std::string title,
                                                 std::weak_ptr<ActionSheetDelegate> delegate,
                                                 const std::string& cancelButtonTitle,
                                                 const std::string& destructiveButtonTitle,
                                                 const std::vector<std::string>& otherButtonTitles) {
    auto sheet = std::shared_ptr<ActionSheet>(new ActionSheet(std::move(title)));
    sheet->delegate_ = std::move(delegate);
    // The order of the addButtonTitle calls fixes the indexes. With destructive "Delete", others
    // "A" and "B", and cancel "Cancel", they come out as 0, 1, 2 and 3. An empty destructive title
    // adds no button and leaves destructiveIndex_ at -1.
    if (!destructiveButtonTitle.empty())
        sheet->destructiveIndex_ = sheet->addButtonTitle(destructiveButtonTitle);
    for (const auto& t : otherButtonTitles) {
        const int index = sheet->addButtonTitle(t);
        // Only the first other title sets firstOtherIndex_.
        if (sheet->firstOtherIndex_ < 0) sheet->firstOtherIndex_ = index;
    }
    if (!cancelButtonTitle.empty()) sheet->cancelIndex_ = sheet->addButtonTitle(cancelButtonTitle);
    return sheet;
}

graphics::Rect ActionSheet::panelFrame(const graphics::Rect& bounds, float contentHeight) const {
    // The width is the window width less 10, capped at 400, and the panel is centred. A 320-wide
    // window gives 310 at x 5; a 1024-wide one gives 400 at x 312. The panel's bottom sits 5
    // points above the window's bottom.
    const float w = std::min(bounds.size.width - 10, 400.0f);
    return graphics::Rect::make(std::round((bounds.size.width - w) / 2),
                                bounds.size.height - contentHeight - 5, w, contentHeight);
}

void ActionSheet::showInView(const std::shared_ptr<View>& view) {
    // Showing a sheet that is already up does nothing. A null view, or one with no window, only
    // logs a warning.
    if (isVisible()) return;
    auto window = view ? view->window() : nullptr;
    if (!window) {
        foundation::logWarning("ui", "action sheet shown in a view that is not on screen");
        return;
    }
    present(window, true);
}

void ActionSheet::cancel() {
    if (!isVisible()) return;
    // The strong reference keeps the sheet alive while the delegate runs and the sheet dismisses,
    // even if the delegate drops its last reference.
    auto self = shared_from_this();
    // The delegate hears actionSheetCancel before the will/did dismiss calls, which carry the
    // cancel index; the dismissal is not animated.
    if (auto d = delegate_.lock()) d->actionSheetCancel(*this);
    dismissWithClickedButtonIndex(cancelButtonIndex(), false);
}

void ActionSheet::clicked(int index) {
    if (auto d = delegate_.lock()) d->actionSheetClickedButtonAtIndex(*this, index);
}
void ActionSheet::willDismiss(int index) {
    if (auto d = delegate_.lock()) d->actionSheetWillDismissWithButtonIndex(*this, index);
}
void ActionSheet::didDismiss(int index) {
    if (auto d = delegate_.lock()) d->actionSheetDidDismissWithButtonIndex(*this, index);
}

std::vector<std::shared_ptr<ActionSheet>> ActionSheet::visibleSheets() {
    std::vector<std::shared_ptr<ActionSheet>> sheets;
    // Only direct subviews of the key window are checked; with no key window the list is empty.
    if (auto window = Window::keyWindow()) {
        for (const auto& v : window->subviews()) {
            if (auto sheet = std::dynamic_pointer_cast<ActionSheet>(v); sheet && sheet->isVisible())
                sheets.push_back(sheet);
        }
    }
    return sheets;
}

}  // namespace ui
