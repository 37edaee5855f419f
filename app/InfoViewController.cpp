/*
 * Runs the settings screen as its own table's data source and delegate: three sections of one,
 * three and three rows. Row titles come from rowTitle, and every cell is rebuilt in full on each
 * request. A touched row goes to tableViewDidSelectRowAtIndexPath, which uses availableInThisBuild
 * to check that the build names the row's address, opens it, and turns a refused open into an
 * alert. The photo-album row holds the nib's switch, which writes its state to the shared Setting
 * and reads it back whenever the row is drawn. Callbacks hold the controller weakly, and
 * shared_from_this needs it owned by a shared_ptr, as createWithNibName arranges.
 */
#include "app/InfoViewController.h"

#include "app/BuildSettings.h"
#include "app/CommonInfo.h"
#include "app/MainQueue.h"
#include "app/MoreAppsViewController.h"
#include "app/Setting.h"
#include "platform/foundation/AtomicFile.h"
#include "platform/foundation/Bundle.h"
#include "platform/foundation/Localization.h"
#include "platform/ui/controllers/AlertView.h"
#include "platform/ui/controllers/Application.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controls/BarButtonItem.h"
#include "platform/ui/controls/Switch.h"
#include "platform/ui/core/ImageNamed.h"

namespace {

using foundation::localizedString;

std::string fullName() {
    return localizedString("NUVEL_AppTitle_Full");
}

void showErrorAlert(const std::string& message) {
    // The alert is posted to the main queue, so one requested inside another callback, such as the
    // mail form's finish, shows only after that callback returns; the message is captured by
    // value.
    runAsynchronouslyOnMainQueue([message] {
        ui::AlertView::create(localizedString("Error"), message, {}, localizedString("OK"))->show();
    });
}

// The row's title, as the table shows it and as its alerts name it.
std::string rowTitle(const ui::IndexPath& path) {
    if (path == ui::IndexPath{0, 0}) return localizedString("Also Save to PhotoAlbum");
    if (path == ui::IndexPath{1, 0}) return localizedString("Rate it \u2605\u2605\u2605\u2605\u2605");
    if (path == ui::IndexPath{1, 1}) return localizedString("Tell a Friend");
    if (path == ui::IndexPath{1, 2})
        return foundation::format(localizedString("%@ on Facebook"), localizedString("NUVEL_AppTitle"));
    if (path == ui::IndexPath{2, 0}) return localizedString("More Applications");
    if (path == ui::IndexPath{2, 1}) return localizedString("Email to Developer");
    if (path == ui::IndexPath{2, 2}) return localizedString("Version");
    // Paths with no row, such as {0, 1}, give an empty title.
    return {};
}

// A row whose address the build does not name says so rather than opening a broken one.
bool availableInThisBuild(const std::string& address, const ui::IndexPath& row) {
    if (!address.empty()) return true;
    showErrorAlert(foundation::format(localizedString("%@ is not available in this build."), rowTitle(row)));
    return false;
}

// Nothing took the address (no browser on this system): the touch must not end in nothing.
void showPageCannotBeOpened() {
    showErrorAlert(localizedString("The page cannot be opened."));
}

// Names and addresses go into the mail's HTML as text, never as markup.
std::string htmlEscaped(const std::string& text) {
    // Works byte by byte: the five characters HTML treats as markup are replaced and every other
    // byte, including those of multibyte UTF-8 text, is copied, so "A&B <x>" becomes "A&amp;B
    // &lt;x&gt;".
    std::string out;
    for (const char c : text) {
        switch (c) {
            case '&':
                out += "&amp;";
                break;
            case '<':
                out += "&lt;";
                break;
            case '>':
                out += "&gt;";
                break;
            case '"':
                out += "&quot;";
                break;
            case '\'':
                out += "&#39;";
                break;
            default:
                out += c;
        }
    }
    return out;
}

}  // namespace

std::shared_ptr<InfoViewController> InfoViewController::create() {
    // Same as createWithNibName with the nib named after the class.
    return createWithNibName("InfoViewController");
}

std::shared_ptr<InfoViewController> InfoViewController::createWithNibName(std::string nibName) {
    // The constructor is protected, hence new rather than make_shared; owning the controller in a
    // shared_ptr from the start is what lets bindInterface, viewDidLoad and the mail openers call
    // shared_from_this.
    return std::shared_ptr<InfoViewController>(new InfoViewController(std::move(nibName)));
}

void InfoViewController::bindInterface(ui::InterfaceBinder& binder) {
    ui::ViewController::bindInterface(binder);
    binder.outlet("tableView", tableView_);
    binder.outlet("saveIntoPhotoAlbumSwitch", saveIntoPhotoAlbumSwitch_);
    // The action keeps only a weak reference, so the bound switch does not keep the controller
    // alive, and a change arriving after the controller is gone does nothing.
    auto weak =
        std::weak_ptr<InfoViewController>(std::static_pointer_cast<InfoViewController>(shared_from_this()));
    binder.action("saveIntoPhotoAlbumSwitchValueChanged", [weak](ui::Control&) {
        if (auto self = weak.lock()) self->saveIntoPhotoAlbumSwitchValueChanged();
    });
}

void InfoViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    setTitle(localizedString("Settings"));
    auto weak =
        std::weak_ptr<InfoViewController>(std::static_pointer_cast<InfoViewController>(shared_from_this()));
    navigationItem()->setLeftBarButtonItem(ui::BarButtonItem::createWithSystemItem(
        ui::BarButtonSystemItem::Done, [weak](ui::BarButtonItem& sender) {
            if (auto self = weak.lock()) self->doneItemTouched(sender);
        }));
    // Arms the one-time status-bar and navigation-bar setup in viewWillAppear; a view loaded again
    // arms it again.
    firstViewWill_ = true;
}

void InfoViewController::viewWillAppear(bool animated) {
    ui::ViewController::viewWillAppear(animated);
    // Later appearances, such as coming back from the pushed More Applications list, skip the
    // setup.
    if (!firstViewWill_) return;
    auto& application = ui::Application::sharedApplication();
    application.setStatusBarStyle(ui::StatusBarStyle::Default, animated);
    application.setStatusBarHidden(false, ui::StatusBarAnimation::Slide);
    // Hidden and shown again at once: the bar lays itself out anew below the status bar.
    if (auto navigation = navigationController()) {
        navigation->setNavigationBarHidden(true, false);
        navigation->setNavigationBarHidden(false, false);
    }
    firstViewWill_ = false;
}

void InfoViewController::viewDidUnload() {
    if (tableView_) {
        // The table stops calling back into this controller before the outlet is released, whoever
        // else may still hold the table.
        tableView_->setDataSource({});
        tableView_->setTableDelegate({});
    }
    tableView_.reset();
    saveIntoPhotoAlbumSwitch_.reset();
    ui::ViewController::viewDidUnload();
}

uint32_t InfoViewController::supportedInterfaceOrientations() const {
    return CommonInfo::isIPad() ? ui::InterfaceOrientationMaskAll
                                : ui::InterfaceOrientationMaskAllButUpsideDown;
}

void InfoViewController::doneItemTouched(ui::BarButtonItem& sender) {
    // A delegate that is set and still alive closes the screen itself; only without one does the
    // controller dismiss itself.
    if (auto d = delegate()) {
        d->infoViewControllerDidDoneButtonTouched(*this, sender);
        return;
    }
    dismissViewController(true);
}

void InfoViewController::saveIntoPhotoAlbumSwitchValueChanged() {
    if (saveIntoPhotoAlbumSwitch_)
        Setting::sharedInstance()->setAlsoSaveToPhotoAlbum(saveIntoPhotoAlbumSwitch_->isOn());
}

int InfoViewController::numberOfSectionsInTableView(ui::TableView&) {
    return 3;
}

int InfoViewController::tableViewNumberOfRowsInSection(ui::TableView&, int section) {
    // Section 0 has one row, sections 1 and 2 three each, any other none, matching the paths
    // rowTitle and the selection handler know.
    return section == 0 ? 1 : section == 1 || section == 2 ? 3 : 0;
}

std::optional<std::string> InfoViewController::tableViewTitleForHeaderInSection(ui::TableView&, int section) {
    switch (section) {
        case 0:
            return localizedString("Options");
        case 1:
            return localizedString("NUVEL_Love Twinkle Nook?");
        case 2:
            return localizedString("About");
        default:
            return std::nullopt;
    }
}

std::optional<std::string> InfoViewController::tableViewTitleForFooterInSection(ui::TableView&, int section) {
    if (section != 2) return std::nullopt;
    // The build setting's text is used as a localization key.
    return localizedString(BuildSettings::shared()->infoFooterText());
}

std::shared_ptr<ui::TableViewCell> InfoViewController::tableViewCellForRowAtIndexPath(
    ui::TableView& table, const ui::IndexPath& path) {
    // Cells are reused, so every property below is set on each call, including an empty image,
    // detail and accessory view; otherwise a reused cell could keep the switch or gift icon of
    // another row.
    auto cell = table.dequeueReusableCellWithIdentifier(kCellIdentifier);
    if (!cell) {
        cell = ui::TableViewCell::create(ui::TableViewCellStyle::Value1, kCellIdentifier);
        cell->textLabel()->setAdjustsFontSizeToFitWidth(true);
    }
    graphics::ImagePtr image;
    std::string title;
    std::string detail;
    // The defaults suit the link rows: a disclosure indicator and a blue highlight.
    auto accessory = ui::TableViewCellAccessoryType::DisclosureIndicator;
    std::shared_ptr<ui::View> accessoryView;
    auto selection = ui::TableViewCellSelectionStyle::Blue;
    const ui::IndexPath options{0, 0}, version{2, 2};
    title = rowTitle(path);
    if (path == options) {
        accessory = ui::TableViewCellAccessoryType::None;
        // The switch is set from the shared Setting each time the row is drawn; without the outlet
        // the row gets no accessory view.
        if (saveIntoPhotoAlbumSwitch_)
            saveIntoPhotoAlbumSwitch_->setOn(Setting::sharedInstance()->alsoSaveToPhotoAlbum());
        accessoryView = saveIntoPhotoAlbumSwitch_;
        selection = ui::TableViewCellSelectionStyle::None;
    } else if (path == ui::IndexPath{2, 0}) {
        image = ui::imageNamed("ico_gift_32.png");
    } else if (path == version) {
        detail = CommonInfo::version();
        accessory = ui::TableViewCellAccessoryType::None;
        selection = ui::TableViewCellSelectionStyle::None;
    }
    cell->imageView()->setImage(image);
    cell->textLabel()->setText(title);
    // Value1 cells have a detail label; the check skips the detail for a cell that has none.
    if (cell->detailTextLabel()) cell->detailTextLabel()->setText(detail);
    cell->setAccessoryType(accessory);
    cell->setAccessoryView(accessoryView);
    cell->setSelectionStyle(selection);
    return cell;
}

void InfoViewController::tableViewDidSelectRowAtIndexPath(ui::TableView& table, const ui::IndexPath& path) {
    // Deselects straight away, so the row does not stay highlighted behind an alert or an opened
    // page.
    table.deselectRowAtIndexPath(path, true);
    const auto settings = BuildSettings::shared();
    // Rows {0, 0} and {2, 2} match no branch, so touching the switch row or the version does
    // nothing beyond the deselection.
    if (path == ui::IndexPath{1, 0}) {
        // The && stops at an empty address, whose alert availableInThisBuild has already shown;
        // only an open that was tried and refused gets the second alert.
        if (availableInThisBuild(CommonInfo::reviewURLForAppID(settings->storeIdentifier()), path) &&
            !CommonInfo::openReviewInAppStoreWithAppID(settings->storeIdentifier()))
            showPageCannotBeOpened();
    } else if (path == ui::IndexPath{1, 1}) {
        openTellFriends();
    } else if (path == ui::IndexPath{1, 2}) {
        if (availableInThisBuild(settings->socialPageURL(), path) &&
            !CommonInfo::openInSafari(settings->socialPageURL()))
            showPageCannotBeOpened();
    } else if (path == ui::IndexPath{2, 0}) {
        openMoreApps();
    } else if (path == ui::IndexPath{2, 1}) {
        openEmailToDeveloper();
    }
}

std::string InfoViewController::tellAFriendTemplatePath() const {
    // A missing resource gives an empty path, which openTellFriends treats like an unreadable
    // file.
    return foundation::Bundle::mainBundle().pathForResource("tell_a_friend", "html").value_or(std::string());
}

void InfoViewController::openTellFriends() {
    // The mail is an invitation to the application's page; without one there is nothing to send.
    if (!availableInThisBuild(BuildSettings::shared()->appWebPageURL(), {1, 1})) return;
    const std::string path = tellAFriendTemplatePath();
    // The file is read only when the path is non-empty; either way a missing text leads to the
    // alert below.
    const auto text = path.empty() ? std::nullopt : foundation::readFile(path);
    if (!text) {
        showErrorAlert(
            localizedString("The mail template \u201ctell_a_friend.html\u201d couldn\u2019t be opened."));
        return;
    }
    const auto settings = BuildSettings::shared();
    const std::string name = htmlEscaped(fullName());
    const std::string page = htmlEscaped(settings->appWebPageURL());
    const std::string image = htmlEscaped(settings->promotionImageURL());
    // The template's placeholders take these seven values in this order: name, page, image, page,
    // name, the word Photo, page; each is escaped because it goes into the mail's HTML.
    const std::string body =
        foundation::format(*text, name, page, image, page, name, htmlEscaped(localizedString("Photo")), page);
    // The subject is plain text, so the name goes in unescaped.
    const std::string subject = foundation::format(localizedString("Check out %@"), fullName());
    // openEmailTo takes the controller as shared pointers, hence shared_from_this.
    auto self = std::static_pointer_cast<InfoViewController>(shared_from_this());
    CommonInfo::openEmailTo(std::nullopt, subject, body, true, self, self);
}

void InfoViewController::openEmailToDeveloper() {
    // Here the checked address is the recipient itself, and no body is prefilled.
    if (!availableInThisBuild(BuildSettings::shared()->supportEmail(), {2, 1})) return;
    const std::string subject = foundation::format(localizedString("%@ Feedback"), fullName());
    auto self = std::static_pointer_cast<InfoViewController>(shared_from_this());
    CommonInfo::openEmailTo(BuildSettings::shared()->supportEmail(), subject, std::nullopt, false, self,
                            self);
}

void InfoViewController::openMoreApps() {
    if (!availableInThisBuild(MoreAppsViewController::defaultMoreAppsURL(), {2, 0})) return;
    auto moreApps = MoreAppsViewController::createWithNibName("MoreAppsViewController");
    moreApps->setTitle(localizedString("More Applications"));
    moreApps->setAppID(kMoreAppsIdentifier);
    // Outside a navigation controller the list is made but never shown.
    if (auto navigation = navigationController()) navigation->pushViewController(moreApps, true);
}

void InfoViewController::mailComposeControllerDidFinishWithResult(
    services::MailComposeViewController& controller, services::MailComposeResult,
    const foundation::ErrorPtr& error) {
    // The error is reported, but the form is dismissed whatever the result.
    if (error) showErrorAlert(error->localizedDescription());
    auto form = std::static_pointer_cast<ui::ViewController>(controller.shared_from_this());
    // The closure holds the form through a shared_ptr, so it stays alive until the dismissal runs
    // on the main queue after this callback returns.
    runAsynchronouslyOnMainQueue([form] { form->dismissViewController(true); });
}
