/*
 * Checks view animations on the manual clock: the model value changes inside the animations block
 * while the layer's presentation values follow the curve as the clock advances, and completion
 * handlers report whether the animation ran to its end. Some completions are read after advancing
 * the clock and others only after pumping the main queue, since they are not delivered inside the
 * triggering call. The fixture swaps in a manual clock per test and, on teardown, re-enables
 * animations and restores the system clock, because one test turns animations off.
 */
#include <gtest/gtest.h>

#include <optional>

#include "platform/foundation/testing/TestSupport.h"
#include "platform/ui/core/Animator.h"
#include "platform/ui/core/BasicAnimation.h"
#include "platform/ui/core/View.h"
#include "platform/ui/core/ViewAnimation.h"

namespace {

using foundation::testing::advanceClock;
using foundation::testing::pumpMainQueue;
using ui::ViewAnimation;

class ViewAnimationTest : public ::testing::Test {
protected:
    void SetUp() override { clock_ = foundation::testing::useManualClock(); }
    void TearDown() override {
        // Undoes setAnimationsEnabled(false) from the immediate-changes test so it cannot leak
        // into other tests.
        ViewAnimation::setAnimationsEnabled(true);
        foundation::testing::useSystemClock();
    }
    std::shared_ptr<foundation::ManualClock> clock_;
};

TEST_F(ViewAnimationTest, ModelChangesAtOnceAndScreenFollowsTheCurveToTheEnd) {
    auto view = ui::View::create(graphics::Rect::make(0, 0, 10, 10));
    std::optional<bool> done;
    // Duration 1.0 and delay 0.5, as the checks below bear out, with a linear curve.
    ViewAnimation::animate(
        1.0, 0.5, ui::AnimationOptionCurveLinear, [&] { view->setAlpha(0); },
        [&](bool finished) { done = finished; });
    EXPECT_FLOAT_EQ(view->alpha(), 0);
    EXPECT_FLOAT_EQ(view->layer()->presentationOpacity(), 1);
    advanceClock(0.5);  // the delay shows the old value
    EXPECT_FLOAT_EQ(view->layer()->presentationOpacity(), 1);
    advanceClock(0.5);
    // One second in: 0.5 of delay plus 0.5 of a 1-second linear fade, so halfway from 1 to 0.
    EXPECT_NEAR(view->layer()->presentationOpacity(), 0.5, 0.02);
    advanceClock(0.49);
    EXPECT_FALSE(done.has_value());
    // Completes at 1.5 s, delay plus duration.
    advanceClock(0.01);
    ASSERT_TRUE(done.has_value());
    EXPECT_TRUE(*done);
    EXPECT_FLOAT_EQ(view->layer()->presentationOpacity(), 0);
    // No animation is left registered once it has finished.
    EXPECT_EQ(ui::Animator::shared().runningCount(), 0u);
}

TEST_F(ViewAnimationTest, ANewAnimationOfThePropertyInterruptsTheOldOne) {
    // Runs the same interruption with and without BeginFromCurrentState.
    for (const bool fromCurrent : {false, true}) {
        SCOPED_TRACE(fromCurrent);
        auto view = ui::View::create(graphics::Rect::make(0, 0, 10, 10));
        std::optional<bool> first, second;
        ViewAnimation::animate(
            1.0, 0, ui::AnimationOptionCurveLinear, [&] { view->setAlpha(0); }, [&](bool f) { first = f; });
        // Halfway through the first fade: presentation opacity 0.5, model 0.
        advanceClock(0.5);
        const uint32_t options = ui::AnimationOptionCurveLinear |
                                 (fromCurrent ? uint32_t(ui::AnimationOptionBeginFromCurrentState) : 0u);
        ViewAnimation::animate(
            1.0, 0, options, [&] { view->setAlpha(1); }, [&](bool f) { second = f; });
        // Without the option the new animation starts from the old model value (0).
        EXPECT_NEAR(view->layer()->presentationOpacity(), fromCurrent ? 0.5 : 0, 0.02);
        // The interrupted animation's completion, with false, arrives through the main queue.
        pumpMainQueue();
        ASSERT_TRUE(first.has_value());
        EXPECT_FALSE(*first);
        advanceClock(1.0);
        ASSERT_TRUE(second.has_value());
        EXPECT_TRUE(*second);
    }
}

TEST_F(ViewAnimationTest, ImmediateChangesStillCompleteOnTheMainQueue) {
    struct Case {
        const char* name;
        bool enabled;
        double duration;
        bool changes;
    };
    // Three ways to get no running animation: animations disabled, a zero duration, and a block
    // that changes nothing.
    for (const Case c : {Case{"disabled", false, 1.0, true}, Case{"zero duration", true, 0, true},
                         Case{"nothing changed", true, 1.0, false}}) {
        SCOPED_TRACE(c.name);
        ViewAnimation::setAnimationsEnabled(c.enabled);
        auto view = ui::View::create(graphics::Rect::make(0, 0, 10, 10));
        std::optional<bool> done;
        ViewAnimation::animate(
            c.duration, 0, 0,
            [&] {
                // In the nothing-changed case the block touches no property, yet a completion
                // still follows.
                if (c.changes) view->setCenter({40, 40});
            },
            [&](bool f) { done = f; });
        EXPECT_FALSE(done.has_value());  // never inside the caller's own call
        // A centre of (40, 40) for a 10-point view puts the origin at 40 − 5 = 35, shown on the
        // presentation layer without advancing the clock.
        EXPECT_EQ(view->layer()->presentationFrame().origin.x, c.changes ? 35 : 0);
        pumpMainQueue();
        ASSERT_TRUE(done.has_value());
        EXPECT_TRUE(*done);
    }
}

TEST_F(ViewAnimationTest, ARepeatingAnimationRunsUntilItsLayerAnimationsAreRemoved) {
    auto view = ui::View::create(graphics::Rect::make(0, 0, 10, 10));
    view->setAlpha(0.4f);
    std::optional<bool> done;
    ViewAnimation::animate(
        0.15, 0,
        ui::AnimationOptionAutoreverse | ui::AnimationOptionRepeat |
            ui::AnimationOptionBeginFromCurrentState | ui::AnimationOptionCurveLinear,
        [&] { view->setAlpha(1); }, [&](bool f) { done = f; });
    // Duration 0.15 with autoreverse: opacity reaches 1 at 0.15 s and is back at the starting 0.4
    // at 0.3 s, BeginFromCurrentState taking 0.4 as the start.
    advanceClock(0.15);
    EXPECT_NEAR(view->layer()->presentationOpacity(), 1, 0.02);
    advanceClock(0.15);
    EXPECT_NEAR(view->layer()->presentationOpacity(), 0.4, 0.02);
    // Ten seconds of repeats never finish it.
    advanceClock(10);
    EXPECT_FALSE(done.has_value());
    // Removing the layer's animations is what ends it; the completion then reports false and the
    // presentation falls back to the model value 1.
    view->layer()->removeAllAnimations();
    pumpMainQueue();
    ASSERT_TRUE(done.has_value());
    EXPECT_FALSE(*done);
    EXPECT_FLOAT_EQ(view->layer()->presentationOpacity(), 1);
}

// Logs each stop as key path and finished flag.
struct StopRecorder : ui::AnimationDelegate {
    std::vector<std::pair<std::string, bool>> stops;
    void animationDidStop(ui::BasicAnimation& a, bool finished) override {
        stops.emplace_back(a.keyPath(), finished);
    }
};

TEST_F(ViewAnimationTest, KeyedLayerAnimationsReportToTheirDelegate) {
    auto layer = ui::Layer::create();
    auto recorder = std::make_shared<StopRecorder>();

    auto fade = ui::BasicAnimation::create("opacity");
    fade->setFromValue(0.0f);
    fade->setToValue(1.0f);
    fade->setDuration(0.2);
    fade->setDelegate(recorder);
    // Added under the key "show"; the key is what animationKeys lists, while the delegate sees the
    // key path.
    layer->addAnimation(fade, "show");
    auto grow = ui::BasicAnimation::create("transform.scale");
    grow->setFromValue(1.0f);
    grow->setToValue(3.0f);
    grow->setDuration(1.0);
    grow->setDelegate(recorder);
    layer->addAnimation(grow, "grow");

    // 0.1 s in: opacity halfway through a 0.2 s fade from 0 to 1 is 0.5, and scale is 1 + (3 − 1)
    // × 0.1 = 1.2 on both axes of the transform.
    advanceClock(0.1);
    EXPECT_NEAR(layer->presentationOpacity(), 0.5, 0.02);
    EXPECT_NEAR(layer->presentationTransform().a, 1.2, 0.02);
    EXPECT_NEAR(layer->presentationTransform().d, 1.2, 0.02);
    // The fade ends at 0.2 s, stops with finished true and leaves the layer; grow keeps running.
    advanceClock(0.1);
    ASSERT_EQ(recorder->stops.size(), 1u);
    EXPECT_EQ(recorder->stops[0], std::make_pair(std::string("opacity"), true));
    EXPECT_EQ(layer->animationKeys(), std::vector<std::string>{"grow"});

    // Reported inside this call, without pumping the queue, as not finished; the transform then
    // returns to identity.
    layer->removeAllAnimations();
    ASSERT_EQ(recorder->stops.size(), 2u);
    EXPECT_EQ(recorder->stops[1], std::make_pair(std::string("transform.scale"), false));
    EXPECT_TRUE(layer->presentationTransform().isIdentity());
}

TEST_F(ViewAnimationTest, AFlipTransitionTurnsTheViewEdgeOnHalfWay) {
    auto view = ui::View::create(graphics::Rect::make(0, 0, 10, 10));
    std::optional<bool> done;
    ViewAnimation::transition(
        view, 0.2, ui::AnimationOptionTransitionFlipFromLeft | ui::AnimationOptionCurveLinear,
        [&] { view->setAlpha(0.5f); }, [&](bool f) { done = f; });
    EXPECT_FLOAT_EQ(view->layer()->presentationOpacity(), 0.5f);  // contents change at once
    // At half of 0.2 s the flip stands edge-on, so the horizontal scale a is near 0.
    advanceClock(0.1);
    EXPECT_NEAR(view->layer()->presentationTransform().a, 0, 0.05);
    advanceClock(0.1);
    ASSERT_TRUE(done.has_value());
    EXPECT_TRUE(*done);
    EXPECT_TRUE(view->layer()->presentationTransform().isIdentity());
}

}  // namespace
