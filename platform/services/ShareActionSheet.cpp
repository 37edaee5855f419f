/*
 * Builds a share menu for one item from its favourite services and acts on the user's choice.
 * actionSheetForItem fixes the service list and whether a More button follows it. showInView hands
 * the menu to the current DialogPresenter. chooseButton maps the index back to a service, or opens
 * a second sheet with every service for the item's kind. A successful share is recorded with
 * SharingKit, and a failure is shown or logged.
 */
#include "platform/services/ShareActionSheet.h"

#include "platform/foundation/Localization.h"
#include "platform/foundation/Log.h"
#include "platform/services/Sharer.h"
#include "platform/services/SharingKit.h"

namespace services {

namespace {

void reportFailure(const foundation::ErrorPtr& error) {
    if (!error) return;
    // Without a presenter the error is only logged, so a failure is still reported somewhere.
    if (auto presenter = DialogPresenter::current())
        presenter->showAlert(foundation::localizedString("Error"), error->localizedDescription(),
                             foundation::localizedString("OK"));
    else
        foundation::logWarning("sharing", error->localizedDescription());
}

}  // namespace

std::shared_ptr<ShareActionSheet> ShareActionSheet::actionSheetForItem(std::shared_ptr<ShareItem> item) {
    if (!item) return nullptr;
    const auto kind = item->kind();
    return std::shared_ptr<ShareActionSheet>(
        new ShareActionSheet(std::move(item), SharingKit::favoriteServices(kind),
                             SharingKit::configuration()->showActionSheetMoreButton()));
}

ShareActionSheet::ShareActionSheet(std::shared_ptr<ShareItem> item, std::vector<std::string> services,
                                   bool more)
    : item_(std::move(item)), services_(std::move(services)), hasMoreButton_(more) {}

Menu ShareActionSheet::menu() {
    Menu menu;
    for (const auto& identifier : services_) {
        auto sharer = Sharer::create(identifier);
        // An identifier with no Sharer is shown under its own identifier, so button indices stay
        // aligned with services_.
        menu.buttonTitles.push_back(foundation::localizedString(sharer ? sharer->title() : identifier));
    }
    if (hasMoreButton_) menu.buttonTitles.push_back(foundation::localizedString(kMoreButtonTitle));
    menu.cancelButtonTitle = foundation::localizedString(kCancelButtonTitle);
    // The presenter holds the menu, and the menu holds the sheet, for as long as it is shown.
    menu.chosen = [self = shared_from_this()](int index) { self->chooseButton(index); };
    return menu;
}

bool ShareActionSheet::showInView(const std::shared_ptr<ui::View>& view) {
    view_ = view;
    auto presenter = DialogPresenter::current();
    if (!presenter) {
        foundation::logWarning("sharing",
                               "no dialog presenter is installed; the share sheet cannot be shown");
        return false;
    }
    return presenter->presentMenu(menu(), view, true);
}

void ShareActionSheet::chooseButton(int index) {
    if (index < 0) return;
    // Indices map straight onto services_. For example, with two services and a More button, 0 and
    // 1 share and 2 opens the rest, while any other index does nothing.
    if (size_t(index) < services_.size()) return shareWithService(services_[size_t(index)]);
    if (hasMoreButton_ && size_t(index) == services_.size()) showMoreServices();
}

void ShareActionSheet::showMoreServices() {
    // The second sheet has no More button, so it cannot open a third. It is shown in the view
    // stored at the first showing, if that view still exists.
    auto more = std::shared_ptr<ShareActionSheet>(
        new ShareActionSheet(item_, SharingKit::servicesForKind(item_->kind()), false));
    more->showInView(view_.lock());
}

void ShareActionSheet::shareWithService(const std::string& identifier) {
    auto sharer = Sharer::create(identifier);
    // A service that cannot handle this kind of item is ignored without a message.
    if (!sharer || !sharer->canShare(item_->kind())) return;
    // Only a share that worked counts as a use: a service that merely said it is unavailable must not
    // push the ones that work out of the favourites.
    sharer->share(*item_, [kind = item_->kind(), identifier](foundation::ErrorPtr error) {
        if (error)
            reportFailure(error);
        else
            SharingKit::recordUse(kind, identifier);
    });
}

}  // namespace services
