/*
 * Drives a 320 by 400 scroll view inside the shared test window with the test driver's gestures
 * and the manual clock, then checks offsets, zoom scales and the order of delegate calls. Each
 * test sets content size and options first, then gestures, then advances the clock so
 * deceleration, bouncing and animations run to their end before the checks. A Recorder delegate
 * writes each callback except scrolling as a string into one list, so whole sequences can be
 * compared; scrolls are only counted.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ScrollView.h"

namespace ui {
namespace {

using graphics::Point;
using graphics::Rect;
using graphics::Size;
using testing::UiTest;

// Also decides zooming: the scroll view gets zoomView back from viewForZoomingInScrollView, so
// setting it to null later is what stops zoom changes.
struct Recorder : ScrollViewDelegate {
    std::vector<std::string> events;
    std::shared_ptr<View> zoomView;
    int scrolls = 0;
    void scrollViewDidScroll(ScrollView&) override { ++scrolls; }
    void scrollViewWillBeginDragging(ScrollView&) override { events.push_back("willBeginDragging"); }
    void scrollViewDidEndDragging(ScrollView&, bool decelerate) override {
        events.push_back(decelerate ? "didEndDragging+decelerate" : "didEndDragging");
    }
    void scrollViewDidEndDecelerating(ScrollView&) override { events.push_back("didEndDecelerating"); }
    void scrollViewDidEndScrollingAnimation(ScrollView&) override {
        events.push_back("didEndScrollingAnimation");
    }
    std::shared_ptr<View> viewForZoomingInScrollView(ScrollView&) override { return zoomView; }
    void scrollViewWillBeginZooming(ScrollView&, View*) override { events.push_back("willBeginZooming"); }
    void scrollViewDidEndZooming(ScrollView&, View*, float) override { events.push_back("didEndZooming"); }
};

class ScrollViewTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        scroll = ScrollView::create(Rect::make(0, 0, 320, 400));
        // recorder is initialised at its declaration, before SetUp runs, so it already exists when
        // it is handed over here.
        scroll->setDelegate(recorder);
        window->addSubview(scroll);
    }
    std::shared_ptr<ScrollView> scroll;
    std::shared_ptr<Recorder> recorder = std::make_shared<Recorder>();
};

TEST_F(ScrollViewTest, PagingSettlesOnAPageBoundaryAfterHalfAPageOrAFlick) {
    scroll->setPagingEnabled(true);
    // Six pages of 320 points, so the largest offset is 5 × 320 = 1600.
    scroll->setContentSize({320 * 6, 400});

    // A slow drag short of half a page springs back.
    driver->drag({250, 200}, {150, 200}, 20, 0.05);
    // The drag moved 100 points, under half a page (160); one second of clock time lets the
    // spring-back finish.
    driver->advance(1);
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 0}));

    // A slow drag past half a page goes to the next page, with the delegate told in order.
    recorder->events.clear();
    // 200 points this time, past the 160-point half.
    driver->drag({300, 200}, {100, 200}, 20, 0.05);
    // Still moving after the finger lifts: the settle onto the page runs as a deceleration, which
    // is why the delegate hears didEndDragging with decelerate and later didEndDecelerating.
    EXPECT_TRUE(scroll->isDecelerating());
    driver->advance(1);
    EXPECT_EQ(scroll->contentOffset(), (Point{320, 0}));
    EXPECT_FALSE(scroll->isDecelerating());
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"willBeginDragging", "didEndDragging+decelerate",
                                                          "didEndDecelerating"}));

    // A quick short flick turns one page; a flick never skips more than one page.
    driver->drag({200, 200}, {150, 200}, 3);
    // Only 50 points in three steps, but its speed carries it from 320 to the next boundary at
    // 640.
    driver->advance(1);
    EXPECT_EQ(scroll->contentOffset(), (Point{640, 0}));
    // 300 points quickly is nearly a page of travel; the result is still just one page on, 960.
    driver->drag({310, 200}, {10, 200}, 3);
    driver->advance(1);
    EXPECT_EQ(scroll->contentOffset(), (Point{960, 0}));

    // The last page is the limit.
    scroll->setContentOffset({1600, 0});
    // 1600 is the last of six pages; a flick forward from it stays there.
    driver->drag({300, 200}, {100, 200}, 3);
    driver->advance(1);
    EXPECT_EQ(scroll->contentOffset(), (Point{1600, 0}));
}

TEST_F(ScrollViewTest, FlickGlidesToAStopInsideTheContentAndOverscrollBouncesBack) {
    // The largest vertical offset is 2000 − 400 = 1600, the bound checked below.
    scroll->setContentSize({320, 2000});
    driver->drag({160, 300}, {160, 200}, 5);
    // The offset at the moment the finger lifts; the glide must carry past it.
    const float released = scroll->contentOffset().y;
    EXPECT_TRUE(scroll->isDecelerating());
    driver->advance(5);
    EXPECT_FALSE(scroll->isDecelerating());
    EXPECT_GT(scroll->contentOffset().y, released);
    EXPECT_LE(scroll->contentOffset().y, 1600);

    // Pulling past the top follows at half speed and springs back to the edge.
    scroll->setContentOffset({0, 0});
    // Keeps the touch down so the offset can be read while overscrolled, before touchUp starts the
    // bounce.
    driver->dragWithoutLifting({160, 100}, {160, 300}, 10, 0.1);
    EXPECT_NEAR(scroll->contentOffset().y, -100, 1);  // 200 points past the top, halved
    driver->touchUp({160, 300});
    driver->advance(1);
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 0}));

    // Horizontal movement does nothing when the content is no wider than the view.
    driver->drag({300, 200}, {100, 200}, 10, 0.1);
    // Content is 320 wide, the same as the view, so the 200-point horizontal drag leaves x at 0.
    driver->advance(1);
    EXPECT_EQ(scroll->contentOffset().x, 0);
}

TEST_F(ScrollViewTest, InsetsWidenTheRangeAndAnimatedOffsetsReportTheirEnd) {
    scroll->setContentSize({320, 1000});
    // The expected limits below show the order: the first value (10) is the top inset and the
    // third (50) the bottom.
    scroll->setContentInset({10, 0, 50, 0});
    EXPECT_EQ(scroll->minimumContentOffset(), (Point{0, -10}));
    // 1000 of content plus 50 of bottom inset minus the 400-point view height gives 650; the
    // minimum is minus the top inset.
    EXPECT_EQ(scroll->maximumContentOffset(), (Point{0, 650}));

    // The true flag animates: at 0.1 s the offset is in between, after another 0.5 s it is at the
    // target.
    scroll->setContentOffset({0, 300}, true);
    driver->advance(0.1);
    EXPECT_GT(scroll->contentOffset().y, 0);
    EXPECT_LT(scroll->contentOffset().y, 300);
    driver->advance(0.5);
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 300}));
    // Only the animation-end callback: moving the offset by animation involves no drag and no
    // deceleration.
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"didEndScrollingAnimation"}));

    // The rect spans y 900 to 950; the smallest move that shows its bottom in the 400-point view
    // is 950 − 400 = 550, applied at once because animated is false.
    scroll->scrollRectToVisible(Rect::make(0, 900, 10, 50), false);
    EXPECT_EQ(scroll->contentOffset(), (Point{0, 550}));
}

TEST_F(ScrollViewTest, ZoomIsClampedBetweenMinimumAndMaximum) {
    // Twice the view's size, so at scale 1 the content is 640 by 800.
    recorder->zoomView = View::create(Rect::make(0, 0, 640, 800));
    scroll->addSubview(recorder->zoomView);
    scroll->setContentSize({640, 800});
    scroll->setMinimumZoomScale(0.5f);
    scroll->setMaximumZoomScale(2);

    // Requested and expected scale: below the minimum, inside the range, above the maximum.
    // Content size and the zoom view's frame both scale with the result.
    for (const auto& [asked, expected] :
         std::vector<std::pair<float, float>>{{0.1f, 0.5f}, {1.5f, 1.5f}, {9, 2}}) {
        scroll->setZoomScale(asked);
        EXPECT_FLOAT_EQ(scroll->zoomScale(), expected);
        EXPECT_FLOAT_EQ(scroll->contentSize().width, 640 * expected);
        EXPECT_FLOAT_EQ(recorder->zoomView->frame().size.height, 800 * expected);
    }

    // A pinch multiplies the scale it started from and stops at the limits.
    scroll->setZoomScale(1);
    // From scale 1, factor 1.5 lands near 1.5; from there factor 3 would give 4.5 and clamps to 2;
    // from 2, factor 0.1 would give 0.2 and clamps to 0.5.
    driver->pinch({160, 200}, 100, 1.5f);
    EXPECT_NEAR(scroll->zoomScale(), 1.5f, 0.02f);
    driver->pinch({160, 200}, 100, 3);
    EXPECT_FLOAT_EQ(scroll->zoomScale(), 2);
    driver->pinch({160, 200}, 200, 0.1f);
    EXPECT_FLOAT_EQ(scroll->zoomScale(), 0.5f);
    // Every pinch adds its own begin and end events, so only the first and last are checked.
    EXPECT_EQ(recorder->events.front(), "willBeginZooming");
    EXPECT_EQ(recorder->events.back(), "didEndZooming");

    // Animated, the scale eases to the target and the end is reported.
    recorder->events.clear();
    // Starts from 0.5, the scale the last pinch left.
    scroll->setZoomScale(1, true);
    driver->advance(0.1);
    EXPECT_GT(scroll->zoomScale(), 0.5f);
    EXPECT_LT(scroll->zoomScale(), 1);
    driver->advance(0.5);
    EXPECT_FLOAT_EQ(scroll->zoomScale(), 1);
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"didEndZooming"}));
    // Back to 0.5 so the next step can show that a request for 1 is ignored.
    scroll->setZoomScale(0.5f);

    // Without a view to zoom nothing changes.
    recorder->zoomView = nullptr;
    scroll->setZoomScale(1);
    EXPECT_FLOAT_EQ(scroll->zoomScale(), 0.5f);
}

TEST_F(ScrollViewTest, ADragCancelsATouchThatBeganOnAButtonButATapPressesIt) {
    scroll->setContentSize({320, 2000});
    // Spans x 100–220 and y 100–160, so the drag starting at (160, 130) begins on it.
    auto button = Button::create(ButtonType::Custom, Rect::make(100, 100, 120, 60));
    button->setTitle("Go", ControlStateNormal);
    scroll->addSubview(button);
    std::vector<std::string> events;
    button->addAction([&](Control&) { events.push_back("down"); }, ControlEventTouchDown);
    button->addAction([&](Control&) { events.push_back("up inside"); }, ControlEventTouchUpInside);
    button->addAction([&](Control&) { events.push_back("cancel"); }, ControlEventTouchCancel);

    // Dragging 100 points upward first gives the button its touch-down, then a cancel once the
    // scroll view takes over the touch.
    driver->drag({160, 130}, {160, 30}, 10);
    EXPECT_EQ(events, (std::vector<std::string>{"down", "cancel"}));
    EXPECT_FALSE(button->isHighlighted());
    // Lets the deceleration end so it does not carry into the tap.
    driver->advance(5);

    events.clear();
    // Puts the button back under its original window position before tapping it by its title.
    scroll->setContentOffset({0, 0});
    ASSERT_TRUE(driver->tap("Go"));
    EXPECT_EQ(events, (std::vector<std::string>{"down", "up inside"}));
}

}  // namespace
}  // namespace ui
