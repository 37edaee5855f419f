/*
 * Presents DialogPresenter menus as action sheets and alerts as alert views. Each presentMenu
 * replaces the stored sheet and its SheetDelegate. The delegate copies the menu and reports the
 * chosen index to its callback at most once. dismissMenu cancels a sheet that is still visible
 * before dropping it.
 */
#include "platform/services/UiDialogPresenter.h"

#include "platform/ui/controllers/ActionSheet.h"
#include "platform/ui/controllers/AlertView.h"
#include "platform/ui/core/Window.h"

namespace services {

// Turns the sheet's button index into the menu's: its own buttons in order, -1 for cancel.
class UiDialogPresenter::SheetDelegate : public ui::ActionSheetDelegate {
public:
    explicit SheetDelegate(Menu menu) : menu_(std::move(menu)) {}
    void actionSheetClickedButtonAtIndex(ui::ActionSheet& sheet, int index) override {
        // With two button titles, index 2 or the sheet's cancel index both give -1, and 0 and 1
        // pass through unchanged.
        answer(index == sheet.cancelButtonIndex() || index >= int(menu_.buttonTitles.size()) ? -1 : index);
    }
    void actionSheetCancel(ui::ActionSheet&) override { answer(-1); }

private:
    void answer(int index) {
        // answered_ keeps the callback to a single call even if both a click and a cancel arrive.
        if (answered_) return;
        answered_ = true;
        if (menu_.chosen) menu_.chosen(index);
    }
    Menu menu_;
    bool answered_ = false;
};

std::shared_ptr<UiDialogPresenter> UiDialogPresenter::create() {
    return std::shared_ptr<UiDialogPresenter>(new UiDialogPresenter());
}

bool UiDialogPresenter::presentMenu(const Menu& menu, const std::shared_ptr<ui::View>& anchor,
                                    bool /*animated*/) {
    std::shared_ptr<ui::View> view = anchor;
    // An anchor that is in no window falls back to the key window. With neither, nothing is shown
    // and false is returned.
    if (!view || !view->window()) view = ui::Window::keyWindow();
    if (!view) return false;
    delegate_ = std::make_shared<SheetDelegate>(menu);
    sheet_ = ui::ActionSheet::create(menu.title, delegate_, menu.cancelButtonTitle, {}, menu.buttonTitles);
    sheet_->showInView(view);
    return sheet_->isVisible();
}

void UiDialogPresenter::dismissMenu(bool /*animated*/) {
    if (sheet_ && sheet_->isVisible()) sheet_->cancel();
    sheet_.reset();
}

void UiDialogPresenter::showAlert(const std::string& title, const std::string& message,
                                  const std::string& buttonTitle) {
    ui::AlertView::create(title, message, {}, buttonTitle)->show();
}

}  // namespace services
