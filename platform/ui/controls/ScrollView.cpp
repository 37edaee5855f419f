/*
 * A clipping view that scrolls by moving its bounds origin, the content offset, and zooms a
 * delegate-supplied view by transform. A pan and a pinch recognizer, set up right after
 * construction and allowed to run together, drive dragging and zooming; when a drag ends it picks
 * paging, bouncing back into range or a gliding deceleration. These motions, animated offsets and
 * animated zooms all run on one repeating 60 Hz timer that calls tick until finishMotion or
 * stopMotion ends them. They share motion_, the timer and the from and to points, so starting any
 * motion first stops the one before it.
 */
#include "platform/ui/controls/ScrollView.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/core/PanGestureRecognizer.h"
#include "platform/ui/core/PinchGestureRecognizer.h"

namespace ui {

using graphics::Point;
using graphics::Rect;
using graphics::Size;
using State = GestureRecognizerState;

namespace {

// Lets the scroll view's own pan and pinch run together, and keeps the pan from starting when
// there is nothing to scroll.
class Gate final : public GestureRecognizerDelegate {
public:
    explicit Gate(std::weak_ptr<View> owner) : owner_(std::move(owner)) {}
    // The pan may begin only with scrolling on and either a range on some axis or always-bounce;
    // the pinch, the other recognizer using this gate, may begin only when the zoom range is not
    // empty.
    bool gestureRecognizerShouldBegin(GestureRecognizer& r) override {
        auto o = std::static_pointer_cast<ScrollView>(owner_.lock());
        if (!o) return false;
        if (&r == o->panGestureRecognizer().get()) {
            const Point lo = o->minimumContentOffset(), hi = o->maximumContentOffset();
            return o->isScrollEnabled() &&
                   (hi.x > lo.x || hi.y > lo.y || o->alwaysBounceHorizontal() || o->alwaysBounceVertical());
        }
        return o->minimumZoomScale() < o->maximumZoomScale();
    }
    bool gestureRecognizerShouldRecognizeSimultaneously(GestureRecognizer& a, GestureRecognizer& b) override {
        auto o = std::static_pointer_cast<ScrollView>(owner_.lock());
        if (!o) return false;
        auto* pan = static_cast<GestureRecognizer*>(o->panGestureRecognizer().get());
        auto* pinch = static_cast<GestureRecognizer*>(o->pinchGestureRecognizer().get());
        // Only this view's pan and pinch may run together, in either order.
        return (&a == pan && &b == pinch) || (&a == pinch && &b == pan);
    }

private:
    std::weak_ptr<View> owner_;
};

// Cubic ease-out: fast start, slow finish, so t 0.5 gives 0.875; t is clamped so progress past 1
// lands on the end.
float easeOut(double t) {
    t = std::clamp(t, 0.0, 1.0);
    return static_cast<float>(1 - std::pow(1 - t, 3));
}

double now() {
    return foundation::systemClock()->now();
}

}  // namespace

std::shared_ptr<ScrollView> ScrollView::create(const Rect& frame) {
    auto v = std::shared_ptr<ScrollView>(new ScrollView(frame));
    // shared_from_this needs the object already owned by a shared_ptr, which it is not inside the
    // constructor, so the recognizers are set up here.
    v->setUpRecognizers();
    return v;
}

ScrollView::ScrollView(const Rect& frame) : View(frame) {
    setClipsToBounds(true);
    setMultipleTouchEnabled(true);
}

ScrollView::~ScrollView() {
    // Stops the timer from ticking for a destroyed view.
    if (timer_) timer_->invalidate();
}

void ScrollView::setUpRecognizers() {
    std::weak_ptr<View> weakSelf = std::static_pointer_cast<View>(shared_from_this());
    auto gate = std::make_shared<Gate>(weakSelf);
    pan_ = PanGestureRecognizer::create([weakSelf, gate](GestureRecognizer&) {
        if (auto self = std::static_pointer_cast<ScrollView>(weakSelf.lock())) self->handlePan();
    });
    pinch_ = PinchGestureRecognizer::create([weakSelf, gate](GestureRecognizer&) {
        if (auto self = std::static_pointer_cast<ScrollView>(weakSelf.lock())) self->handlePinch();
    });
    // The actions own the gate; the recognizers only point at it.
    pan_->setDelegate(gate);
    pinch_->setDelegate(gate);
    addGestureRecognizer(pan_);
    addGestureRecognizer(pinch_);
}

void ScrollView::setScrollEnabled(bool e) {
    scrollEnabled_ = e;
    // Also disables the pan recognizer itself, not only the gate's check.
    if (pan_) pan_->setEnabled(e);
}

void ScrollView::setContentSize(Size size) {
    if (size == contentSize_) return;
    contentSize_ = size;
    // A new content size moves the offset limits; layout is requested.
    setNeedsLayout();
}

void ScrollView::setContentOffset(Point offset) {
    const Rect b = bounds();
    // An unchanged offset runs neither the hook nor the delegate.
    if (b.origin == offset) return;
    setBounds(Rect{offset, b.size});
    contentOffsetDidChange();
    if (auto d = delegate()) d->scrollViewDidScroll(*this);
}

void ScrollView::setContentOffset(Point offset, bool animated) {
    if (!animated) {
        // Setting without animation cancels any running motion with no end callback.
        stopMotion(false);
        setContentOffset(offset);
        return;
    }
    // The animated target is not clamped here.
    startMotion(Motion::Animation, offset);
}

Point ScrollView::minimumContentOffset() const {
    return {-contentInset_.left, -contentInset_.top};
}

Point ScrollView::maximumContentOffset() const {
    const Size b = bounds().size;
    const Point lo = minimumContentOffset();
    // The maximum never falls below the minimum, so short content has a zero range. Example:
    // content 1000 high, top inset 10, bottom inset 20 and bounds 480 high give a range from -10
    // to 540.
    return {std::max(lo.x, contentSize_.width + contentInset_.right - b.width),
            std::max(lo.y, contentSize_.height + contentInset_.bottom - b.height)};
}

bool ScrollView::canScrollHorizontally() const {
    // Always-bounce makes an axis draggable even with no range.
    return alwaysBounceHorizontal_ || maximumContentOffset().x > minimumContentOffset().x;
}

bool ScrollView::canScrollVertically() const {
    return alwaysBounceVertical_ || maximumContentOffset().y > minimumContentOffset().y;
}

Point ScrollView::clamped(Point p) const {
    const Point lo = minimumContentOffset(), hi = maximumContentOffset();
    return {std::clamp(p.x, lo.x, hi.x), std::clamp(p.y, lo.y, hi.y)};
}

Point ScrollView::rubberBanded(Point p) const {
    const Point c = clamped(p);
    // Without bounce the offset stops at the edge; with it the overshoot is halved, so a target of
    // -50 with a minimum of -10 shows -30.
    if (!bounces_) return c;
    // Beyond an edge the content follows the finger at half speed.
    return {c.x + (p.x - c.x) / 2, c.y + (p.y - c.y) / 2};
}

void ScrollView::scrollRectToVisible(const Rect& rect, bool animated) {
    const Rect visible = bounds();
    Point target = visible.origin;
    if (rect.maxX() > visible.maxX()) target.x += rect.maxX() - visible.maxX();
    // The far edge is checked first and the near edge second, so a rect larger than the visible
    // area aligns its near edge. Example: visible y 0 to 480 and rect y 400 to 600 give a target
    // of 120.
    if (rect.minX() < target.x) target.x = rect.minX();
    if (rect.maxY() > visible.maxY()) target.y += rect.maxY() - visible.maxY();
    if (rect.minY() < target.y) target.y = rect.minY();
    setContentOffset(clamped(target), animated);
}

// --- Dragging ---

void ScrollView::handlePan() {
    switch (pan_->state()) {
        case State::Began: {
            // A new drag cancels a glide or animation without end callbacks.
            stopMotion(false);
            dragging_ = tracking_ = true;
            dragStartOffset_ = contentOffset();
            if (auto d = delegate()) d->scrollViewWillBeginDragging(*this);
            // Falls through so the first translation applies at once.
            [[fallthrough]];
        }
        case State::Changed: {
            const Point t = pan_->translationInView(this);
            Point p = dragStartOffset_;
            // An axis that cannot scroll ignores finger movement.
            if (canScrollHorizontally()) p.x -= t.x;
            if (canScrollVertically()) p.y -= t.y;
            setContentOffset(rubberBanded(p));
            break;
        }
        case State::Ended:
        case State::Cancelled: {
            dragging_ = tracking_ = false;
            // Cancelling gives zero velocity, so no glide follows; the velocity is negated because
            // the offset moves opposite to the finger.
            Point v = pan_->state() == State::Ended ? pan_->velocityInView(this) : Point{};
            v = {canScrollHorizontally() ? -v.x : 0, canScrollVertically() ? -v.y : 0};
            const Point offset = contentOffset();
            Motion motion = Motion::None;
            Point target = offset;
            if (pagingEnabled_) {
                const Size page = bounds().size;
                // Picks the nearest page, lets a flick above 300 points per second force the next
                // or previous page, and never goes more than one page from where the drag began.
                // Example: 320-wide pages, a drag from 0 to 100 (0.31 of a page) rounds back to
                // page 0, but a velocity of 400 gives floor(0.31) + 1, page 1 at 320.
                auto pick = [&](float off, float start, float vel, float size, float lo, float hi) {
                    // A zero page size leaves the offset where it is.
                    if (size <= 0) return off;
                    const float current = off / size;
                    const float startPage = std::round(start / size);
                    float targetPage = std::round(current);
                    constexpr float kFlick = 300;  // points per second that turn to the next page
                    if (vel > kFlick) targetPage = std::floor(current) + 1;
                    if (vel < -kFlick) targetPage = std::ceil(current) - 1;
                    targetPage = std::clamp(targetPage, startPage - 1, startPage + 1);
                    return std::clamp(targetPage * size, lo, hi);
                };
                const Point lo = minimumContentOffset(), hi = maximumContentOffset();
                target = {pick(offset.x, dragStartOffset_.x, v.x, page.width, lo.x, hi.x),
                          pick(offset.y, dragStartOffset_.y, v.y, page.height, lo.y, hi.y)};
                // Already on a page boundary on both axes means no motion.
                if (!(target == offset)) motion = Motion::Paging;
            } else if (!(clamped(offset) == offset)) {
                target = clamped(offset);
                motion = Motion::Bounce;
            } else if (std::hypot(v.x, v.y) > 50) {
                motion = Motion::Deceleration;
            }
            // Tells the delegate whether a motion will follow.
            if (auto d = delegate()) d->scrollViewDidEndDragging(*this, motion != Motion::None);
            if (motion == Motion::None) break;
            // decelerating_ stays set until stopMotion ends the paging, bounce or glide.
            decelerating_ = true;
            if (auto d = delegate()) d->scrollViewWillBeginDecelerating(*this);
            if (motion == Motion::Deceleration)
                startGlide(v);
            else
                startMotion(motion, target);
            break;
        }
        default:
            break;
    }
}

// --- Zooming ---

std::shared_ptr<View> ScrollView::zoomingView() {
    auto d = delegate();
    return d ? d->viewForZoomingInScrollView(*this) : nullptr;
}

void ScrollView::setZoomScale(float scale, bool animated) {
    if (animated && zoomingView()) {
        fromScale_ = zoomScale_;
        // The lower bound min(min, max) keeps the clamp valid when the minimum exceeds the
        // maximum; the target is then the maximum.
        toScale_ = std::clamp(scale, std::min(minimumZoomScale_, maximumZoomScale_), maximumZoomScale_);
        // The offset passed is unused by zoom ticks, which anchor at the visible centre.
        startMotion(Motion::Zoom, contentOffset());
        return;
    }
    // Only a zoom in progress is stopped; other motions carry on.
    if (motion_ == Motion::Zoom) stopMotion(false);
    const Size b = bounds().size;
    // The anchor is the centre of the visible area.
    applyZoom(scale, {contentOffset().x + b.width / 2, contentOffset().y + b.height / 2});
}

void ScrollView::applyZoom(float scale, Point anchor) {
    auto view = zoomingView();
    // With no zooming view nothing changes, not even the stored scale.
    if (!view) return;
    scale = std::clamp(scale, std::min(minimumZoomScale_, maximumZoomScale_), maximumZoomScale_);
    const float old = zoomScale_;
    zoomScale_ = scale;
    const Size base = view->bounds().size;
    view->setTransform(graphics::AffineTransform::makeScale(scale, scale));
    // The zoomed view sits at the content's origin; the content is as large as it is now.
    const Rect f = view->frame();
    // Shifts the view by its frame origin so the scaled frame starts at 0,0.
    view->setCenter({view->center().x - f.origin.x, view->center().y - f.origin.y});
    // Set directly rather than through setContentSize, so no layout is requested.
    contentSize_ = {base.width * scale, base.height * scale};
    // Keep the content point under the anchor where it is on screen.
    const Point offset = contentOffset();
    const float k = old > 0 ? scale / old : 1;
    // The content point under the anchor moves from anchor to anchor times k; subtracting its
    // distance from the visible edge keeps it in place on screen. Example: scale 1 to 2, offset 0
    // and anchor 100 give an offset of 100, keeping that point at 100 on screen.
    const Point moved{anchor.x * k - (anchor.x - offset.x), anchor.y * k - (anchor.y - offset.y)};
    const Point target = clamped(moved);
    if (target == offset) {
        // An unchanged offset still reports a scroll, since the content changed under it.
        if (auto d = delegate()) d->scrollViewDidScroll(*this);
    } else {
        setContentOffset(target);
    }
    if (auto d = delegate()) d->scrollViewDidZoom(*this);
}

void ScrollView::handlePinch() {
    auto view = zoomingView();
    if (!view) return;
    switch (pinch_->state()) {
        case State::Began:
            stopMotion(false);
            zooming_ = true;
            pinchStartScale_ = zoomScale_;
            if (auto d = delegate()) d->scrollViewWillBeginZooming(*this, view.get());
            [[fallthrough]];
        case State::Changed:
            // The pinch scale is relative to the gesture's start; the anchor is at the fingers.
            applyZoom(pinchStartScale_ * pinch_->scale(), pinch_->locationInView(this));
            break;
        case State::Ended:
        case State::Cancelled:
            zooming_ = false;
            // No stopMotion here: a pinch runs no timer.
            if (auto d = delegate()) d->scrollViewDidEndZooming(*this, view.get(), zoomScale_);
            break;
        default:
            break;
    }
}

// --- Motion on the run loop's clock ---

void ScrollView::startMotion(Motion motion, Point target) {
    stopMotion(false);
    motion_ = motion;
    from_ = contentOffset();
    to_ = target;
    motionStart_ = lastTick_ = now();
    // A zero-distance animation finishes at once, and its end is still reported through
    // finishMotion.
    if (motion == Motion::Animation && from_ == to_) {
        // Nothing to move; the end is still reported.
        finishMotion();
        return;
    }
    std::weak_ptr<View> weak = std::static_pointer_cast<View>(shared_from_this());
    // Weak capture: the timer does not keep the view alive, and once the view is gone the timer
    // invalidates itself.
    timer_ = foundation::Timer::scheduledTimer(1.0 / 60, true, [weak](foundation::Timer& t) {
        auto self = std::static_pointer_cast<ScrollView>(weak.lock());
        if (!self) {
            t.invalidate();
            return;
        }
        self->tick();
    });
}

void ScrollView::startGlide(Point velocity) {
    startMotion(Motion::Deceleration, contentOffset());
    // Velocity is set after startMotion; the target it was given is the current offset, which a
    // glide does not use.
    velocity_ = velocity;
}

void ScrollView::tick() {
    const double t = now();
    if (motion_ == Motion::Deceleration) {
        const double dt = t - lastTick_;
        lastTick_ = t;
        Point p = contentOffset();
        p.x += static_cast<float>(velocity_.x * dt);
        p.y += static_cast<float>(velocity_.y * dt);
        // Velocity scales by kDecelerationRate once per millisecond, so the slowdown over time
        // does not depend on the frame rate.
        const double decay = std::pow(kDecelerationRate, dt * 1000);
        velocity_ = {static_cast<float>(velocity_.x * decay), static_cast<float>(velocity_.y * decay)};
        const Point c = clamped(p);
        // Reaching an edge stops that axis without a bounce.
        if (c.x != p.x) velocity_.x = 0;
        if (c.y != p.y) velocity_.y = 0;
        setContentOffset(c);
        // The glide ends below 5 points per second.
        if (std::hypot(velocity_.x, velocity_.y) < 5) finishMotion();
        return;
    }
    // Scroll animations use kScrollAnimationDuration; paging, bounce and zoom take 0.3 seconds.
    const double duration = motion_ == Motion::Animation ? kScrollAnimationDuration : 0.3;
    const double progress = (t - motionStart_) / duration;
    const float e = easeOut(progress);
    if (motion_ == Motion::Zoom) {
        const Size b = bounds().size;
        applyZoom(fromScale_ + (toScale_ - fromScale_) * e,
                  {contentOffset().x + b.width / 2, contentOffset().y + b.height / 2});
        if (progress >= 1) {
            stopMotion(false);
            // stopMotion never reports a zoom, so its end is reported here.
            if (auto d = delegate()) d->scrollViewDidEndZooming(*this, zoomingView().get(), zoomScale_);
        }
        return;
    }
    // Progress past 1 eases to exactly 1, so the last tick lands on to_.
    setContentOffset({from_.x + (to_.x - from_.x) * e, from_.y + (to_.y - from_.y) * e});
    if (progress >= 1) finishMotion();
}

void ScrollView::stopMotion(bool notify) {
    if (timer_) timer_->invalidate();
    timer_.reset();
    const Motion was = motion_;
    motion_ = Motion::None;
    // decelerating_ is cleared only for paging, bounce and glide, the motions handlePan starts
    // with it set.
    if (was != Motion::Animation && was != Motion::None && was != Motion::Zoom) decelerating_ = false;
    if (notify && was != Motion::None && was != Motion::Zoom) {
        if (auto d = delegate()) {
            // Animation reports the end of a scrolling animation; paging, bounce and glide report
            // the end of deceleration.
            if (was == Motion::Animation)
                d->scrollViewDidEndScrollingAnimation(*this);
            else
                d->scrollViewDidEndDecelerating(*this);
        }
    }
}

void ScrollView::finishMotion() {
    // A glide's to_ is its stale starting offset, so it is not snapped; other motions land exactly
    // on their target.
    if (motion_ != Motion::Deceleration && motion_ != Motion::None) setContentOffset(to_);
    // Holding a strong reference keeps the view alive through the delegate callbacks in
    // stopMotion, even if a delegate drops its last other owner.
    auto self = shared_from_this();
    stopMotion(true);
}

}  // namespace ui
