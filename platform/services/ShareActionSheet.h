#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/services/DialogPresenter.h"
#include "platform/services/ShareItem.h"

namespace ui {
class View;
}

namespace services {

// The sharing kit's sheet for one item: its favourite services, then "More..." (when the configuration
// shows it) for every service that takes the item. Choosing a service shares the item with it; a
// failure, or a service that cannot work here, is reported in an alert.
class ShareActionSheet : public std::enable_shared_from_this<ShareActionSheet> {
public:
    static std::shared_ptr<ShareActionSheet> actionSheetForItem(std::shared_ptr<ShareItem> item);

    const std::shared_ptr<ShareItem>& item() const { return item_; }
    // The services of the sheet's buttons, in order.
    const std::vector<std::string>& services() const { return services_; }
    bool hasMoreButton() const { return hasMoreButton_; }
    // Titles, cancel and the choice handler, as the dialog presenter shows them.
    Menu menu();

    // Shows the sheet in the view through the dialog presenter; answers whether it is shown.
    bool showInView(const std::shared_ptr<ui::View>& view);
    // What a button does: index into services(), services().size() for "More...", -1 for cancel.
    void chooseButton(int index);
    // Shares the item with the service and, once that has worked, records the use among the favourites.
    void shareWithService(const std::string& identifier);

    static constexpr const char* kMoreButtonTitle = "More...";
    static constexpr const char* kCancelButtonTitle = "Cancel";

private:
    ShareActionSheet(std::shared_ptr<ShareItem> item, std::vector<std::string> services, bool more);
    void showMoreServices();

    std::shared_ptr<ShareItem> item_;
    std::vector<std::string> services_;
    bool hasMoreButton_ = false;
    std::weak_ptr<ui::View> view_;
};

}  // namespace services
