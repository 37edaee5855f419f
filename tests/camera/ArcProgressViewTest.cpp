/*
 * Tests ArcProgressView, a ring that fills clockwise from twelve o'clock as a countdown ticks on
 * the main run loop. The rendering tests sample pixels on the ring's centre line through onRing.
 * The timing tests move the manual clock from one timer fire to the next with runToEnd, then
 * compare tick counts, progress and elapsed time. The base fixture supplies the window, clock,
 * driver and render used here, and SetUp adds the view to the window so it can be drawn.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "camera/ArcProgressView.h"
#include "platform/foundation/RunLoop.h"
#include "tests/camera/CameraViewTestSupport.h"

namespace {

using camera_testing::pixelAt;
using camera_testing::Rgb;
using graphics::Point;

constexpr Rgb kBlack{0, 0, 0};
constexpr Rgb kWhite{255, 255, 255};

class ArcProgressViewTest : public camera_testing::CameraViewTest {
protected:
    void SetUp() override {
        CameraViewTest::SetUp();
        window->addSubview(arc);
    }

    // A point on the ring's centre line, at an angle measured clockwise from twelve o'clock.
    static Point onRing(double degrees) {
        const double a = degrees * std::numbers::pi / 180;
        // The view at 50,50 with side 120 has its centre at 110,110, and the ring radius is 50;
        // with y growing downwards, sin and cos give clockwise angles, so 90° lands at 160,110.
        return {float(110 + 50 * std::sin(a)), float(110 - 50 * std::cos(a))};
    }

    bool timerPending() const {
        foundation::TimeInterval date = 0;
        // Answers whether any timer is still scheduled on the main run loop; the date itself is
        // not used.
        return foundation::RunLoop::main().nextFireDate(date);
    }

    // Moves the clock from one tick to the next until the countdown stops; answers the ticks.
    int runToEnd() {
        int ticks = 0;
        foundation::TimeInterval date = 0;
        // Each pass jumps exactly to the next fire date, so one pass is one tick; the cap of 1000
        // ends a countdown that never stops.
        while (foundation::RunLoop::main().nextFireDate(date) && ticks < 1000) {
            foundation::testing::advanceClock(date - clock->now());
            ++ticks;
        }
        return ticks;
    }

    const ArcProgressViewPtr arc = ArcProgressView::create(graphics::Rect::make(50, 50, 120, 120));
};

TEST_F(ArcProgressViewTest, SetUpGivesTheLookAndTickRate) {
    EXPECT_EQ(arc->progress(), 0.0f);
    EXPECT_EQ(arc->color(), graphics::Color::whiteColor());
    EXPECT_EQ(arc->width(), 10.0f);
    EXPECT_EQ(arc->radius(), 50.0f);
    // The default tick is 0.075 s, and no timer exists before a countdown starts.
    EXPECT_EQ(arc->preferedIntervalForTimer(), 0.075);
    EXPECT_EQ(arc->timer(), nullptr);
}

// The ring starts at twelve o'clock and closes clockwise on the screen.
TEST_F(ArcProgressViewTest, RendererDrawsTheRingUpToTheProgress) {
    struct Case {
        float progress;
        std::vector<double> lit, dark;
    };
    // At 0.25 the samples stop at 85° and resume dark at 100°, leaving a margin either side of the
    // 90° end.
    const Case cases[] = {
        {0, {}, {0, 45, 90, 180, 270, 355}},
        {0.25f, {5, 45, 85}, {100, 180, 270, 350}},
        {1, {0, 45, 90, 135, 180, 225, 270, 315, 355}, {}},
    };
    for (const auto& c : cases) {
        arc->setProgress(c.progress);
        const auto image = render();
        for (double a : c.lit) EXPECT_EQ(pixelAt(*image, onRing(a)), kWhite) << c.progress << " at " << a;
        for (double a : c.dark) EXPECT_EQ(pixelAt(*image, onRing(a)), kBlack) << c.progress << " at " << a;
        // Only the ring is drawn: nothing inside it, nothing outside its width.
        EXPECT_EQ(pixelAt(*image, {110, 110}), kBlack);
        // With a width of 10 the ring spans radii 45 to 55, so the points at radii 57 and 43 must
        // stay dark.
        EXPECT_EQ(pixelAt(*image, {110, 110 - 50 - 7}), kBlack);
        EXPECT_EQ(pixelAt(*image, {110, 110 - 50 + 7}), kBlack);
    }
}

TEST_F(ArcProgressViewTest, ColourWidthAndRadiusShapeTheRing) {
    arc->setColor(graphics::Color::rgba(1, 0, 0));
    arc->setRadius(25);
    arc->setWidth(4);
    arc->setProgress(1);
    const auto image = render();
    // Radius 25 and width 4 give a band from 23 to 27: 110,85 lies at 25 and is red, 110,80 lies
    // at 30 and is dark, and 110,60 lies at the old radius and is dark.
    EXPECT_EQ(pixelAt(*image, {110, 85}), (Rgb{255, 0, 0}));
    EXPECT_EQ(pixelAt(*image, {110, 80}), kBlack);
    EXPECT_EQ(pixelAt(*image, {110, 60}), kBlack);
}

// The tick count follows from adding the step in single precision until the sum reaches 1.
TEST_F(ArcProgressViewTest, CountdownTicksUntilTheRingIsFullThenStops) {
    struct Case {
        double duration, tick;
        float step;
        int ticks;
    };
    // The step is tick divided by duration, and the countdown ticks until the sum reaches 1: 0.05
    // takes 20 ticks and 0.1 takes 10; 40 steps of 0.025 in float fall just short of 1, so 41 are
    // needed; 0.4 reaches 1.2 after 3 ticks.
    const Case cases[] = {
        {2.0, 0.1, 0.05f, 20},
        {0.25, 0.025, 0.1f, 10},
        {1.0, 0.025, 0.025f, 41},
        {0.25, 0.1, 0.4f, 3},
    };
    for (const auto& c : cases) {
        arc->setPreferedIntervalForTimer(c.tick);
        const double start = clock->now();
        arc->showFor(c.duration);
        EXPECT_EQ(arc->perInterval(), c.step);
        EXPECT_EQ(arc->progress(), 0.0f);
        EXPECT_EQ(runToEnd(), c.ticks) << c.duration << " s by " << c.tick;
        EXPECT_GE(arc->progress(), 1.0f);
        EXPECT_EQ(arc->timer(), nullptr);
        EXPECT_FALSE(timerPending());
        // The elapsed time equals the ticks times the interval, so the ticks fire exactly one
        // interval apart.
        EXPECT_NEAR(clock->now() - start, c.ticks * c.tick, 1e-6);
        // The view stays shown after the countdown ends.
        EXPECT_TRUE(arc->isVisible());
    }
}

TEST_F(ArcProgressViewTest, ForAThirdTickTheSumLandsAboveOne) {
    arc->setPreferedIntervalForTimer(0.1);
    arc->showFor(0.25);
    runToEnd();
    // The sum is not clamped: it stays at 1.2.
    EXPECT_FLOAT_EQ(arc->progress(), 0.4f + 0.4f + 0.4f);
}

TEST_F(ArcProgressViewTest, NothingToCountShowsTheFullRingWithoutATimer) {
    // A zero, negative or NaN duration fills the ring at once; hide(false) resets the view before
    // each pass.
    for (double duration : {0.0, -1.0, std::nan("")}) {
        arc->hide(false);
        arc->showFor(duration);
        EXPECT_EQ(arc->progress(), 1.0f) << duration;
        EXPECT_EQ(arc->timer(), nullptr) << duration;
        EXPECT_FALSE(timerPending()) << duration;
        EXPECT_TRUE(arc->isVisible()) << duration;
        const auto image = render();
        EXPECT_EQ(pixelAt(*image, onRing(200)), kWhite) << duration;
    }
}

TEST_F(ArcProgressViewTest, ShowingAgainRestartsWithOneTimer) {
    arc->setPreferedIntervalForTimer(0.1);
    arc->showFor(2.0);
    // 0.55 s at a step of 0.05 gives 5 ticks, for a progress of 0.25.
    driver->advance(0.55);
    EXPECT_FLOAT_EQ(arc->progress(), 0.25f);
    arc->showFor(1.0);
    EXPECT_EQ(arc->progress(), 0.0f);
    // The new step is 0.1 / 1.0 = 0.1, so 0.35 s gives 3 ticks.
    driver->advance(0.35);
    // One timer at the new step: three ticks of 0.1, not the old and the new together.
    EXPECT_FLOAT_EQ(arc->progress(), 0.3f);
    // Seven more ticks take the progress from 0.3 to full.
    EXPECT_EQ(runToEnd(), 7);
}

TEST_F(ArcProgressViewTest, HideStopsTheRingAndFadesOut) {
    arc->setPreferedIntervalForTimer(0.1);
    arc->showFor(2.0);
    driver->advance(0.5);
    const float reached = arc->progress();
    // An animated hide cancels the timer at once, so the progress is frozen at the value reached.
    arc->hide(true);
    EXPECT_EQ(arc->timer(), nullptr);
    // Halfway through the fade, the layer is partly opaque and the view is not yet hidden; after
    // 0.3 s in all it is hidden with alpha 0.
    driver->advance(0.15);
    EXPECT_EQ(arc->progress(), reached);
    EXPECT_GT(arc->layer()->presentationOpacity(), 0.0f);
    EXPECT_LT(arc->layer()->presentationOpacity(), 1.0f);
    EXPECT_FALSE(arc->isHidden());
    driver->advance(0.15);
    EXPECT_TRUE(arc->isHidden());
    EXPECT_EQ(arc->alpha(), 0.0f);
    // The next countdown starts from an empty ring.
    arc->showFor(1.0);
    EXPECT_EQ(arc->progress(), 0.0f);
    EXPECT_TRUE(arc->isVisible());
}

TEST_F(ArcProgressViewTest, HideWithoutAnimationIsImmediate) {
    arc->showFor(1.0);
    arc->hide(false);
    EXPECT_TRUE(arc->isHidden());
    EXPECT_EQ(arc->alpha(), 0.0f);
    EXPECT_FALSE(timerPending());
}

// A countdown that starts while the last one is still fading out stays on screen.
TEST_F(ArcProgressViewTest, ShowingDuringTheFadeOutKeepsTheViewShown) {
    arc->showFor(1.0);
    arc->hide(true);
    driver->advance(0.1);
    // This starts 0.1 s into the fade, and half a second later the view is still shown at full
    // opacity, so the end of the fade does not hide the new countdown.
    arc->showFor(1.0);
    driver->advance(0.5);
    EXPECT_FALSE(arc->isHidden());
    EXPECT_EQ(arc->layer()->presentationOpacity(), 1.0f);
}

}  // namespace
