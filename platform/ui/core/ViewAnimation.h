#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/foundation/Clock.h"

namespace ui {

class View;

// Options of block animations and transitions; raw values as the platform's.
enum AnimationOptions : uint32_t {
    AnimationOptionNone = 0,
    AnimationOptionAllowUserInteraction = 1 << 1,
    AnimationOptionBeginFromCurrentState = 1 << 2,
    AnimationOptionRepeat = 1 << 3,
    AnimationOptionAutoreverse = 1 << 4,
    AnimationOptionCurveEaseInOut = 0 << 16,
    AnimationOptionCurveEaseIn = 1 << 16,
    AnimationOptionCurveEaseOut = 2 << 16,
    AnimationOptionCurveLinear = 3 << 16,
    AnimationOptionTransitionNone = 0 << 20,
    AnimationOptionTransitionFlipFromLeft = 1 << 20,
    AnimationOptionTransitionFlipFromRight = 2 << 20,
    AnimationOptionTransitionCrossDissolve = 5 << 20,
    AnimationOptionTransitionFlipFromTop = 6 << 20,
    AnimationOptionTransitionFlipFromBottom = 7 << 20,
};

// Block animations of views. The animations callback changes view properties as usual; every
// animatable layer property it changes animates from its old value to the new one on the main
// run loop's clock, while the model value is the new one at once. A new animation of a
// property stops the running one (its completion hears finished = false); with
// BeginFromCurrentState it starts from what is on screen, else from the old model value.
// Completions run on the main queue, exactly once. Main thread only.
class ViewAnimation {
public:
    using Animations = std::function<void()>;
    using Completion = std::function<void(bool finished)>;

    static void animate(foundation::TimeInterval duration, foundation::TimeInterval delay, uint32_t options,
                        const Animations& animations, Completion completion = {});
    static void animate(foundation::TimeInterval duration, const Animations& animations,
                        Completion completion = {}) {
        animate(duration, 0, AnimationOptionNone, animations, std::move(completion));
    }

    // Changes the view's contents at once and shows the change with the transition of `options`
    // (a flip turns the view edge-on and back; a cross dissolve fades it in).
    static void transition(const std::shared_ptr<View>& view, foundation::TimeInterval duration,
                           uint32_t options, const Animations& animations, Completion completion = {});

    // With animations off every change happens at once and completions still run (finished).
    static void setAnimationsEnabled(bool enabled);
    static bool areAnimationsEnabled();
    static void performWithoutAnimation(const Animations& changes);
};

}  // namespace ui
