/*
 * Resolves an animation's key path and end values when it is added to a layer. On each animator
 * tick it maps elapsed time to a fraction, eases it with the timing function and writes the
 * interpolated value to the layer's presentation value. didStart records the layer, key and begin
 * time and registers with the animator; advance runs the clock. didStop clears the presentation
 * value and tells the delegate and stop handler. The scale key paths animate one float and rebuild
 * the whole transform from the model transform on every frame.
 */
#include "platform/ui/core/BasicAnimation.h"

#include <cmath>
#include <limits>

#include "platform/ui/core/Animator.h"

namespace ui {

namespace {

enum class ScaleAxis { None, Both, X, Y };

struct KeyPathInfo {
    LayerProperty property;
    ScaleAxis scale = ScaleAxis::None;
};

// Maps each supported key path to the property it writes and, for the scale paths, the axis; any
// other path gives nothing, and the animation does not run.
std::optional<KeyPathInfo> lookupKeyPath(const std::string& path) {
    if (path == "opacity") return KeyPathInfo{LayerProperty::Opacity};
    if (path == "transform") return KeyPathInfo{LayerProperty::Transform};
    if (path == "transform.scale") return KeyPathInfo{LayerProperty::Transform, ScaleAxis::Both};
    if (path == "transform.scale.x") return KeyPathInfo{LayerProperty::Transform, ScaleAxis::X};
    if (path == "transform.scale.y") return KeyPathInfo{LayerProperty::Transform, ScaleAxis::Y};
    if (path == "position") return KeyPathInfo{LayerProperty::Position};
    if (path == "bounds") return KeyPathInfo{LayerProperty::Bounds};
    if (path == "anchorPoint") return KeyPathInfo{LayerProperty::AnchorPoint};
    if (path == "backgroundColor") return KeyPathInfo{LayerProperty::BackgroundColor};
    if (path == "cornerRadius") return KeyPathInfo{LayerProperty::CornerRadius};
    if (path == "borderWidth") return KeyPathInfo{LayerProperty::BorderWidth};
    if (path == "shadowOpacity") return KeyPathInfo{LayerProperty::ShadowOpacity};
    return std::nullopt;
}

float mix(float a, float b, float f) {
    return a + (b - a) * f;
}

// Transforms are mixed component by component: exact for the scales and moves that our
// animations use, and only approximate for large rotations.
std::optional<LayerValue> interpolate(const LayerValue& a, const LayerValue& b, float f) {
    // Values of different kinds cannot be mixed; show then leaves the layer unchanged.
    if (a.index() != b.index()) return std::nullopt;
    if (auto* x = std::get_if<float>(&a)) return LayerValue{mix(*x, std::get<float>(b), f)};
    if (auto* p = std::get_if<graphics::Point>(&a)) {
        const auto& q = std::get<graphics::Point>(b);
        return LayerValue{graphics::Point{mix(p->x, q.x, f), mix(p->y, q.y, f)}};
    }
    if (auto* r = std::get_if<graphics::Rect>(&a)) {
        const auto& s = std::get<graphics::Rect>(b);
        return LayerValue{
            graphics::Rect::make(mix(r->origin.x, s.origin.x, f), mix(r->origin.y, s.origin.y, f),
                                 mix(r->size.width, s.size.width, f), mix(r->size.height, s.size.height, f))};
    }
    if (auto* t = std::get_if<graphics::AffineTransform>(&a)) {
        const auto& u = std::get<graphics::AffineTransform>(b);
        return LayerValue{graphics::AffineTransform{mix(t->a, u.a, f), mix(t->b, u.b, f), mix(t->c, u.c, f),
                                                    mix(t->d, u.d, f), mix(t->tx, u.tx, f),
                                                    mix(t->ty, u.ty, f)}};
    }
    // Any remaining kind is read as a colour and mixed channel by channel, alpha included.
    const auto& c = std::get<graphics::Color>(a);
    const auto& d = std::get<graphics::Color>(b);
    return LayerValue{graphics::Color{mix(c.red, d.red, f), mix(c.green, d.green, f), mix(c.blue, d.blue, f),
                                      mix(c.alpha, d.alpha, f)}};
}

float scaleOf(const graphics::AffineTransform& t, ScaleAxis axis) {
    // The X scale is the length of the first column (a, b) and the Y scale that of the second (c,
    // d); a = 3, b = 4 gives 5. Both reads the X scale.
    const float sx = std::hypot(t.a, t.b), sy = std::hypot(t.c, t.d);
    return axis == ScaleAxis::Y ? sy : sx;
}

// The model transform with its scale along `axis` replaced by `s`.
graphics::AffineTransform withScale(const graphics::AffineTransform& t, ScaleAxis axis, float s) {
    const float sx = std::hypot(t.a, t.b), sy = std::hypot(t.c, t.d);
    // Each named axis is rescaled by target over current, so sx 2 and s 3 give fx 1.5; an axis not
    // named keeps the factor 1.
    const float fx = axis == ScaleAxis::Y ? 1 : (sx > 0 ? s / sx : 0);
    const float fy = axis == ScaleAxis::X ? 1 : (sy > 0 ? s / sy : 0);
    // A zero column cannot be rescaled by a factor, so it is overwritten with a plain scale of s.
    if ((axis != ScaleAxis::Y && sx == 0) || (axis != ScaleAxis::X && sy == 0)) {
        graphics::AffineTransform r = t;
        if (axis != ScaleAxis::Y) {
            r.a = s;
            r.b = 0;
        }
        if (axis != ScaleAxis::X) {
            r.c = 0;
            r.d = s;
        }
        return r;
    }
    return t.scaled(fx, fy);
}

}  // namespace

std::shared_ptr<BasicAnimation> BasicAnimation::create(std::string keyPath) {
    return std::shared_ptr<BasicAnimation>(new BasicAnimation(std::move(keyPath)));
}

void BasicAnimation::didStart(Layer& layer, const std::string& key) {
    layer_ = layer.weak_from_this();
    key_ = key;
    // The delay only shifts the begin time; endTime and advance both measure from begin_.
    begin_ = foundation::systemClock()->now() + delay_;
    const auto info = lookupKeyPath(keyPath_);
    running_ = info.has_value();
    if (running_) {
        property_ = info->property;
        if (info->scale != ScaleAxis::None) {
            const float shown = scaleOf(layer.presentationTransform(), info->scale);
            const float model = scaleOf(layer.transform(), info->scale);
            // A missing from value starts at the on-screen scale and a missing to value ends at
            // the model scale; both must be floats for the animation to run.
            resolvedFrom_ = from_.value_or(LayerValue{shown});
            resolvedTo_ = to_.value_or(LayerValue{model});
            running_ =
                std::holds_alternative<float>(resolvedFrom_) && std::holds_alternative<float>(resolvedTo_);
        } else {
            resolvedFrom_ = from_.value_or(layer.presentationValue(property_));
            resolvedTo_ = to_.value_or(layer.modelValue(property_));
            const auto model = layer.modelValue(property_);
            // Explicit values must be the same kind as the property's model value, or the
            // animation does not run.
            running_ = resolvedFrom_.index() == model.index() && resolvedTo_.index() == model.index();
        }
    }
    // The from value is shown at once, so it also holds during the delay.
    if (running_) show(0);
    // The animation is registered even when not running; advance then ends it on the next tick.
    Animator::shared().add(shared_from_this());
}

foundation::TimeInterval BasicAnimation::endTime() const {
    // An animation that is not running ends at the moment it was added, so the animator finishes
    // it right away.
    if (!running_) return begin_ - delay_;
    if (std::isinf(repeatCount_)) return std::numeric_limits<double>::infinity();
    const double cycle = duration_ * (autoreverses_ ? 2 : 1);
    // A repeat count of 0 still runs one cycle. Duration 0.25 with autoreverse and repeat 3 ends
    // 0.5 x 3 = 1.5 s after begin_.
    return begin_ + cycle * std::max(1.0f, repeatCount_);
}

bool BasicAnimation::advance(foundation::TimeInterval now) {
    if (ended_) return true;
    // ended_ makes the answer stick, so later calls return true without touching the layer.
    if (!running_) return ended_ = true;
    const double t = now - begin_;
    // The small tolerance lets a timer scheduled exactly for endTime end the animation despite
    // rounding.
    if (now >= endTime() - 1e-9) {
        ended_ = true;
        // An animation left on its layer keeps showing its last frame: the start after an
        // autoreverse, otherwise the end.
        if (!removedOnCompletion_) show(autoreverses_ ? 0 : 1);
        return true;
    }
    // During the delay, or with no duration, the from value is shown.
    if (t <= 0 || duration_ <= 0) {
        show(0);
        return false;
    }
    const double cycle = duration_ * (autoreverses_ ? 2 : 1);
    const double local = std::fmod(t, cycle);
    // The second half of an autoreversing cycle runs backwards: duration 1 and t 1.5 give local
    // 1.5 and f = (2 - 1.5) / 1 = 0.5.
    const double f = local <= duration_ ? local / duration_ : (cycle - local) / duration_;
    show(static_cast<float>(f));
    return false;
}

void BasicAnimation::show(float fraction) {
    auto layer = layer_.lock();
    if (!layer) return;
    // The timing function bends the linear time fraction before the values are mixed.
    const float f = evaluateTiming(timing_, fraction);
    const auto value = interpolate(resolvedFrom_, resolvedTo_, f);
    if (!value) return;
    const auto info = lookupKeyPath(keyPath_);
    if (info->scale != ScaleAxis::None) {
        // The float goes into the current model transform, so the rest of the transform follows
        // the model while the scale animates.
        layer->setPresentationValue(property_,
                                    withScale(layer->transform(), info->scale, std::get<float>(*value)));
    } else {
        layer->setPresentationValue(property_, *value);
    }
}

void BasicAnimation::didStop(Layer& layer, bool finished) {
    Animator::shared().remove(this);
    // Clearing the presentation value returns the layer to its model value.
    layer.clearPresentationValue(property_);
    notify(finished);
}

void BasicAnimation::notify(bool finished) {
    if (notified_) return;
    notified_ = true;
    // Holding a reference keeps the animation alive through a delegate or handler that drops the
    // last one.
    auto self = shared_from_this();
    if (auto delegate = delegate_.lock()) delegate->animationDidStop(*this, finished);
    // Moving the handler out leaves the member empty, which releases what it captured.
    if (auto handler = std::move(stopHandler_)) handler(finished);
}

}  // namespace ui
