#pragma once

#include <memory>
#include <string>

#include "platform/services/WebViewDelegate.h"
#include "platform/ui/controllers/ViewController.h"

namespace ui {
class ActivityIndicatorView;
}
namespace services {
class WebView;
}

// The maker's page of its other applications in a web view, with a spinner while it loads and an
// alert when it cannot be loaded. Pushed by the info screen; as the root of a navigation
// controller of its own it carries a Done button. Main thread only.
class MoreAppsViewController : public ui::ViewController, public services::WebViewDelegate {
    TN_OBJECT(MoreAppsViewController, ui::ViewController);

public:
    static std::shared_ptr<MoreAppsViewController> create();
    static std::shared_ptr<MoreAppsViewController> createWithNibName(std::string nibName);
    ~MoreAppsViewController() override;

    // The maker's more-apps page: the build's whole address when it names one, else the page
    // "/moreapps" on the maker's more-apps host; "" when the build names neither.
    static std::string defaultMoreAppsURL();

    const std::shared_ptr<ui::ActivityIndicatorView>& activityIndicatorView() const {
        return activityIndicatorView_;
    }
    const std::shared_ptr<services::WebView>& webView() const { return webView_; }
    const std::string& moreAppsURL() const { return moreAppsURL_; }
    void setMoreAppsURL(std::string url) { moreAppsURL_ = std::move(url); }
    const std::string& appID() const { return appID_; }
    void setAppID(std::string appID) { appID_ = std::move(appID); }
    bool showDoneButtonOnRight() const { return showDoneButtonOnRight_; }
    void setShowDoneButtonOnRight(bool right) { showDoneButtonOnRight_ = right; }

    void doneItemTouched();
    void cleanViews();
    static std::string currentDeviceLanguageCode();
    static std::string currentDeviceCountryCode();

    // ui::ViewController
    void bindInterface(ui::InterfaceBinder& binder) override;
    void viewDidLoad() override;
    void viewDidUnload() override;
    bool shouldAutorotateToInterfaceOrientation(ui::InterfaceOrientation) const override { return true; }
    bool shouldAutorotate() const override { return true; }
    uint32_t supportedInterfaceOrientations() const override;

    // services::WebViewDelegate
    void webViewDidStartLoad(services::WebView& webView) override;
    void webViewDidFinishLoad(services::WebView& webView) override;
    void webViewDidFailLoadWithError(services::WebView& webView, const foundation::ErrorPtr& error) override;

protected:
    explicit MoreAppsViewController(std::string nibName);

private:
    std::shared_ptr<ui::ActivityIndicatorView> activityIndicatorView_;
    std::shared_ptr<services::WebView> webView_;
    std::string moreAppsURL_;
    std::string appID_;
    bool showDoneButtonOnRight_ = false;
};
