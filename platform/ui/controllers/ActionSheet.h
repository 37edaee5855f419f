#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/controllers/DialogView.h"

namespace ui {

class ActionSheet;

class ActionSheetDelegate {
public:
    virtual ~ActionSheetDelegate() = default;
    virtual void actionSheetClickedButtonAtIndex(ActionSheet& /*sheet*/, int /*index*/) {}
    // The system took the sheet away without a choice.
    virtual void actionSheetCancel(ActionSheet& /*sheet*/) {}
    virtual void actionSheetWillDismissWithButtonIndex(ActionSheet& /*sheet*/, int /*index*/) {}
    virtual void actionSheetDidDismissWithButtonIndex(ActionSheet& /*sheet*/, int /*index*/) {}
};

// A choice of actions rising from the bottom of the window over a view. Button indexes: the
// destructive button first (when given), then the other buttons in order, the cancel button
// last (when given).
class ActionSheet : public DialogView {
    TN_OBJECT(ActionSheet, DialogView);

public:
    static std::shared_ptr<ActionSheet> create(std::string title, std::weak_ptr<ActionSheetDelegate> delegate,
                                               const std::string& cancelButtonTitle,
                                               const std::string& destructiveButtonTitle,
                                               const std::vector<std::string>& otherButtonTitles);

    int destructiveButtonIndex() const { return destructiveIndex_; }
    void setDelegate(std::weak_ptr<ActionSheetDelegate> d) { delegate_ = std::move(d); }

    void showInView(const std::shared_ptr<View>& view);
    // Takes the sheet away as the system does (cancel), telling the delegate actionSheetCancel.
    void cancel();
    // Sheets on screen now.
    static std::vector<std::shared_ptr<ActionSheet>> visibleSheets();

protected:
    explicit ActionSheet(std::string title) : DialogView(std::move(title)) {}
    graphics::Rect panelFrame(const graphics::Rect& windowBounds, float contentHeight) const override;
    bool isDestructive(int index) const override { return index == destructiveIndex_; }
    void clicked(int index) override;
    void willDismiss(int index) override;
    void didDismiss(int index) override;

private:
    std::weak_ptr<ActionSheetDelegate> delegate_;
    int destructiveIndex_ = -1;
};

}  // namespace ui
