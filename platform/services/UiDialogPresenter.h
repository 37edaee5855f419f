#pragma once

#include <memory>

#include "platform/services/DialogPresenter.h"

namespace ui {
class ActionSheet;
}

namespace services {

// Shows the services' menus as action sheets and their messages as alerts of the view toolkit. It is
// what DialogPresenter::current() answers until something else is installed.
class UiDialogPresenter : public DialogPresenter {
public:
    static std::shared_ptr<UiDialogPresenter> create();

    bool presentMenu(const Menu& menu, const std::shared_ptr<ui::View>& anchor, bool animated) override;
    void dismissMenu(bool animated) override;
    void showAlert(const std::string& title, const std::string& message,
                   const std::string& buttonTitle) override;

private:
    UiDialogPresenter() = default;
    class SheetDelegate;
    std::shared_ptr<ui::ActionSheet> sheet_;
    std::shared_ptr<SheetDelegate> delegate_;
};

}  // namespace services
