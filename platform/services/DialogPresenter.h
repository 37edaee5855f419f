#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ui {
class View;
}

namespace services {

// A list of choices the services put before the user: the open-in menu, the sharing kit's sheet.
struct Menu {
    std::string title;
    std::vector<std::string> buttonTitles;
    std::string cancelButtonTitle;
    // The index of the chosen button, or -1 for cancel. Called once, on the main thread.
    std::function<void(int index)> chosen;
};

// How the services' menus and alerts reach the screen. The application installs the one that shows
// them as action sheets and alerts; tests install one that records them.
class DialogPresenter {
public:
    virtual ~DialogPresenter() = default;
    // Shows the menu in (or anchored at) `anchor`; answers whether it is shown.
    virtual bool presentMenu(const Menu& menu, const std::shared_ptr<ui::View>& anchor, bool animated) = 0;
    // Takes the menu shown last off the screen without a choice.
    virtual void dismissMenu(bool animated) = 0;
    // A message with one button; the services use it to report what the user asked for and could not get.
    virtual void showAlert(const std::string& title, const std::string& message,
                           const std::string& buttonTitle) = 0;

    // The presenter in use: the view toolkit's action sheets and alerts unless another is installed.
    // Installing nullptr goes back to the toolkit's.
    static std::shared_ptr<DialogPresenter> current();
    static void setCurrent(std::shared_ptr<DialogPresenter> presenter);
};

}  // namespace services
