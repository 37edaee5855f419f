/*
 * Counts taps, where a tap is every finger down and then every finger lifted. When a tap completes
 * with the required finger count, taps_ grows; reaching the required count ends the gesture,
 * otherwise a one-shot timer waits for the next touchesBegan, which cancels it. Too many fingers,
 * moving past kAllowableMovement or the timer running out fails it.
 */
#include "platform/ui/core/TapGestureRecognizer.h"

#include <cmath>

namespace ui {

using State = GestureRecognizerState;

std::shared_ptr<TapGestureRecognizer> TapGestureRecognizer::create(Action action) {
    auto r = std::shared_ptr<TapGestureRecognizer>(new TapGestureRecognizer());
    if (action) r->addAction(std::move(action));
    return r;
}

TapGestureRecognizer::~TapGestureRecognizer() {
    stopWaiting();
}

void TapGestureRecognizer::stopWaiting() {
    if (waitTimer_) waitTimer_->invalidate();
    waitTimer_.reset();
}

void TapGestureRecognizer::touchesBegan(const TouchSet& touches, const Event&) {
    stopWaiting();
    // Equal counts mean no finger was already down, so a new tap begins here.
    if (this->touches().size() == touches.size()) {
        fingersThisTap_ = 0;
        start_ = locationInView(nullptr);
    }
    fingersThisTap_ += touches.size();
    if (static_cast<int>(this->touches().size()) > touchesRequired_) setState(State::Failed);
}

void TapGestureRecognizer::touchesMoved(const TouchSet&, const Event&) {
    const graphics::Point p = locationInView(nullptr);
    if (std::hypot(p.x - start_.x, p.y - start_.y) > kAllowableMovement) setState(State::Failed);
}

void TapGestureRecognizer::touchesEnded(const TouchSet& touches, const Event&) {
    if (touches.size() < this->touches().size()) return;  // wait for every finger to lift
    // Example: two fingers are required, but one lands and lifts alone; the count is 1 and the
    // gesture fails.
    if (static_cast<int>(fingersThisTap_) != touchesRequired_) {
        setState(State::Failed);
        return;
    }
    if (++taps_ >= tapsRequired_) {
        setState(State::Ended);
        return;
    }
    // Wait for the next tap; if it does not come in time the gesture fails.
    std::weak_ptr<GestureRecognizer> weak = shared_from_this();
    waitTimer_ = foundation::Timer::scheduledTimer(kMaximumTapInterval, false, [weak](foundation::Timer&) {
        auto self = std::static_pointer_cast<TapGestureRecognizer>(weak.lock());
        if (!self || self->state() != State::Possible) return;
        self->waitTimer_.reset();
        self->setState(State::Failed);
        self->resetIfFinished();
    });
}

void TapGestureRecognizer::reset() {
    stopWaiting();
    taps_ = 0;
    fingersThisTap_ = 0;
}

}  // namespace ui
