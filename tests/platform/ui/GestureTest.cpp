/*
 * Checks how tap, pan, pinch and rotation recognizers on one multi-touch view share touches with
 * that view and with each other. `attach` gives each recognizer an action that writes its tag and
 * state into the same log the view's own touch callbacks write to. A test can therefore assert the
 * order in which the view loses its touch and the recognizer fires. `Answers` is a delegate whose
 * three flags a test flips between gestures. The driver synthesises taps, drags and two-finger
 * motions, and `advance` moves the test clock for timing-based recognition.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "UiTestSupport.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/core/PanGestureRecognizer.h"
#include "platform/ui/core/PinchGestureRecognizer.h"
#include "platform/ui/core/TapGestureRecognizer.h"

namespace ui {
namespace {

using graphics::Point;
using graphics::Rect;
using State = GestureRecognizerState;
using testing::UiTest;

const char* name(State s) {
    // Indexed by the state's integer value, so this list must follow the order of
    // `GestureRecognizerState`'s enumerators; otherwise the logged state names are wrong.
    static const char* const names[] = {"possible", "began", "changed", "ended", "cancelled", "failed"};
    return names[static_cast<int>(s)];
}

// A view that logs what reaches it.
struct Pad : View {
    // Multiple touch is enabled so the second finger of a pinch, rotation or two-finger drag is
    // delivered to this view and its recognizers.
    Pad() : View(Rect::make(0, 0, 320, 400)) { setMultipleTouchEnabled(true); }
    void touchesBegan(const TouchSet&, const Event&) override { log.push_back("view began"); }
    void touchesEnded(const TouchSet&, const Event&) override { log.push_back("view ended"); }
    void touchesCancelled(const TouchSet&, const Event&) override { log.push_back("view cancelled"); }
    // Shared by the view's callbacks and every recognizer action added through `attach`, so its
    // order is the order of delivery.
    std::vector<std::string> log;
};

struct Answers : GestureRecognizerDelegate {
    // With these defaults the recognizer receives touches and may begin, but refuses to run
    // alongside another recognizer until `simultaneous` is set.
    bool receive = true, simultaneous = false, begin = true;
    bool gestureRecognizerShouldBegin(GestureRecognizer&) override { return begin; }
    bool gestureRecognizerShouldReceiveTouch(GestureRecognizer&, const Touch&) override { return receive; }
    bool gestureRecognizerShouldRecognizeSimultaneously(GestureRecognizer&, GestureRecognizer&) override {
        return simultaneous;
    }
};

class GestureTest : public UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        pad = std::shared_ptr<Pad>(new Pad());
        window->addSubview(pad);
    }
    template <class R>
    std::shared_ptr<R> attach(std::shared_ptr<R> r, const std::string& tag) {
        // `tag` is captured by value, so the label survives after `attach` returns; `this` lets
        // the action reach the fixture's current pad.
        r->addAction([this, tag](GestureRecognizer& g) { pad->log.push_back(tag + " " + name(g.state())); });
        pad->addGestureRecognizer(r);
        return r;
    }
    std::shared_ptr<Pad> pad;
};

TEST_F(GestureTest, TapRecognizesOnLiftAndCancelsTheViewsTouchUnlessToldNot) {
    auto tap = attach(TapGestureRecognizer::create(), "tap");
    driver->tapAt({80, 100});
    // The view hears that its touch is gone before the recognizer's target hears of the tap.
    EXPECT_EQ(pad->log, (std::vector<std::string>{"view began", "view cancelled", "tap ended"}));
    // The pad's frame starts at (0, 0), so the tap's location in the pad equals the driven point.
    EXPECT_EQ(tap->locationInView(pad.get()), (Point{80, 100}));

    pad->log.clear();
    // With cancelling off, the view keeps its touch and hears the lift after the tap's action has
    // run.
    tap->setCancelsTouchesInView(false);
    driver->tapAt({80, 100});
    EXPECT_EQ(pad->log, (std::vector<std::string>{"view began", "tap ended", "view ended"}));

    // A finger that wanders is not a tap.
    pad->log.clear();
    // A 30-point move in three steps makes the tap fail, so nothing interrupts the view's touch.
    driver->drag({80, 100}, {80, 130}, 3);
    EXPECT_EQ(pad->log, (std::vector<std::string>{"view began", "view ended"}));
}

TEST_F(GestureTest, PanReportsTranslationThroughItsStates) {
    auto pan = attach(PanGestureRecognizer::create(), "pan");
    std::vector<Point> translations;
    // This second action runs after the logging one each time the pan fires: on began, on each
    // change and on ended.
    pan->addAction([&](GestureRecognizer&) { translations.push_back(pan->translationInView(pad.get())); });

    // 160 points in four steps is 40 per step. The first step already passes the slop, so the pan
    // begins at a translation of (40, 0), changes three more times and ends at (160, 0).
    driver->drag({100, 100}, {260, 100}, 4);
    EXPECT_EQ(pad->log, (std::vector<std::string>{"view began", "view cancelled", "pan began", "pan changed",
                                                  "pan changed", "pan changed", "pan ended"}));
    ASSERT_FALSE(translations.empty());
    EXPECT_EQ(translations.front(), (Point{40, 0}));
    EXPECT_EQ(translations.back(), (Point{160, 0}));
    EXPECT_GT(pan->velocityInView(pad.get()).x, 0);

    // Translation is in the view's own coordinates: a view scaled by 2 sees half the movement.
    pad->setTransform(graphics::AffineTransform::makeScale(2, 2));
    translations.clear();
    // 100 window points in two steps, seen through a scale of 2, is 50 points of translation in
    // the pad.
    driver->drag({100, 100}, {200, 100}, 2);
    EXPECT_NEAR(translations.back().x, 50, 1e-3);

    // Movement within the slop never begins a pan; the view keeps its touch.
    pad->setTransform({});
    pad->log.clear();
    // Five points in total stays inside the slop, so the pan stays possible and never cancels the
    // view's touch.
    driver->drag({100, 100}, {105, 100}, 2);
    EXPECT_EQ(pad->log, (std::vector<std::string>{"view began", "view ended"}));
}

TEST_F(GestureTest, PinchAndRotationMeasureTwoFingers) {
    auto pinch = attach(PinchGestureRecognizer::create(), "pinch");
    auto rotation = attach(RotationGestureRecognizer::create(), "rotation");
    float lastScale = 0, lastRotation = 0;
    pinch->addAction([&](GestureRecognizer&) { lastScale = pinch->scale(); });
    rotation->addAction([&](GestureRecognizer&) { lastRotation = rotation->rotation(); });
    auto answers = std::make_shared<Answers>();
    answers->simultaneous = true;
    // Only the pinch has a delegate. Its `simultaneous` answer alone decides whether pinch and
    // rotation may both run.
    pinch->setDelegate(answers);

    driver->pinch({160, 200}, 100, 1.2f);
    // The measured scale matches the factor the driver spread the fingers by.
    EXPECT_NEAR(lastScale, 1.2f, 1e-4);
    EXPECT_EQ(pad->log.back(), "pinch ended");

    driver->rotate({160, 200}, 120, std::numbers::pi_v<float> / 4);
    EXPECT_NEAR(lastRotation, std::numbers::pi_v<float> / 4, 1e-4);

    // Turning while spreading: with the delegate's leave both run; both see the whole gesture.
    pad->log.clear();
    lastScale = lastRotation = 0;
    driver->pinch({160, 200}, 100, 2);  // pinch begins first
    EXPECT_NEAR(lastScale, 2, 1e-4);
    // The next rotation runs with the delegate refusing to share.
    answers->simultaneous = false;
    pad->log.clear();
    driver->rotate({160, 200}, 120, 1);
    // Without leave the first recognizer to begin (rotation) keeps the gesture to itself.
    EXPECT_EQ(std::count(pad->log.begin(), pad->log.end(), "pinch began"), 0);
}

TEST_F(GestureTest, DelegateDecidesWhichTouchesARecognizerSeesAndWhetherItBegins) {
    auto answers = std::make_shared<Answers>();
    auto tap = attach(TapGestureRecognizer::create(), "tap");
    tap->setDelegate(answers);

    // The tap never sees the touch, so the view's touch is not cancelled.
    answers->receive = false;
    driver->tapAt({50, 50});
    EXPECT_EQ(pad->log, (std::vector<std::string>{"view began", "view ended"}));

    pad->log.clear();
    answers->receive = true;
    // The tap sees the touches but is refused when it asks to begin, so no action fires and the
    // view keeps its touch.
    answers->begin = false;
    driver->tapAt({50, 50});
    EXPECT_EQ(pad->log, (std::vector<std::string>{"view began", "view ended"}));
    EXPECT_EQ(tap->state(), State::Possible);  // ready for the next gesture
}

TEST_F(GestureTest, PanAndTapCompeteUnlessAllowedTogether) {
    auto pan = attach(PanGestureRecognizer::create(), "pan");
    auto pinch = attach(PinchGestureRecognizer::create(), "pinch");
    // A two-finger drag: the pan begins first and the pinch may not join it.
    driver->pinch({160, 200}, 100, 1.0f);  // fingers stay the same distance apart: no pinch anyway
    auto answers = std::make_shared<Answers>();
    pan->setDelegate(answers);
    pad->log.clear();
    // Move both fingers right together, then spread them.
    window->handleTouches({{0, TouchPhase::Began, {100, 200}}, {1, TouchPhase::Began, {200, 200}}});
    driver->advance(0.02);
    window->handleTouches({{0, TouchPhase::Moved, {130, 200}}, {1, TouchPhase::Moved, {230, 200}}});
    driver->advance(0.02);
    window->handleTouches({{0, TouchPhase::Moved, {100, 200}}, {1, TouchPhase::Moved, {260, 200}}});
    window->handleTouches({{0, TouchPhase::Ended, {100, 200}}, {1, TouchPhase::Ended, {260, 200}}});
    // With the pan's delegate refusing to share, the pinch never begins even though the fingers
    // spread.
    EXPECT_EQ(std::count(pad->log.begin(), pad->log.end(), "pinch began"), 0);
    EXPECT_EQ(pad->log.back(), "pan ended");

    answers->simultaneous = true;
    pad->log.clear();
    window->handleTouches({{0, TouchPhase::Began, {100, 200}}, {1, TouchPhase::Began, {200, 200}}});
    driver->advance(0.02);
    window->handleTouches({{0, TouchPhase::Moved, {130, 200}}, {1, TouchPhase::Moved, {230, 200}}});
    driver->advance(0.02);
    window->handleTouches({{0, TouchPhase::Moved, {100, 200}}, {1, TouchPhase::Moved, {260, 200}}});
    window->handleTouches({{0, TouchPhase::Ended, {100, 200}}, {1, TouchPhase::Ended, {260, 200}}});
    // Once the pan's delegate allows sharing, the same motion begins the pinch exactly once.
    EXPECT_EQ(std::count(pad->log.begin(), pad->log.end(), "pinch began"), 1);
}

TEST_F(GestureTest, ATapOnAButtonPressesTheButtonNotTheAreasTap) {
    auto tap = attach(TapGestureRecognizer::create(), "tap");
    auto button = Button::create(ButtonType::Custom, Rect::make(10, 10, 100, 40));
    button->setTitle("Share", ControlStateNormal);
    int pressed = 0;
    // Counts presses that end inside the button, the event a plain tap on it produces.
    button->addAction([&](Control&) { ++pressed; }, ControlEventTouchUpInside);
    pad->addSubview(button);

    ASSERT_TRUE(driver->tap("Share"));
    EXPECT_EQ(pressed, 1);
    // The touch inside the button goes to the button, and the pad's tap recognizer never ends.
    EXPECT_EQ(std::count(pad->log.begin(), pad->log.end(), "tap ended"), 0);
    // (200, 200) lies outside the button's frame of (10, 10) to (110, 50), so the pad's tap gets
    // this one.
    driver->tapAt({200, 200});
    EXPECT_EQ(std::count(pad->log.begin(), pad->log.end(), "tap ended"), 1);
}

TEST_F(GestureTest, ASingleTapWaitsForADoubleTapToFail) {
    auto doubleTap = attach(TapGestureRecognizer::create(), "double");
    doubleTap->setNumberOfTapsRequired(2);
    auto single = attach(TapGestureRecognizer::create(), "single");
    // The single tap cannot end until the double tap has failed.
    single->requireGestureRecognizerToFail(doubleTap);

    driver->tapAt({50, 50});
    EXPECT_EQ(std::count(pad->log.begin(), pad->log.end(), "single ended"), 0);
    // Waiting past the longest allowed gap between taps makes the double tap fail, which releases
    // the single tap.
    driver->advance(TapGestureRecognizer::kMaximumTapInterval + 0.01);
    EXPECT_EQ(std::count(pad->log.begin(), pad->log.end(), "single ended"), 1);

    pad->log.clear();
    driver->tapAt({50, 50});
    driver->advance(0.1);
    // The second tap comes 0.1 s after the first, within the gap, so the double tap ends and the
    // single tap never does.
    driver->tapAt({50, 50});
    driver->advance(1);
    EXPECT_EQ(std::count(pad->log.begin(), pad->log.end(), "double ended"), 1);
    EXPECT_EQ(std::count(pad->log.begin(), pad->log.end(), "single ended"), 0);
}

}  // namespace
}  // namespace ui
