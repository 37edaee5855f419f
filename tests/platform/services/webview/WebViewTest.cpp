/*
 * Drives the web view with file pages and a LocalHttpServer. It checks what the view draws by
 * reading pixels of its latest frame, and what it reports through a recording delegate. The view
 * is 200×300 points drawn at 400×600 pixels, so frames have scale 2 and colourAt multiplies point
 * coordinates by that scale. Pages are plain colours with a 100-point link square at the top left,
 * so one pixel tells which page is showing. Tests skip when no web engine is available.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "LocalHttpServer.h"
#include "platform/foundation/testing/TemporaryFolder.h"
#include "platform/foundation/testing/TestSupport.h"
#include "platform/services/WebView.h"
#include "platform/ui/core/Window.h"
#include "platform/ui/testing/TestDriver.h"

namespace {

using services::WebView;
using services::testing::LocalHttpServer;

// The red page links from its green square at the top left to /next.
const char* kRedPage =
    "<html><body style='margin:0;background:#ff0000'>"
    "<a id='next' href='/next' style='display:block;width:100px;height:100px;background:#00ff00'>next</a>"
    "</body></html>";
// Its link asks for a new window, which a page in a view does not have.
const char* kBluePage =
    "<html><body style='margin:0;background:#0000ff'>"
    "<a href='/last' target='_blank' "
    "style='display:block;width:100px;height:100px;background:#ffff00'>last</a>"
    "</body></html>";
// The grey page has no link, so its colour at (50,50) shows it arrived.
const char* kGreyPage = "<html><body style='margin:0;background:#808080'>last</body></html>";

// Counts what the page tells its owner.
class RecordingDelegate : public services::WebViewDelegate {
public:
    void webViewDidStartLoad(WebView&) override { ++started; }
    void webViewDidFinishLoad(WebView&) override { ++finished; }
    void webViewDidFailLoadWithError(WebView&, const foundation::ErrorPtr& error) override {
        errors.push_back(error);
    }
    int started = 0;
    int finished = 0;
    std::vector<foundation::ErrorPtr> errors;
};

// The colour of the newest frame at a point of the view, as 0xRRGGBB, or -1 without a frame.
long colourAt(const WebView& view, graphics::Point point) {
    const auto frame = view.latestFrame();
    if (!frame) return -1;
    const float k = frame->scale();
    // At scale 2, the point (50,50) reads the pixel at (100,100): row offset 100×bytesPerRow plus
    // 100×4 bytes.
    const uint8_t* p = frame->pixels() + size_t(point.y * k) * frame->bytesPerRow() + size_t(point.x * k) * 4;
    // Bytes are stored blue, green, red, so the green link square reads as 0x00ff00.
    return (long(p[2]) << 16) | (long(p[1]) << 8) | long(p[0]);  // BGRX
}

class WebViewTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::string why;
        // GTEST_SKIP in SetUp skips the test body as well.
        if (!WebView::isAvailable(&why)) GTEST_SKIP() << "no web engine here: " << why;
        view_ = WebView::create(graphics::Rect::make(0, 0, 200, 300));
        // Twice the view's size in points, which gives the frames their scale of 2.
        view_->setDisplayPixelSize({400, 600});
        delegate_ = std::make_shared<RecordingDelegate>();
        view_->setDelegate(delegate_);
    }

    bool waitFor(const std::function<bool()>& done) {
        return foundation::testing::pumpMainQueueUntil(done, 30);
    }
    bool waitForColour(graphics::Point point, long colour) {
        return waitFor([&] { return colourAt(*view_, point) == colour; });
    }

    std::shared_ptr<WebView> view_;
    std::shared_ptr<RecordingDelegate> delegate_;
};

TEST_F(WebViewTest, FilePageLoadsAndItsPixelsShowThePage) {
    foundation::testing::TemporaryFolder folder("tn-web");
    const std::string path = folder.path() + "/page.html";
    std::ofstream(path) << kRedPage;
    view_->loadRequest("file://" + path);
    // Waiting for exactly one finish also catches a page that reports finishing twice.
    ASSERT_TRUE(waitFor([&] { return delegate_->finished == 1; }));
    EXPECT_GE(delegate_->started, 1);
    EXPECT_TRUE(delegate_->errors.empty());
    // The link's square at the top left, the page's red below it: the page, not a blank view.
    EXPECT_TRUE(waitForColour({50, 50}, 0x00ff00)) << std::hex << colourAt(*view_, {50, 50});
    EXPECT_EQ(colourAt(*view_, {150, 250}), 0xff0000);
    EXPECT_EQ(view_->latestFrame()->pixelWidth(), 400);
}

TEST_F(WebViewTest, TappingALinkLoadsTheNextPageInTheView) {
    LocalHttpServer server(
        LocalHttpServer::Pages{{"/", kRedPage}, {"/next", kBluePage}, {"/last", kGreyPage}});
    auto window = ui::Window::create(graphics::Rect::make(0, 0, 200, 300));
    window->addSubview(view_);
    auto driver = ui::TestDriver::create(window);
    view_->loadRequest(server.url("/"));
    ASSERT_TRUE(waitFor([&] { return delegate_->finished == 1; }));
    ASSERT_TRUE(waitForColour({50, 50}, 0x00ff00));
    // A pinch on the link clicks nothing; a tap does.
    driver->pinch({50, 50}, 20, 1.5f);
    driver->pump();
    driver->tapAt({50, 50});
    ASSERT_TRUE(waitFor([&] { return delegate_->finished == 2; }));
    EXPECT_EQ(view_->currentURL(), server.url("/next"));
    ASSERT_TRUE(waitForColour({50, 50}, 0xffff00));
    EXPECT_EQ(colourAt(*view_, {150, 250}), 0x0000ff);
    // The yellow link targets a new window, and the test expects /last to open in this same view.
    driver->tapAt({50, 50});
    ASSERT_TRUE(waitFor([&] { return delegate_->finished == 3; }));
    EXPECT_EQ(view_->currentURL(), server.url("/last"));
    EXPECT_TRUE(waitForColour({50, 50}, 0x808080));
    EXPECT_TRUE(delegate_->errors.empty());
}

TEST_F(WebViewTest, DraggingScrollsThePage) {
    LocalHttpServer server(LocalHttpServer::Pages{
        {"/",
         "<html><body style='margin:0'><div style='height:200px;background:#ff0000'></div>"
         "<div style='height:2000px;background:#0000ff'></div></body></html>"}});
    auto window = ui::Window::create(graphics::Rect::make(0, 0, 200, 300));
    window->addSubview(view_);
    auto driver = ui::TestDriver::create(window);
    view_->loadRequest(server.url("/"));
    ASSERT_TRUE(waitFor([&] { return delegate_->finished == 1; }));
    ASSERT_TRUE(waitForColour({100, 10}, 0xff0000));
    // The finger goes up by 250 points: the blue below the red comes to the top.
    driver->drag({100, 280}, {100, 30}, 10);
    EXPECT_TRUE(waitForColour({100, 10}, 0x0000ff)) << std::hex << colourAt(*view_, {100, 10});
    // The wheel over the page scrolls it too, back up to the red.
    EXPECT_TRUE(window->handleScrollWheel({100, 150}, {0, -400}));
    EXPECT_TRUE(waitForColour({100, 10}, 0xff0000)) << std::hex << colourAt(*view_, {100, 10});
    // One finish in total means scrolling never reloaded the page.
    EXPECT_EQ(delegate_->finished, 1);
}

TEST_F(WebViewTest, AnUnreachableAddressEndsInTheFailureCall) {
    // A port where nothing listens, and one the engine refuses to visit at all.
    for (const std::string& url : {LocalHttpServer::unreachableURL(), std::string("http://127.0.0.1:1/")}) {
        SCOPED_TRACE(url);
        delegate_->errors.clear();
        view_->loadRequest(url);
        ASSERT_TRUE(waitFor([&] { return !delegate_->errors.empty(); }));
        // The extra pump gives a second failure call time to arrive, which the size check would
        // then catch.
        foundation::testing::pumpMainQueue();
        EXPECT_EQ(delegate_->errors.size(), 1u);
        EXPECT_FALSE(delegate_->errors[0]->localizedDescription().empty());
        EXPECT_EQ(delegate_->finished, 0);
    }
}

TEST_F(WebViewTest, ALoadReplacedBeforeItFinishedIsNoFailure) {
    LocalHttpServer server(LocalHttpServer::Pages{{"/next", kBluePage}});
    // The hold path is never answered. Waiting for the server to receive it makes sure the next
    // load replaces a load that is still in flight.
    view_->loadRequest(server.url("/hold"));
    ASSERT_TRUE(waitFor([&] { return server.requests() == 1; }));
    view_->loadRequest(server.url("/next"));
    ASSERT_TRUE(waitFor([&] { return delegate_->finished == 1; }));
    EXPECT_TRUE(waitForColour({150, 250}, 0x0000ff));
    EXPECT_TRUE(delegate_->errors.empty());
    EXPECT_EQ(view_->currentURL(), server.url("/next"));
}

}  // namespace
