/*
 * Drives the more-apps page against a local HTTP server with a real web engine, and skips every
 * test where no engine is available. Each test presents the page in a navigation controller over
 * an empty root screen, then pumps the main queue until the spinner, the rendered pixels or an
 * alert reach the expected state. TearDown clears alerts and detaches the root controller, so the
 * next test starts with no page or alert left over.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <tuple>

#include "../../platform/services/webview/LocalHttpServer.h"
#include "app/MoreAppsViewController.h"
#include "platform/foundation/testing/TemporaryFolder.h"
#include "platform/foundation/testing/TestSupport.h"
#include "platform/services/WebView.h"
#include "platform/ui/controllers/AlertView.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controls/ActivityIndicatorView.h"
#include "platform/ui/core/Window.h"
#include "platform/ui/testing/TestDriver.h"

namespace {

using services::testing::LocalHttpServer;

class MoreAppsPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        // Skipping from SetUp leaves window_ null, which is why TearDown checks it before use.
        if (!services::WebView::isAvailable(&why)) GTEST_SKIP() << "no web engine here: " << why;
        std::tie(window_, root_, driver_) = ui::showWindowWithEmptyRootScreen();
    }
    void TearDown() override {
        ui::AlertView::reset();
        if (window_) window_->setRootViewController(nullptr);
    }

    std::shared_ptr<MoreAppsViewController> show(const std::string& url) {
        auto page = MoreAppsViewController::create();
        page->setMoreAppsURL(url);
        // Presented without animation and pumped once, so the view has loaded and the page's load
        // has begun before the caller looks.
        root_->presentViewController(ui::NavigationController::create(page), false);
        driver_->pump();
        return page;
    }
    static bool waitFor(const std::function<bool()>& done) {
        // Answers whether done became true while the main queue was pumped.
        return foundation::testing::pumpMainQueueUntil(done, 30);
    }

    std::shared_ptr<ui::Window> window_;
    std::shared_ptr<ui::ViewController> root_;
    std::shared_ptr<ui::TestDriver> driver_;
};

// A page held unanswered keeps loading, so the spinner's start is seen however fast the engine is.
TEST_F(MoreAppsPageTest, TheSpinnerTurnsWhileThePageLoads) {
    // No pages are served, and the test depends on the held path never being answered, so the load
    // cannot finish.
    LocalHttpServer server(LocalHttpServer::Pages{});
    auto page = show(server.url("/hold"));
    ASSERT_TRUE(page->activityIndicatorView());
    EXPECT_TRUE(waitFor([&] { return page->activityIndicatorView()->isAnimating(); }));
    // The page is dismissed before the server goes out of scope at the end of the test.
    root_->dismissViewController(false);
    driver_->pump();
}

TEST_F(MoreAppsPageTest, ALocalPageLoadsAndTheSpinnerStops) {
    LocalHttpServer server(
        LocalHttpServer::Pages{{"/moreapps", "<html><body style='background:#2a7fd4'>apps</body></html>"}});
    auto page = show(server.url("/moreapps"));
    ASSERT_TRUE(page->activityIndicatorView());
    ASSERT_TRUE(waitFor([&] {
        const auto frame = page->webView()->latestFrame();
        // Bytes 2 and 1 of the first pixel are compared with the red and green of the page's
        // #2a7fd4 background, which places the frame's red at index 2 and green at index 1.
        return frame && frame->pixels()[2] == 0x2a && frame->pixels()[1] == 0x7f;
    }));
    // Shown, the page's load is over or about to be: the spinner must stop and stay stopped.
    ASSERT_TRUE(waitFor([&] { return !page->activityIndicatorView()->isAnimating(); }));
    // One more pump lets any late failure alert be posted before the test checks that none
    // appeared.
    foundation::testing::pumpMainQueue();
    EXPECT_TRUE(ui::AlertView::visibleAlerts().empty());
}

TEST_F(MoreAppsPageTest, APageThatCannotLoadShowsTheEnginesMessage) {
    auto page = show(LocalHttpServer::unreachableURL());
    ASSERT_TRUE(waitFor([] { return !ui::AlertView::visibleAlerts().empty(); }));
    const auto alert = ui::AlertView::visibleAlerts().front();
    // The alert has an empty title and carries the engine's own error text as its message.
    EXPECT_EQ(alert->title(), "");
    EXPECT_NE(alert->message().find("Could not connect"), std::string::npos) << alert->message();
    EXPECT_FALSE(page->activityIndicatorView()->isAnimating());
    // The page stays open.
    EXPECT_TRUE(root_->presentedViewController());
}

}  // namespace
