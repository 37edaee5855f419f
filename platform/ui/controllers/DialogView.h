#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/controllers/OverlayView.h"
#include "platform/ui/controls/Button.h"

namespace ui {

class Label;
class ScrollView;

// What alerts and action sheets share: a full-window layer over everything that swallows
// touches, a panel with a title, an optional message and a column (or pair) of buttons, laid out
// again for every size the window takes, and the rule that a touched button is reported, then the
// dialog goes. Main thread only.
class DialogView : public OverlayView {
    TN_OBJECT(DialogView, OverlayView);

public:
    int numberOfButtons() const { return static_cast<int>(titles_.size()); }
    std::string buttonTitleAtIndex(int index) const;
    int cancelButtonIndex() const { return cancelIndex_; }
    int firstOtherButtonIndex() const { return firstOtherIndex_; }
    const std::string& title() const { return title_; }
    bool isVisible() const { return visible_; }
    // The button views, by index, for hosts and tests.
    const std::vector<std::shared_ptr<Button>>& buttons() const { return buttonViews_; }

    // Goes away as if the button had been touched, without reporting the touch itself.
    void dismissWithClickedButtonIndex(int index, bool animated);

    // Touches end here; nothing behind a dialog takes them.
    void touchesBegan(const TouchSet&, const Event&) override {}
    void touchesMoved(const TouchSet&, const Event&) override {}
    void touchesEnded(const TouchSet&, const Event&) override {}
    void touchesCancelled(const TouchSet&, const Event&) override {}

    static constexpr double kAnimationDuration = 0.2;

protected:
    explicit DialogView(std::string title) : OverlayView({}), title_(std::move(title)) {}
    int addButtonTitle(const std::string& title);

    // Builds the panel inside `window` and shows it.
    void present(const std::shared_ptr<View>& window, bool animated);
    // Panel geometry for the dialog's window bounds; buttons are laid out inside it.
    virtual graphics::Rect panelFrame(const graphics::Rect& windowBounds, float contentHeight) const = 0;
    virtual std::string message() const { return {}; }
    virtual bool isDestructive(int /*index*/) const { return false; }
    virtual bool buttonsSideBySide() const { return false; }
    // The report of a touched button, then willDismiss/didDismiss for the index.
    virtual void clicked(int index) = 0;
    virtual void willDismiss(int index) = 0;
    virtual void didDismiss(int index) = 0;
    // Called once the dialog has left the window.
    virtual void gone() {}
    void placeContent(const graphics::Rect& bounds) override;

private:
    void buttonTouched(int index);
    void build();

    std::string title_;
    std::vector<std::string> titles_;
    std::vector<std::shared_ptr<Button>> buttonViews_;
    std::shared_ptr<View> panel_;
    std::shared_ptr<ScrollView> texts_;
    std::vector<std::shared_ptr<Label>> textLabels_;
    int cancelIndex_ = -1;
    int firstOtherIndex_ = -1;
    bool visible_ = false;
    bool dismissing_ = false;

    friend class AlertView;
    friend class ActionSheet;
};

}  // namespace ui
