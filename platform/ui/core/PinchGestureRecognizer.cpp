/*
 * Both recognizers read a value from the first two held touches, the distance or the angle between
 * them, and report it relative to a base taken when the second finger lands. The base is set from
 * the current scale or rotation, so a reading continues rather than restarts. Each begins once the
 * change passes kHysteresis, reports Changed on every later move with exactly two touches, and
 * ends or fails as soon as a finger lifts.
 */
#include "platform/ui/core/PinchGestureRecognizer.h"

#include <cmath>
#include <numbers>

namespace ui {

using State = GestureRecognizerState;

namespace {
bool isActive(State s) {
    return s == State::Began || s == State::Changed;
}
}  // namespace

// --- Pinch ---

std::shared_ptr<PinchGestureRecognizer> PinchGestureRecognizer::create(Action action) {
    auto r = std::shared_ptr<PinchGestureRecognizer>(new PinchGestureRecognizer());
    if (action) r->addAction(std::move(action));
    return r;
}

float PinchGestureRecognizer::distance() const {
    const auto& t = touches();
    if (t.size() < 2) return 0;
    const auto a = t[0]->locationInWindow(), b = t[1]->locationInWindow();
    return std::hypot(a.x - b.x, a.y - b.y);
}

void PinchGestureRecognizer::touchesBegan(const TouchSet& began, const Event& event) {
    // Resetting scale_ to 1 makes the base below the raw distance for a new gesture.
    if (touches().size() == began.size()) {
        // A new gesture; the last one's scale stayed readable until now.
        initialDistance_ = 0;
        scale_ = 1;
        velocity_ = 0;
    }
    // A third finger fails a gesture that is not yet active; an active one keeps its state, and
    // moves are ignored while three fingers are down.
    if (touches().size() > 2) {
        if (!isActive(state())) setState(State::Failed);
        return;
    }
    if (touches().size() == 2) {
        // Dividing by scale_ makes distance()/initialDistance_ equal the current scale at this
        // moment.
        initialDistance_ = distance() / scale_;
        lastTime_ = event.timestamp();
    }
}

void PinchGestureRecognizer::touchesMoved(const TouchSet&, const Event& event) {
    // A zero base, from coincident fingers, would divide by zero below.
    if (touches().size() != 2 || initialDistance_ <= 0) return;
    const float d = distance();
    // Example: a base of 200 points and a distance of 300 give a scale of 1.5.
    const float s = d / initialDistance_;
    const double dt = event.timestamp() - lastTime_;
    if (dt > 0) {
        velocity_ = static_cast<float>((s - scale_) / dt);
        lastTime_ = event.timestamp();
    }
    if (state() == State::Possible) {
        // The threshold is in points of distance, not scale: going from 200 to 201.5 stays
        // Possible.
        if (std::fabs(d - initialDistance_) <= kHysteresis) return;
        scale_ = s;
        setState(State::Began);
    } else if (isActive(state())) {
        scale_ = s;
        setState(State::Changed);
    }
}

void PinchGestureRecognizer::touchesEnded(const TouchSet&, const Event&) {
    // Lifting either finger ends the pinch.
    setState(isActive(state()) ? State::Ended : State::Failed);
}

void PinchGestureRecognizer::setScale(float scale) {
    if (scale <= 0) return;
    const float d = distance();
    scale_ = scale;
    // Rebasing on the current distance makes the next move continue from the new scale.
    if (d > 0) initialDistance_ = d / scale;
}

// --- Rotation ---

std::shared_ptr<RotationGestureRecognizer> RotationGestureRecognizer::create(Action action) {
    auto r = std::shared_ptr<RotationGestureRecognizer>(new RotationGestureRecognizer());
    if (action) r->addAction(std::move(action));
    return r;
}

float RotationGestureRecognizer::angle() const {
    const auto& t = touches();
    if (t.size() < 2) return 0;
    const auto a = t[0]->locationInWindow(), b = t[1]->locationInWindow();
    return std::atan2(b.y - a.y, b.x - a.x);
}

void RotationGestureRecognizer::touchesBegan(const TouchSet& began, const Event& event) {
    if (touches().size() == began.size()) {
        initialAngle_ = 0;
        rotation_ = 0;
        velocity_ = 0;
    }
    if (touches().size() > 2) {
        if (!isActive(state())) setState(State::Failed);
        return;
    }
    if (touches().size() == 2) {
        initialAngle_ = angle() - rotation_;
        lastTime_ = event.timestamp();
    }
}

void RotationGestureRecognizer::touchesMoved(const TouchSet&, const Event& event) {
    if (touches().size() != 2) return;
    // Example: with rotation_ at 3.1 and a raw reading of -3.1, adding 2π gives about 3.18.
    float r = angle() - initialAngle_;
    // Keep the turn continuous across the ±pi seam.
    constexpr float pi = std::numbers::pi_v<float>;
    while (r - rotation_ > pi) r -= 2 * pi;
    while (r - rotation_ < -pi) r += 2 * pi;
    const double dt = event.timestamp() - lastTime_;
    if (dt > 0) {
        velocity_ = static_cast<float>((r - rotation_) / dt);
        lastTime_ = event.timestamp();
    }
    if (state() == State::Possible) {
        // kHysteresis is in radians, about two degrees.
        if (std::fabs(r) <= kHysteresis) return;
        rotation_ = r;
        setState(State::Began);
    } else if (isActive(state())) {
        rotation_ = r;
        setState(State::Changed);
    }
}

void RotationGestureRecognizer::touchesEnded(const TouchSet&, const Event&) {
    setState(isActive(state()) ? State::Ended : State::Failed);
}

void RotationGestureRecognizer::setRotation(float radians) {
    rotation_ = radians;
    if (touches().size() == 2) initialAngle_ = angle() - radians;
}

}  // namespace ui
