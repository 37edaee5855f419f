#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "camera/FocusView.h"
#include "camera/FocusViewDelegate.h"
#include "platform/graphics/DrawingContext.h"
#include "platform/ui/core/TimingFunction.h"
#include "tests/camera/CameraViewTestSupport.h"

namespace {

using camera_testing::pixelAt;
using camera_testing::Rgb;
using graphics::Point;
using graphics::Rect;

// A plain red square: where it shows, and how strongly, reads straight off the rendered pixels.
graphics::ImagePtr redSquare(float side) {
    auto context = graphics::DrawingContext::createImageContext({side, side}, false, 1);
    context->setFillColor(graphics::Color::redColor());
    context->fillRect(Rect::make(0, 0, side, side));
    return context->makeImage();
}

struct Frame {
    double time;  // seconds after the call
    float alpha;
    float scale;
};

class RecordingDelegate : public FocusViewDelegate {
public:
    void focusViewDidMovedByTouchAtPoint(const std::shared_ptr<FocusView>&, Point point) override {
        points.push_back(point);
    }
    std::vector<Point> points;
};

class FocusViewTest : public camera_testing::CameraViewTest {
protected:
    void SetUp() override {
        CameraViewTest::SetUp();
        window->addSubview(focus);
    }

    float shownAlpha() const { return focus->layer()->presentationOpacity(); }
    float shownScale() const { return focus->layer()->presentationTransform().a; }

    // Walks the clock through the frames (times from `start`), checking what shows at each.
    void expectFrames(double start, const std::vector<Frame>& frames) {
        for (const auto& f : frames) {
            driver->advance(start + f.time - clock->now());
            EXPECT_NEAR(shownAlpha(), f.alpha, 1e-4) << "alpha at " << f.time;
            EXPECT_NEAR(shownScale(), f.scale, 1e-4) << "scale at " << f.time;
        }
    }

    const std::shared_ptr<FocusView> focus = FocusView::initWithImage(redSquare(40));
};

TEST_F(FocusViewTest, MadeWithAnImageItIsTransparentAndImageSized) {
    EXPECT_EQ(focus->alpha(), 0.0f);
    EXPECT_EQ(focus->frame(), Rect::make(0, 0, 40, 40));
    EXPECT_EQ(focus->delegate(), nullptr);
    focus->setFrame(Rect::make(30, 20, 10, 10));
    EXPECT_EQ(focus->imageRect(), Rect::make(30, 20, 40, 40));
}

// Pops in enlarged, settles, blinks off and on once and is gone after 0.8 s.
TEST_F(FocusViewTest, TapBlinkRunsItsFramesOnTheClock) {
    const double start = clock->now();
    focus->showFocusAtPoint({100, 200});
    EXPECT_EQ(focus->alpha(), 0.0f);  // queued: nothing yet
    driver->pump();
    EXPECT_EQ(focus->bounds().size, (graphics::Size{40, 40}));
    EXPECT_EQ(focus->center(), (Point{100, 200}));
    expectFrames(start, {
                            {0, 0, 1.25f},
                            // The first animation frame, a third of the way into the pop-in.
                            {1.0 / 60, 0.25f * ui::evaluateTiming(ui::TimingFunction::EaseIn, 1.0f / 3),
                             1.25f + 0.05f * ui::evaluateTiming(ui::TimingFunction::EaseIn, 1.0f / 3)},
                            {0.05, 0.25f, 1.3f},
                            {0.15, 1, 1},
                            {0.25, 1, 1},  // the fade waits 0.1 s
                            {0.40, 0, 1},
                            {0.45, 0, 1},
                            {0.55, 1, 1},
                            {0.75, 1, 1},
                            {0.80, 0, 1},
                        });
    EXPECT_EQ(focus->alpha(), 0.0f);
    EXPECT_TRUE(focus->transform().isIdentity());
    EXPECT_EQ(focus->layer()->animationKeys().size(), 0u);
}

// What the renderer shows follows the animation: nothing, a faint enlarged square, the full one.
TEST_F(FocusViewTest, RendererShowsTheSquareAsItPopsIn) {
    const double start = clock->now();
    focus->showFocusAtPoint({100, 200});
    struct Case {
        double time;
        int red;
        bool enlarged;
    };
    // At 0 nothing shows; the first frame of the pop-in is faint; by the end of the settle it is solid red.
    const float first = 0.25f * ui::evaluateTiming(ui::TimingFunction::EaseIn, 1.0f / 3);
    for (const Case c :
         {Case{0, 0, true}, Case{1.0 / 60, int(std::lround(255 * first)), true}, Case{0.15, 255, false}}) {
        driver->advance(start + c.time - clock->now());
        const auto image = render();
        EXPECT_NEAR(pixelAt(*image, {100, 200}).r, c.red, 2) << c.time;
        // 40 points scaled by 1.25 or more reach past 22 points from the centre; at full size they do not.
        EXPECT_NEAR(pixelAt(*image, {100 + 22.5f, 200}).r, c.enlarged ? c.red : 0, 2) << c.time;
        EXPECT_EQ(pixelAt(*image, {100, 200}).g, 0);
    }
}

TEST_F(FocusViewTest, ASecondTapRestartsTheBlinkAtTheNewPoint) {
    focus->showFocusAtPoint({100, 200});
    driver->advance(0.1);
    const double start = clock->now();
    focus->showFocusAtPoint({200, 300});
    driver->pump();
    EXPECT_EQ(focus->center(), (Point{200, 300}));
    // The second sequence's frames, with nothing of the first one left over.
    expectFrames(
        start, {{0, 0, 1.25f}, {0.05, 0.25f, 1.3f}, {0.15, 1, 1}, {0.40, 0, 1}, {0.55, 1, 1}, {0.80, 0, 1}});
    driver->advance(1);
    EXPECT_EQ(shownAlpha(), 0.0f);
}

TEST_F(FocusViewTest, HidingWithoutAnimationLeavesTheSequenceRunning) {
    const double start = clock->now();
    focus->showFocusAtPoint({100, 200});
    driver->advance(0.1);
    focus->hideAnimated(false);
    driver->pump();
    EXPECT_EQ(focus->alpha(), 0.0f);
    EXPECT_TRUE(focus->transform().isIdentity());
    // The settle runs to its end, and a later step of the blink shows the square again.
    expectFrames(start, {{0.15, 0, 1}, {0.30, 1, 1}, {0.55, 0, 1}});
}

TEST_F(FocusViewTest, HidingWithAnimationCancelsTheSequence) {
    const double start = clock->now();
    focus->showFocusAtPoint({100, 200});
    driver->advance(0.1);
    focus->hideAnimated(true);
    driver->pump();
    EXPECT_EQ(focus->layer()->animationKeys().size(), 0u);
    EXPECT_EQ(focus->center(), (Point{100, 200}));
    expectFrames(start, {{0.3, 0, 1}, {0.55, 0, 1}, {1.0, 0, 1}});
}

TEST_F(FocusViewTest, HidingATransparentViewDoesNothing) {
    focus->showFocusAtPoint({100, 200});
    driver->pump();
    ASSERT_EQ(focus->alpha(), 0.25f);  // the model value of the running pop-in
    focus->setAlpha(0);
    focus->hideAnimated(true);
    // Nothing was queued: the pop-in runs on as if no hide had been asked for.
    EXPECT_FALSE(focus->layer()->animationKeys().empty());
    driver->advance(0.15);
    EXPECT_EQ(shownAlpha(), 1.0f);
}

// The large frame flashes twice in the middle of its superview and then hides.
TEST_F(FocusViewTest, LargeFocusFlashesTwiceThenHides) {
    const double start = clock->now();
    focus->highlightLargeFocusAtPoint({160, 240});
    driver->pump();
    EXPECT_EQ(focus->center(), (Point{160, 240}));
    const auto at = [&](double t) {
        driver->advance(start + t - clock->now());
        return shownAlpha();
    };
    EXPECT_EQ(at(0), 0.0f);
    EXPECT_EQ(at(0.05), 0.0f);  // the delay
    EXPECT_GT(at(0.15), 0.5f);
    EXPECT_EQ(at(0.20), 0.0f);  // off at once after the first flash
    EXPECT_EQ(at(0.25), 0.0f);
    EXPECT_GT(at(0.35), 0.5f);
    EXPECT_EQ(at(0.40), 0.0f);  // hidden after the second
    EXPECT_EQ(at(0.60), 0.0f);
    EXPECT_EQ(focus->alpha(), 0.0f);
    EXPECT_TRUE(focus->layer()->animationKeys().empty());
}

TEST_F(FocusViewTest, PulseRepeatsUntilHidden) {
    focus->showLargeFocusAtPoint({160, 240});
    driver->advance(0.15);
    EXPECT_NEAR(shownAlpha(), 1.0f, 1e-4);
    driver->advance(0.15);
    EXPECT_NEAR(shownAlpha(), 0.4f, 1e-4);
    driver->advance(1.2);
    EXPECT_NEAR(shownAlpha(), 0.4f, 1e-4);
    focus->hide();
    driver->advance(0.05);
    EXPECT_EQ(shownAlpha(), 0.0f);
    EXPECT_TRUE(focus->layer()->animationKeys().empty());
}

TEST_F(FocusViewTest, TickleBlinksTwiceThenHides) {
    focus->setAlpha(1);
    const double start = clock->now();
    focus->_tickleLargeFocus();
    // Off and back to faint, then on and back: each blink runs there and back in 0.3 s.
    expectFrames(start, {{0, 0.4f, 1}, {0.15, 0, 1}, {0.3, 0, 1}, {0.45, 1, 1}, {0.6, 0, 1}});
    EXPECT_EQ(focus->alpha(), 0.0f);
    EXPECT_TRUE(focus->layer()->animationKeys().empty());
}

TEST_F(FocusViewTest, HideLargeFocusShrinksAndFades) {
    focus->setAlpha(1);
    const double start = clock->now();
    focus->hideLargeFocus();
    expectFrames(start, {{0.25, 1, 1}, {0.30, 0.5f, 1}, {0.35, 0.5f, 1}, {0.45, 0, 1}});
    EXPECT_EQ(focus->alpha(), 0.0f);
    EXPECT_TRUE(focus->transform().isIdentity());
    EXPECT_TRUE(focus->layer()->animationKeys().empty());
}

// A view that takes touches follows the finger and tells its delegate where it went.
TEST_F(FocusViewTest, DraggingMovesTheViewAndTellsTheDelegate) {
    auto delegate = std::make_shared<RecordingDelegate>();
    focus->setDelegate(delegate);
    focus->setUserInteractionEnabled(true);
    focus->moveAtPoint({100, 100}, false);
    driver->pump();
    EXPECT_EQ(focus->alpha(), 1.0f);
    driver->touchDown({100, 100});
    driver->touchMove({130, 150});
    driver->advance(0.1);
    EXPECT_EQ(focus->center(), (Point{130, 150}));
    driver->touchUp({130, 150});
    ASSERT_EQ(delegate->points.size(), 2u);
    EXPECT_EQ(delegate->points[0], (Point{100, 100}));
    EXPECT_EQ(delegate->points[1], (Point{130, 150}));
}

}  // namespace
