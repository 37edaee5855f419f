/*
 * Shows the more-apps page in a web view that is loaded in viewDidLoad. The address comes from the
 * build settings, and when an app ID is set the ID is added as the last path segment. The web-view
 * delegate methods run the spinner and raise an alert on failure. cleanViews drops both outlets
 * and runs both on unload and on destruction. When the controller is its navigation controller's
 * only page, it adds a Done item whose action dismisses that navigation controller on a later
 * main-queue turn.
 */
#include "app/MoreAppsViewController.h"

#include <algorithm>

#include "app/BuildSettings.h"
#include "app/CommonInfo.h"
#include "app/MainQueue.h"
#include "platform/foundation/Localization.h"
#include "platform/services/WebView.h"
#include "platform/ui/controllers/AlertView.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controls/ActivityIndicatorView.h"
#include "platform/ui/controls/BarButtonItem.h"

namespace {

std::string addressWithAppID(const std::string& address, const std::string& appID) {
    // The identifier names a page: it ends the path, and a query or fragment of the address stays after it.
    const size_t pathEnd = std::min(address.find('?'), address.find('#'));
    std::string path = address.substr(0, pathEnd);
    if (!path.ends_with('/')) path += '/';
    return path + CommonInfo::percentEscaped(appID) +
           (pathEnd == std::string::npos ? "" : address.substr(pathEnd));
}

}  // namespace

std::shared_ptr<MoreAppsViewController> MoreAppsViewController::create() {
    return createWithNibName("MoreAppsViewController");
}

std::shared_ptr<MoreAppsViewController> MoreAppsViewController::createWithNibName(std::string nibName) {
    return std::shared_ptr<MoreAppsViewController>(new MoreAppsViewController(std::move(nibName)));
}

MoreAppsViewController::MoreAppsViewController(std::string nibName)
    : ui::ViewController(std::move(nibName)), moreAppsURL_(defaultMoreAppsURL()) {}

MoreAppsViewController::~MoreAppsViewController() {
    cleanViews();
}

std::string MoreAppsViewController::defaultMoreAppsURL() {
    const auto settings = BuildSettings::shared();
    if (std::string whole = settings->moreAppsURL(); !whole.empty()) return whole;
    // Over https: the page loads inside the application, and its links with it.
    if (const std::string host = settings->moreAppsHost(); !host.empty())
        return "https://" + host + "/moreapps";
    return {};
}

std::string MoreAppsViewController::currentDeviceLanguageCode() {
    return CommonInfo::currentDeviceLanguageCode();
}

std::string MoreAppsViewController::currentDeviceCountryCode() {
    return CommonInfo::currentDeviceCountryCode();
}

void MoreAppsViewController::bindInterface(ui::InterfaceBinder& binder) {
    ui::ViewController::bindInterface(binder);
    binder.outlet("webView", webView_);
    binder.outlet("activityIndicatorView", activityIndicatorView_);
}

void MoreAppsViewController::viewDidLoad() {
    ui::ViewController::viewDidLoad();
    // When an app ID is set, the page is the build's default address with the ID appended, and any
    // address set earlier is replaced. Without an ID, an address set before loading is kept, and
    // only an empty one is filled again.
    if (!appID_.empty()) {
        moreAppsURL_ = addressWithAppID(defaultMoreAppsURL(), appID_);
    } else if (moreAppsURL_.empty()) {
        moreAppsURL_ = defaultMoreAppsURL();
    }
    // Dark on the page's white while it loads.
    if (activityIndicatorView_) activityIndicatorView_->setStyle(ui::ActivityIndicatorViewStyle::Gray);
    if (webView_) webView_->loadRequest(moreAppsURL_);

    // The Done item is added only when this controller is the sole entry of its navigation stack.
    auto navigation = navigationController();
    if (navigation && navigation->viewControllers().size() == 1 &&
        navigation->viewControllers().front().get() == this) {
        // The action holds the controller weakly, so the item kept by this controller's navigation
        // item does not keep the controller alive; a tap after the controller is gone does
        // nothing.
        auto weak = std::weak_ptr<MoreAppsViewController>(
            std::static_pointer_cast<MoreAppsViewController>(shared_from_this()));
        auto done = ui::BarButtonItem::createWithSystemItem(ui::BarButtonSystemItem::Done,
                                                            [weak](ui::BarButtonItem&) {
                                                                if (auto self = weak.lock())
                                                                    self->doneItemTouched();
                                                            });
        if (showDoneButtonOnRight_)
            navigationItem()->setRightBarButtonItem(done);
        else
            navigationItem()->setLeftBarButtonItem(done);
    }
}

void MoreAppsViewController::viewDidUnload() {
    cleanViews();
    ui::ViewController::viewDidUnload();
}

uint32_t MoreAppsViewController::supportedInterfaceOrientations() const {
    return CommonInfo::isIPad() ? ui::InterfaceOrientationMaskAll
                                : ui::InterfaceOrientationMaskAllButUpsideDown;
}

void MoreAppsViewController::doneItemTouched() {
    auto navigation = navigationController();
    if (!navigation) return;
    // Dismisses the whole navigation controller, not just this page, on a later main-queue turn,
    // so the dismissal happens outside the bar button's callback; the lambda's copy keeps the
    // navigation controller alive until then.
    runAsynchronouslyOnMainQueue([navigation] { navigation->dismissViewController(true); });
}

// Clears the delegate before stopping the load, so no further delegate call reaches this
// controller. Both pointers are null afterwards, so a second call does nothing.
void MoreAppsViewController::cleanViews() {
    if (webView_) {
        webView_->setDelegate({});
        webView_->stopLoading();
    }
    webView_.reset();
    if (activityIndicatorView_ && activityIndicatorView_->isAnimating())
        activityIndicatorView_->stopAnimating();
    activityIndicatorView_.reset();
}

void MoreAppsViewController::webViewDidStartLoad(services::WebView&) {
    if (activityIndicatorView_) activityIndicatorView_->startAnimating();
}

void MoreAppsViewController::webViewDidFinishLoad(services::WebView&) {
    if (activityIndicatorView_) activityIndicatorView_->stopAnimating();
}

void MoreAppsViewController::webViewDidFailLoadWithError(services::WebView&,
                                                         const foundation::ErrorPtr& error) {
    // A null error gives an alert with an empty message. The alert is built on a later main-queue
    // turn from a copy of the message.
    if (activityIndicatorView_ && activityIndicatorView_->isAnimating())
        activityIndicatorView_->stopAnimating();
    const std::string message = error ? error->localizedDescription() : std::string();
    runAsynchronouslyOnMainQueue(
        [message] { ui::AlertView::create("", message, {}, foundation::localizedString("OK"))->show(); });
}
