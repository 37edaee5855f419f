/*
 * Follows a drag by keeping the held fingers' centroid and a start point, both in window
 * coordinates; their difference is the translation. Joining or lifting fingers shifts the start
 * along with the centroid so the translation does not jump, and velocity comes from successive
 * centroids over event time. The pan begins once the centroid is more than kHysteresis from the
 * start with an allowed finger count.
 */
#include "platform/ui/core/PanGestureRecognizer.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/core/View.h"

namespace ui {

using graphics::Point;
using State = GestureRecognizerState;

std::shared_ptr<PanGestureRecognizer> PanGestureRecognizer::create(Action action) {
    auto r = std::shared_ptr<PanGestureRecognizer>(new PanGestureRecognizer());
    if (action) r->addAction(std::move(action));
    return r;
}

void PanGestureRecognizer::touchesBegan(const TouchSet& touches, const Event& event) {
    const Point before = centroid_;
    // Equal counts mean every held touch arrived in this call, so a new drag starts here.
    const bool first = this->touches().size() == touches.size();
    centroid_ = locationInView(nullptr);
    if (first) {
        start_ = centroid_;
        velocity_ = {};
        lastTime_ = event.timestamp();
    } else {
        // Another finger moves the centroid; the translation must not jump with it.
        start_.x += centroid_.x - before.x;
        start_.y += centroid_.y - before.y;
    }
    if (this->touches().size() > maxTouches_) {
        // An extra finger fails only a pan that has not begun; an active pan keeps going.
        if (state() == State::Possible) setState(State::Failed);
    }
}

void PanGestureRecognizer::sample(double time) {
    const Point now = locationInView(nullptr);
    const double dt = time - lastTime_;
    if (dt > 0) {
        // Example: the centroid going from (100,100) to (103,104) in 0.01 s gives a velocity of
        // (300,400).
        velocity_ = {static_cast<float>((now.x - centroid_.x) / dt),
                     static_cast<float>((now.y - centroid_.y) / dt)};
        lastTime_ = time;
    }
    centroid_ = now;
}

void PanGestureRecognizer::touchesMoved(const TouchSet&, const Event& event) {
    sample(event.timestamp());
    if (state() == State::Possible) {
        const size_t n = touches().size();
        if (n < minTouches_ || n > maxTouches_) return;
        // Example: a move of (6,8) is exactly 10 and stays Possible; a move of (6,9) begins the
        // pan.
        if (std::hypot(centroid_.x - start_.x, centroid_.y - start_.y) > kHysteresis) setState(State::Began);
    } else if (state() == State::Began || state() == State::Changed) {
        setState(State::Changed);
    }
}

void PanGestureRecognizer::touchesEnded(const TouchSet& touches, const Event& event) {
    if (touches.size() < this->touches().size()) {
        // A finger lifted while others stay: carry on from the remaining fingers' centroid.
        const Point before = locationInView(nullptr);
        TouchSet rest;
        for (const auto& t : this->touches()) {
            if (std::find(touches.begin(), touches.end(), t) == touches.end()) rest.push_back(t);
        }
        float x = 0, y = 0;
        for (const auto& t : rest) x += t->locationInWindow().x, y += t->locationInWindow().y;
        const Point after{x / rest.size(), y / rest.size()};
        // Example: fingers at (0,0) and (100,0) have centroid (50,0); lifting the second moves it
        // to (0,0) and the start by -50, leaving the translation unchanged.
        start_.x += after.x - before.x;
        start_.y += after.y - before.y;
        centroid_ = after;
        return;
    }
    sample(event.timestamp());
    // The last finger lifting fails a drag that never passed the hysteresis and ends an active
    // one.
    setState(state() == State::Possible ? State::Failed : State::Ended);
}

// Subtracting the converted origin removes the view's offset, leaving only scale and rotation
// applied to the delta.
Point PanGestureRecognizer::toView(Point d, const View* view) const {
    if (!view) return d;
    const Point a = view->convertPointFromView({0, 0}, nullptr);
    const Point b = view->convertPointFromView(d, nullptr);
    return {b.x - a.x, b.y - a.y};
}

Point PanGestureRecognizer::translationInView(const View* view) const {
    return toView({centroid_.x - start_.x, centroid_.y - start_.y}, view);
}

void PanGestureRecognizer::setTranslation(Point t, const View* view) {
    // Express t in window points, then move the start so that the translation reads t now.
    Point w = t;
    if (view) {
        const Point a = view->convertPointToView({0, 0}, nullptr);
        const Point b = view->convertPointToView(t, nullptr);
        w = {b.x - a.x, b.y - a.y};
    }
    start_ = {centroid_.x - w.x, centroid_.y - w.y};
}

Point PanGestureRecognizer::velocityInView(const View* view) const {
    return toView(velocity_, view);
}

}  // namespace ui
