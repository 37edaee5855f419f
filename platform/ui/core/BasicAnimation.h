#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/foundation/Clock.h"
#include "platform/ui/core/Layer.h"
#include "platform/ui/core/TimingFunction.h"

namespace ui {

class BasicAnimation;

// Hears when a keyed animation stops; held weakly by the animation.
class AnimationDelegate {
public:
    virtual ~AnimationDelegate() = default;
    virtual void animationDidStop(BasicAnimation& animation, bool finished) = 0;
};

// Animates one layer property from a value to a value on the main run loop's clock, once put
// on a layer with Layer::addAnimation. Key paths: "opacity", "transform", "transform.scale",
// "transform.scale.x", "transform.scale.y", "position", "bounds", "anchorPoint",
// "backgroundColor", "cornerRadius", "borderWidth", "shadowOpacity". A missing from value
// starts at what is on screen, a missing to value ends at the layer's model value.
// The model value is never changed: set it yourself before adding the animation.
class BasicAnimation : public LayerAnimation, public std::enable_shared_from_this<BasicAnimation> {
public:
    static std::shared_ptr<BasicAnimation> create(std::string keyPath);

    const std::string& keyPath() const { return keyPath_; }
    void setFromValue(LayerValue v) { from_ = std::move(v); }
    void setToValue(LayerValue v) { to_ = std::move(v); }
    const std::optional<LayerValue>& fromValue() const { return from_; }
    const std::optional<LayerValue>& toValue() const { return to_; }

    foundation::TimeInterval duration() const { return duration_; }
    void setDuration(foundation::TimeInterval d) { duration_ = d; }
    // Seconds after being added before the animation starts; it shows its from value meanwhile.
    foundation::TimeInterval delay() const { return delay_; }
    void setDelay(foundation::TimeInterval d) { delay_ = d; }
    TimingFunction timingFunction() const { return timing_; }
    void setTimingFunction(TimingFunction f) { timing_ = f; }
    bool autoreverses() const { return autoreverses_; }
    void setAutoreverses(bool a) { autoreverses_ = a; }
    // 0 runs once; infinity repeats until removed.
    float repeatCount() const { return repeatCount_; }
    void setRepeatCount(float c) { repeatCount_ = c; }
    bool isRemovedOnCompletion() const { return removedOnCompletion_; }
    void setRemovedOnCompletion(bool r) { removedOnCompletion_ = r; }

    void setDelegate(std::weak_ptr<AnimationDelegate> d) { delegate_ = std::move(d); }
    // For animation code: runs once after the delegate, with the finished flag.
    void setStopHandler(std::function<void(bool finished)> handler) { stopHandler_ = std::move(handler); }

    // Valid once the animation was added: false for an unknown key path.
    bool isRunning() const { return running_; }

    void didStart(Layer& layer, const std::string& key) override;
    void didStop(Layer& layer, bool finished) override;

    // Called by the animator on every frame; answers true once the animation has run to its end.
    bool advance(foundation::TimeInterval now);
    // The layer and key it runs under, once added.
    std::shared_ptr<Layer> layer() const { return layer_.lock(); }
    const std::string& key() const { return key_; }
    // For an animation that stays on its layer after its end: tells the listeners it finished.
    void finishInPlace() { notify(true); }
    // When the animation ends on the clock (infinity when it repeats for ever).
    foundation::TimeInterval endTime() const;

protected:
    explicit BasicAnimation(std::string keyPath) : keyPath_(std::move(keyPath)) {}

private:
    void show(float fraction);
    void notify(bool finished);

    std::string keyPath_;
    std::optional<LayerValue> from_;
    std::optional<LayerValue> to_;
    foundation::TimeInterval duration_ = 0.25;
    foundation::TimeInterval delay_ = 0;
    TimingFunction timing_ = TimingFunction::Linear;
    bool autoreverses_ = false;
    float repeatCount_ = 0;
    bool removedOnCompletion_ = true;
    std::weak_ptr<AnimationDelegate> delegate_;
    std::function<void(bool)> stopHandler_;

    std::weak_ptr<Layer> layer_;
    std::string key_;
    LayerProperty property_ = LayerProperty::Opacity;
    LayerValue resolvedFrom_;
    LayerValue resolvedTo_;
    foundation::TimeInterval begin_ = 0;
    bool running_ = false;
    bool ended_ = false;
    bool notified_ = false;
};

using BasicAnimationPtr = std::shared_ptr<BasicAnimation>;

}  // namespace ui
