/*
 * Runs block animations by recording what the animations callback changes and then animating it.
 * While the callback runs, a process-wide Layer change observer appends the first old value of
 * each changed layer property to a thread-local recording. animate then adds one BasicAnimation
 * per property that really changed, running from that old value (or from the screen) to the new
 * model value. A shared Group counts the animations so the completion is posted once, after all of
 * them stop. transition applies its changes without recording and puts a single flip or fade on
 * the view's layer.
 */
#include "platform/ui/core/ViewAnimation.h"

#include <atomic>
#include <vector>

#include "platform/foundation/Dispatch.h"
#include "platform/ui/core/BasicAnimation.h"
#include "platform/ui/core/Layer.h"
#include "platform/ui/core/View.h"

namespace ui {

namespace {

std::atomic<bool> animationsEnabled{true};

// The key path doubles as the animation key, so every lookup, removal and addition for one
// property meets the same key.
const char* keyPathOf(LayerProperty p) {
    switch (p) {
        case LayerProperty::Bounds:
            return "bounds";
        case LayerProperty::Position:
            return "position";
        case LayerProperty::AnchorPoint:
            return "anchorPoint";
        case LayerProperty::Transform:
            return "transform";
        case LayerProperty::Opacity:
            return "opacity";
        case LayerProperty::BackgroundColor:
            return "backgroundColor";
        case LayerProperty::CornerRadius:
            return "cornerRadius";
        case LayerProperty::BorderWidth:
            return "borderWidth";
        case LayerProperty::ShadowOpacity:
            return "shadowOpacity";
    }
    // Reached only for values outside the enumerators.
    return "opacity";
}

// Bits 16 to 19 hold the curve: AnimationOptionCurveLinear (3 << 16) gives 3, so Linear; 0 and the
// unused values 4 to 15 give EaseInEaseOut.
TimingFunction curveOf(uint32_t options) {
    switch ((options >> 16) & 0xF) {
        case 1:
            return TimingFunction::EaseIn;
        case 2:
            return TimingFunction::EaseOut;
        case 3:
            return TimingFunction::Linear;
        default:
            return TimingFunction::EaseInEaseOut;
    }
}

struct Change {
    // Weak so that a layer freed during the block is skipped in animate rather than kept alive.
    std::weak_ptr<Layer> layer;
    LayerProperty property;
    LayerValue oldValue;
};

// The recording of the innermost animation block running on this thread, if any.
thread_local std::vector<Change>* recording = nullptr;

void observe(std::vector<Change>* target) {
    recording = target;
    if (!target) {
        Layer::setChangeObserver(nullptr);
        return;
    }
    // The observer captures nothing and reads the thread-local recording on each change, so one
    // installed lambda serves every nesting level.
    Layer::setChangeObserver([](Layer& layer, LayerProperty p, const LayerValue& old) {
        if (!recording) return;
        // Only the first change of a property on a layer is kept, so the old value is the one from
        // before the block: opacity set 1, then 0.5, then 0 records 1.
        for (const auto& c : *recording) {
            if (c.property == p && c.layer.lock().get() == &layer) return;
        }
        recording->push_back({layer.weak_from_this(), p, old});
    });
}

// Records the first old value of every property changed inside the animations callback.
std::vector<Change> record(const ViewAnimation::Animations& animations) {
    std::vector<Change> changes;
    // The outer recording is saved and restored, so changes made in a nested block go only to the
    // nested block's recording.
    auto* outer = recording;
    observe(&changes);
    if (animations) animations();
    observe(outer);
    return changes;
}

void complete(ViewAnimation::Completion completion, bool finished) {
    // A missing completion is dropped; otherwise it is posted to the main queue, never run inside
    // the call that finishes it.
    if (!completion) return;
    foundation::dispatch::mainQueue().async(
        [completion = std::move(completion), finished] { completion(finished); });
}

// One completion for the several layer animations of a block.
struct Group {
    ViewAnimation::Completion completion;
    // Outstanding animations plus one hold taken by animate; the completion fires when this
    // reaches zero.
    int pending = 0;
    bool finished = true;
    void stopped(bool f) {
        // One interrupted animation makes the whole block report finished = false.
        finished = finished && f;
        if (--pending == 0) complete(std::move(completion), finished);
    }
};

}  // namespace

void ViewAnimation::setAnimationsEnabled(bool enabled) {
    animationsEnabled = enabled;
}
bool ViewAnimation::areAnimationsEnabled() {
    return animationsEnabled;
}

void ViewAnimation::performWithoutAnimation(const Animations& changes) {
    // Detaching the recording keeps these changes out of any enclosing block, which resumes
    // recording afterwards.
    auto* outer = recording;
    observe(nullptr);
    if (changes) changes();
    observe(outer);
}

void ViewAnimation::animate(foundation::TimeInterval duration, foundation::TimeInterval delay,
                            uint32_t options, const Animations& animations, Completion completion) {
    // Nested blocks record their own changes; the outer recording resumes afterwards.
    auto changes = record(animations);
    // A positive delay still animates even with a zero duration.
    const bool immediate = !animationsEnabled || (duration <= 0 && delay <= 0);
    auto group = std::make_shared<Group>();
    group->completion = std::move(completion);
    group->pending = 1;  // held until every animation is set up
    for (const auto& change : changes) {
        auto layer = change.layer.lock();
        if (!layer) continue;
        const LayerValue now = layer->modelValue(change.property);
        // A property changed and then set back to its old value is not animated.
        if (now == change.oldValue) continue;
        const std::string key = keyPathOf(change.property);
        const bool running = layer->animationForKey(key) != nullptr;
        if (immediate) {
            // What is on screen jumps to the new value; a running animation of it is cut short.
            if (running) layer->removeAnimationForKey(key);
            continue;
        }
        auto animation = BasicAnimation::create(key);
        // The screen value is used only when the option is set and the property is animating now;
        // otherwise the animation starts from the old model value.
        const bool fromScreen = (options & AnimationOptionBeginFromCurrentState) && running;
        animation->setFromValue(fromScreen ? layer->presentationValue(change.property) : change.oldValue);
        animation->setToValue(now);
        animation->setDuration(duration);
        animation->setDelay(delay);
        animation->setTimingFunction(curveOf(options));
        animation->setAutoreverses(options & AnimationOptionAutoreverse);
        if (options & AnimationOptionRepeat)
            animation->setRepeatCount(std::numeric_limits<float>::infinity());
        // Counted before the animation is added, so its stop handler cannot take pending to zero
        // while others are still being set up.
        ++group->pending;
        animation->setStopHandler([group](bool finished) { group->stopped(finished); });
        layer->addAnimation(animation, key);
    }
    // Releases the hold. With no animations added (immediate, or nothing changed) pending reaches
    // zero here and the completion is posted with true.
    group->stopped(true);
}

void ViewAnimation::transition(const std::shared_ptr<View>& view, foundation::TimeInterval duration,
                               uint32_t options, const Animations& animations, Completion completion) {
    performWithoutAnimation(animations);
    // The changes are already applied, so an early return only needs to report finished.
    if (!view || !animationsEnabled || duration <= 0) {
        complete(std::move(completion), true);
        return;
    }
    // Bits 20 to 23 select the transition: 1 and 2 flip on the x scale, 6 and 7 on the y scale, 5
    // fades, any other value completes at once.
    const uint32_t kind = (options >> 20) & 0xF;
    BasicAnimationPtr animation;
    if (kind == 1 || kind == 2 || kind == 6 || kind == 7) {
        // Edge-on half way through, then open again showing the new contents.
        animation = BasicAnimation::create(kind <= 2 ? "transform.scale.x" : "transform.scale.y");
        animation->setFromValue(1.0f);
        animation->setToValue(0.0f);
        // Half the duration with autoreverse: 1 to 0 and back to 1 takes the whole duration in
        // total.
        animation->setDuration(duration / 2);
        animation->setAutoreverses(true);
    } else if (kind == 5) {
        animation = BasicAnimation::create("opacity");
        animation->setFromValue(0.0f);
        animation->setDuration(duration);
    } else {
        complete(std::move(completion), true);
        return;
    }
    animation->setTimingFunction(curveOf(options));
    animation->setStopHandler([completion = std::move(completion)](bool finished) mutable {
        complete(std::move(completion), finished);
    });
    // A fixed key, so it does not share a key with the property animations of animate.
    view->layer()->addAnimation(animation, "transition");
}

}  // namespace ui
