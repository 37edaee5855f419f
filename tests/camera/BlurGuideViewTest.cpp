/*
 * Tests for BlurGuideView's guide: its normalised centre and radius follow pan, pinch and tap
 * gestures, stay within their ranges, and reach the delegate, and its ring appears and fades on
 * schedule. The fixture drives touches and time through `driver` and `clock` and reads results
 * from rendered pixels and from the layer's presentation opacity. Every test first calls `place`,
 * which creates the view, hooks up the delegate and adds the view to the window. The delegate
 * keeps a raw pointer to the view so it can read the ring's opacity at the moment of each report.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "camera/BlurGuideLayer.h"
#include "camera/BlurGuideView.h"
#include "camera/BlurGuideViewDelegate.h"
#include "platform/ui/core/TimingFunction.h"
#include "tests/camera/CameraViewTestSupport.h"

namespace {

using camera_testing::pixelAt;
using camera_testing::Rgb;
using graphics::Point;
using graphics::Rect;

// Pixels are compared exactly, so a ring pixel must come out pure green and the background pure
// black.
constexpr Rgb kGreen{0, 255, 0};
constexpr Rgb kBlack{0, 0, 0};

// One delegate callback flattened into one record. Fields a kind does not use keep their defaults;
// a tap keeps the normalised centre in `point` and the finger's view position in `tap`.
struct Report {
    enum Kind { Center, Radius, Tap } kind;
    Point point;
    float radius = 0;
    bool end = false;
    Point tap;
};

// Appends every callback in call order, so a test can check that only the last report of a gesture
// ends it.
class RecordingDelegate : public BlurGuideViewDelegate {
public:
    bool blurGuideViewIsMirroed(const std::shared_ptr<BlurGuideView>&) override { return false; }
    void blurGuideViewCenterChanged(const std::shared_ptr<BlurGuideView>&, Point center, bool end) override {
        reports.push_back({Report::Center, center, 0, end, {}});
        // Records the layer's model opacity when each centre report arrives; the pan test expects
        // 0 for the first one while the presentation opacity already reads 1.
        opacityWhenTold.push_back(guide->guideLayer()->opacity());
    }
    void blurGuideViewRadiusChanged(const std::shared_ptr<BlurGuideView>&, float radius, bool end) override {
        reports.push_back({Report::Radius, {}, radius, end, {}});
    }
    void blurGuideViewTap(const std::shared_ptr<BlurGuideView>&, Point center, Point pointOfView) override {
        reports.push_back({Report::Tap, center, 0, false, pointOfView});
    }
    std::vector<Report> reports;
    std::vector<float> opacityWhenTold;
    // Not owning: the fixture's `guide` owns the view, and `place` sets this pointer before any
    // gesture can report.
    BlurGuideView* guide = nullptr;
};

class BlurGuideViewTest : public camera_testing::CameraViewTest {
protected:
    // The pump lets pending layout and drawing run, so every test starts from a settled view whose
    // layer frame matches its own.
    void place(const Rect& frame) {
        guide = BlurGuideView::create(frame);
        delegate->guide = guide.get();
        guide->setDelegate(delegate);
        window->addSubview(guide);
        driver->pump();
    }

    // The value on screen part-way through an animation, unlike `opacity()`, the model value,
    // which jumps to its target at once.
    float ringOpacity() const { return guide->guideLayer()->presentationOpacity(); }

    std::shared_ptr<BlurGuideView> guide;
    // One delegate serves every `place` in a test, so a test that places a view more than once
    // clears `reports` itself.
    const std::shared_ptr<RecordingDelegate> delegate = std::make_shared<RecordingDelegate>();
};

TEST_F(BlurGuideViewTest, SetUpPlacesAnInvisibleCircleInTheMiddle) {
    place(Rect::make(0, 0, 320, 427));
    EXPECT_EQ(guide->center(), (Point{0.5f, 0.5f}));
    EXPECT_EQ(guide->radius(), 0.45f);
    EXPECT_EQ(guide->radiusMax(), 0.9f);
    EXPECT_EQ(guide->radiusMin(), 0.3f);
    EXPECT_FALSE(guide->isOpaque());
    EXPECT_EQ(guide->gestureRecognizers().size(), 3u);
    EXPECT_EQ(guide->guideLayer()->opacity(), 0.0f);
    EXPECT_EQ(guide->guideLayer()->frame(), Rect::make(0, 0, 320, 427));
    // The view's own place is its frame; the blur centre is a separate value.
    EXPECT_EQ(guide->ui::View::center(), (Point{160, 213.5f}));
    guide->setFrame(Rect::make(0, 0, 300, 200));
    driver->pump();
    EXPECT_EQ(guide->guideLayer()->frame(), Rect::make(0, 0, 300, 200));
}

// On 320 by 427 points the ring is 192.15 points across at (64, 117) and the dot is at (158, 211).
TEST_F(BlurGuideViewTest, RendererDrawsTheRingAndDotWhereTheValuesSay) {
    place(Rect::make(0, 0, 320, 427));
    guide->guideLayer()->showWithAnimate(false);
    const auto image = render();
    const float d = 0.45f * 427;
    // 0.45 × 427 = 192.15 across; the edges 160 − 96.075 ≈ 64 and 213.5 − 96.075 ≈ 117.4 are
    // rounded to whole points.
    const float left = 64, top = 117, midX = left + d / 2, midY = top + d / 2;
    EXPECT_EQ(pixelAt(*image, {left, midY}), kGreen);
    EXPECT_EQ(pixelAt(*image, {left + d, midY}), kGreen);
    EXPECT_EQ(pixelAt(*image, {midX, top}), kGreen);
    EXPECT_EQ(pixelAt(*image, {midX, top + d}), kGreen);
    EXPECT_EQ(pixelAt(*image, {160.5f, 213.5f}), kGreen);  // the dot
    // Nothing else: inside the ring, outside it, and beside the dot.
    EXPECT_EQ(pixelAt(*image, {left + 5, midY}), kBlack);
    // Five points inside the ring's left edge and four outside it must both stay black, so the
    // ring line is thin.
    EXPECT_EQ(pixelAt(*image, {left - 4, midY}), kBlack);
    EXPECT_EQ(pixelAt(*image, {166, 213.5f}), kBlack);
    EXPECT_EQ(pixelAt(*image, {155, 213.5f}), kBlack);
}

// The circle fades in on an ease-in-ease-out curve: nothing at the start, partly at a quarter, whole at the
// end.
TEST_F(BlurGuideViewTest, RendererShowsTheFadeIn) {
    place(Rect::make(0, 0, 320, 427));
    guide->show(true);
    const double start = clock->now();
    for (float progress : {0.0f, 0.25f, 1.0f}) {
        // Aims at `start` plus the step's share of the duration, rather than adding step sizes, so
        // earlier rounding does not pile up.
        driver->advance(start + progress * BlurGuideLayer::kShowDuration - clock->now());
        const auto image = render();
        // At progress 1 the animation is over and the model value 1 shows, so the curve is not
        // evaluated there.
        const float shown =
            progress < 1 ? ui::evaluateTiming(ui::TimingFunction::EaseInEaseOut, progress) : 1;
        EXPECT_NEAR(pixelAt(*image, {160.5f, 213.5f}).g, 255 * shown, 2) << progress;
    }
}

TEST_F(BlurGuideViewTest, PanMovesTheCentreWithinTheView) {
    place(Rect::make(0, 0, 320, 400));
    // The centre moves by the drag's offset over the view's size, not to the finger: +160 of 320
    // takes x from 0.5 to 1.0.
    driver->drag({160, 200}, {320, 200});
    ASSERT_FALSE(delegate->reports.empty());
    EXPECT_FLOAT_EQ(guide->center().x, 1.0f);
    EXPECT_FLOAT_EQ(guide->center().y, 0.5f);
    // Every event is reported; only the last one ends the drag.
    for (size_t i = 0; i + 1 < delegate->reports.size(); ++i) EXPECT_FALSE(delegate->reports[i].end);
    EXPECT_TRUE(delegate->reports.back().end);
    EXPECT_EQ(delegate->reports.back().point, guide->center());

    // Further out it stays at the edge; both axes are clamped.
    driver->drag({160, 50}, {260, 350});
    EXPECT_EQ(guide->center(), (Point{1.0f, 1.0f}));
    driver->drag({300, 395}, {-100, -100});
    EXPECT_EQ(guide->center(), (Point{0.0f, 0.0f}));
    // From (0, 0), +80 of 320 and +200 of 400 give (0.25, 0.5).
    driver->drag({100, 100}, {180, 300});
    EXPECT_FLOAT_EQ(guide->center().x, 0.25f);
    EXPECT_FLOAT_EQ(guide->center().y, 0.5f);
}

// The ring shows at once while dragging and fades out over 0.75 s once the finger lifts, after
// the delegate has heard of the new value.
TEST_F(BlurGuideViewTest, PanShowsTheRingAndFadesItAfterwards) {
    place(Rect::make(0, 0, 320, 400));
    driver->dragWithoutLifting({160, 200}, {200, 200});
    EXPECT_EQ(delegate->opacityWhenTold.front(), 0.0f);
    EXPECT_EQ(ringOpacity(), 1.0f);
    driver->touchUp({200, 200});
    driver->pump();
    EXPECT_EQ(guide->guideLayer()->opacity(), 0.0f);
    EXPECT_NEAR(ringOpacity(), 1.0f, 1e-3);
    // Half of the 0.75 s fade: the opacity must be somewhere between its start and its end.
    driver->advance(0.375);
    EXPECT_GT(ringOpacity(), 0.3f);
    EXPECT_LT(ringOpacity(), 0.7f);
    driver->advance(0.375);
    EXPECT_EQ(ringOpacity(), 0.0f);
}

TEST_F(BlurGuideViewTest, PinchAddsItsChangeToTheRadiusWithinLimits) {
    struct Case {
        float scale, radius;
    };
    // The radius gains scale − 1 and is then clamped to [0.3, 0.9]: 0.45 + 0.2 = 0.65, 0.45 + 1.0
    // clamps to 0.9, 0.45 − 0.5 clamps to 0.3, 0.45 − 0.1 = 0.35.
    for (const Case c : {Case{1.2f, 0.65f}, Case{2.0f, 0.9f}, Case{0.5f, 0.3f}, Case{0.9f, 0.35f}}) {
        // A fresh view per case, so each case starts from 0.45; removing it afterwards leaves only
        // one guide in the window.
        place(Rect::make(0, 0, 320, 400));
        delegate->reports.clear();
        driver->pinch({160, 200}, 100, c.scale);
        EXPECT_NEAR(guide->radius(), c.radius, 1e-4) << c.scale;
        ASSERT_FALSE(delegate->reports.empty());
        EXPECT_EQ(delegate->reports.back().kind, Report::Radius);
        EXPECT_TRUE(delegate->reports.back().end);
        EXPECT_EQ(delegate->reports.back().radius, guide->radius());
        EXPECT_EQ(guide->guideLayer()->radius(), guide->radius());
        guide->removeFromSuperview();
    }
}

TEST_F(BlurGuideViewTest, TapPutsTheCentreUnderTheFingerAndBlinksTheRing) {
    place(Rect::make(0, 0, 320, 400));
    // A tap, unlike a pan, places the centre at the finger: (80/320, 100/400) = (0.25, 0.25).
    driver->tapAt({80, 100});
    ASSERT_EQ(delegate->reports.size(), 1u);
    EXPECT_EQ(delegate->reports[0].kind, Report::Tap);
    EXPECT_EQ(delegate->reports[0].point, (Point{0.25f, 0.25f}));
    EXPECT_EQ(delegate->reports[0].tap, (Point{80, 100}));
    EXPECT_EQ(guide->guideLayer()->center(), (Point{0.25f, 0.25f}));
    const double start = clock->now();
    // The ring holds full opacity for 0.2 s after the tap before its 0.75 s fade begins.
    driver->advance(0.2);
    EXPECT_NEAR(ringOpacity(), 1.0f, 1e-3);
    driver->advance(start + 0.2 + 0.375 - clock->now());
    EXPECT_GT(ringOpacity(), 0.3f);
    EXPECT_LT(ringOpacity(), 0.7f);
    driver->advance(0.375);
    EXPECT_EQ(ringOpacity(), 0.0f);
    // The ring was drawn where the finger was.
    guide->guideLayer()->showWithAnimate(false);
    const auto image = render();
    EXPECT_EQ(pixelAt(*image, {80.5f, 100.5f}), kGreen);
}

// A cancelled drag reports its last value without ending, and leaves the ring fully shown.
TEST_F(BlurGuideViewTest, CancelledGestureKeepsTheRingAtFullOpacity) {
    place(Rect::make(0, 0, 320, 400));
    driver->dragWithoutLifting({160, 200}, {240, 200});
    driver->touchCancel({240, 200});
    driver->pump();
    ASSERT_FALSE(delegate->reports.empty());
    EXPECT_FALSE(delegate->reports.back().end);
    EXPECT_FLOAT_EQ(delegate->reports.back().point.x, 0.75f);
    // Two seconds is well past the 0.75 s fade, so a full opacity here shows no fade-out was
    // scheduled.
    driver->advance(2);
    EXPECT_EQ(ringOpacity(), 1.0f);
    EXPECT_EQ(guide->guideLayer()->opacity(), 1.0f);
}

TEST_F(BlurGuideViewTest, ShowAndHideDriveTheViewsOwnVisibility) {
    place(Rect::make(0, 0, 320, 400));
    for (bool animated : {false, true}) {
        // `show` makes the view visible but leaves the ring's model opacity at 0: the view's
        // visibility and the ring's opacity are separate.
        guide->show(false);
        EXPECT_TRUE(guide->isVisible());
        EXPECT_EQ(guide->guideLayer()->opacity(), 0.0f);
        guide->hide(animated);
        EXPECT_TRUE(guide->isHidden());
        EXPECT_EQ(guide->alpha(), 0.0f);
        // A hidden guide takes no gestures.
        driver->tapAt({80, 100});
        EXPECT_TRUE(delegate->reports.empty());
    }
    // A radius set before showing survives it, and an animated show leaves only the show-and-hide
    // animation on the layer.
    guide->setRadius(0.7f);
    guide->show(true);
    EXPECT_EQ(guide->radius(), 0.7f);
    EXPECT_EQ(guide->guideLayer()->animationKeys(),
              std::vector<std::string>{BlurGuideLayer::kShowAndHideKey});
}

// A fade-in that is cut short does not fade out: the next gesture or showing owns the ring.
TEST_F(BlurGuideViewTest, InterruptedFadeInDoesNotFadeOut) {
    place(Rect::make(0, 0, 320, 400));
    // The fade-in is cut after 0.1 s by an immediate show; two seconds later the ring must still
    // be fully shown.
    guide->guideLayer()->showAndHide();
    driver->advance(0.1);
    guide->guideLayer()->showWithAnimate(false);
    driver->advance(2);
    EXPECT_EQ(ringOpacity(), 1.0f);
}

}  // namespace
