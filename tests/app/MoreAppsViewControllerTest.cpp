#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <tuple>

#include "ConfiguredBuild.h"
#include "app/BuildSettings.h"
#include "app/MoreAppsViewController.h"
#include "platform/foundation/testing/TestSupport.h"
#include "platform/services/WebView.h"
#include "platform/ui/controllers/AlertView.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controls/NavigationBar.h"
#include "platform/ui/core/Window.h"
#include "platform/ui/testing/TestDriver.h"

namespace {

// The address and Done rules; loading itself is tested on a display (tests/app/webview).
class MoreAppsViewControllerTest : public ::testing::Test {
protected:
    void SetUp() override {
        foundation::testing::useManualClock();
        std::tie(window_, root_, driver_) = ui::showWindowWithEmptyRootScreen();
    }
    void TearDown() override {
        ui::AlertView::reset();
        window_->setRootViewController(nullptr);
        foundation::testing::useSystemClock();
    }

    std::shared_ptr<ui::NavigationController> presentAlone(
        const std::shared_ptr<MoreAppsViewController>& page) {
        auto navigation = ui::NavigationController::create(page);
        root_->presentViewController(navigation, false);
        driver_->advance(1);
        return navigation;
    }

    // The build's two settings that name the page, and nothing from the environment.
    static void useBuildAddresses(const std::string& moreAppsURL, const std::string& moreAppsHost) {
        BuildSettings::setShared(
            BuildSettings::load(std::string(TN_SOURCE_DIR) + "/resources/build-settings.json",
                                [](const std::string&) { return std::optional<std::string>(); },
                                {{"moreAppsURL", moreAppsURL}, {"moreAppsHost", moreAppsHost}}));
    }

    // The page's default address is a setting of the build; these tests run on a build that names one.
    const app_testing::BuildSettingsStandIn configured_{true};
    std::shared_ptr<ui::Window> window_;
    std::shared_ptr<ui::ViewController> root_;
    std::shared_ptr<ui::TestDriver> driver_;
};

TEST_F(MoreAppsViewControllerTest, TheAddressFollowsTheIdentifierTheOpenerOrTheDefault) {
    const std::string makers = MoreAppsViewController::defaultMoreAppsURL();
    ASSERT_FALSE(makers.empty());
    struct Case {
        std::string given;
        std::string appID;
        std::string loaded;
    };
    const Case cases[] = {
        {"https://other.example/page", "glimora", makers + "/glimora"},  // the identifier wins
        {"", "", makers},                                                // nothing given: the default
        {"https://other.example/page", "", "https://other.example/page"},
        {"", "a b/../c", makers + "/a%20b%2F..%2Fc"},  // an identifier cannot climb out
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.loaded);
        auto page = MoreAppsViewController::create();
        EXPECT_EQ(page->moreAppsURL(), makers);
        page->setMoreAppsURL(c.given);
        page->setAppID(c.appID);
        page->view();
        EXPECT_EQ(page->moreAppsURL(), c.loaded);
    }
}

// The build names the page by the maker's host, or by a whole address that goes first.
TEST_F(MoreAppsViewControllerTest, TheDefaultAddressIsTheBuildsWholeAddressElseThePageOnTheMakersHost) {
    struct Case {
        const char* url;
        const char* host;
        const char* loaded;
    };
    const Case cases[] = {
        {"https://elsewhere.example/apps", "maker.example", "https://elsewhere.example/apps"},
        {"", "maker.example", "https://maker.example/moreapps"},
        {"", "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.loaded);
        useBuildAddresses(c.url, c.host);
        auto page = MoreAppsViewController::create();
        page->view();
        EXPECT_EQ(page->moreAppsURL(), c.loaded);
    }
}

// The identifier names a page under the build's address, whichever setting gives it: it ends the path,
// ahead of any query or fragment.
TEST_F(MoreAppsViewControllerTest, TheIdentifierEndsThePathOfEitherAddress) {
    struct Case {
        const char* url;
        const char* host;
        const char* loaded;
    };
    const Case cases[] = {
        {"https://host.example/custom/apps.html?lang=en", "",
         "https://host.example/custom/apps.html/glimora?lang=en"},
        {"https://host.example/apps/#top", "", "https://host.example/apps/glimora#top"},
        {"https://host.example/apps?a=1#top", "", "https://host.example/apps/glimora?a=1#top"},
        {"", "maker.example", "https://maker.example/moreapps/glimora"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.loaded);
        useBuildAddresses(c.url, c.host);
        auto page = MoreAppsViewController::create();
        page->setAppID("glimora");
        page->view();
        EXPECT_EQ(page->moreAppsURL(), c.loaded);
    }
}

TEST_F(MoreAppsViewControllerTest, AsARootItCarriesDoneWhichClosesIt) {
    for (const bool right : {false, true}) {
        SCOPED_TRACE(right);
        auto page = MoreAppsViewController::create();
        page->setShowDoneButtonOnRight(right);
        auto navigation = presentAlone(page);
        const auto item = page->navigationItem();
        const auto done = right ? item->rightBarButtonItem() : item->leftBarButtonItem();
        ASSERT_TRUE(done);
        EXPECT_FALSE(right ? item->leftBarButtonItem() : item->rightBarButtonItem());
        EXPECT_EQ(done->systemItem(), ui::BarButtonSystemItem::Done);
        ui::AlertView::reset();  // no display here: the page's failure alert is not the point
        ASSERT_TRUE(driver_->tap("Done"));
        // Submitted to the main queue, after the current event.
        EXPECT_EQ(root_->presentedViewController(), navigation);
        driver_->advance(2);
        EXPECT_EQ(root_->presentedViewController(), nullptr);
    }
}

TEST_F(MoreAppsViewControllerTest, LetsGoOfItsViewsWhenTheyUnload) {
    auto page = MoreAppsViewController::create();
    page->view();
    ASSERT_TRUE(page->webView());
    ASSERT_TRUE(page->activityIndicatorView());
    const auto webView = page->webView();
    page->cleanViews();
    EXPECT_FALSE(page->webView());
    EXPECT_FALSE(page->activityIndicatorView());
    EXPECT_FALSE(webView->delegate());
}

}  // namespace
