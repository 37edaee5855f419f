#include "camera/ArcProgressView.h"

#include <cmath>
#include <numbers>

#include "app/MainQueue.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/ThreadChecks.h"
#include "platform/graphics/DrawingContext.h"
#include "platform/ui/core/ViewAnimation.h"

std::shared_ptr<ArcProgressView> ArcProgressView::create(const graphics::Rect& frame) {
    return std::shared_ptr<ArcProgressView>(new ArcProgressView(frame));
}

ArcProgressView::ArcProgressView(const graphics::Rect& frame) : View(frame) {
    // The ring is drawn over whatever lies behind the view.
    setOpaque(false);
}

graphics::Color ArcProgressView::color() const {
    const std::lock_guard guard(colorMutex_);
    return color_;
}

void ArcProgressView::setColor(graphics::Color color) {
    const std::lock_guard guard(colorMutex_);
    color_ = color;
}

void ArcProgressView::setProgress(float progress) {
    progress_ = progress;
    runAsynchronouslyOnMainQueue([weak = weak_from_this()] {
        if (auto self = weak.lock()) std::static_pointer_cast<ArcProgressView>(self)->setNeedsDisplay();
    });
}

std::shared_ptr<foundation::Timer> ArcProgressView::timer() const {
    const std::lock_guard guard(lock_);
    return timer_;
}

void ArcProgressView::showFor(double seconds) {
    foundation::assertMainThread();
    const std::lock_guard guard(lock_);
    // A fade-out still running from hide must not hide the countdown when it ends.
    layer()->removeAnimationForKey("opacity");
    setAlpha(1.0f);
    setHidden(false);
    setProgress(0);
    const double tick = preferedIntervalForTimer();
    finishTimer();
    // Nothing to count, or a tick that would never let the ring fill: show it full, with no timer.
    if (!(seconds > 0) || !std::isfinite(seconds) || !(tick > 0) || !std::isfinite(tick)) {
        perInterval_ = 1;
        setProgress(1);
        return;
    }
    perInterval_ = static_cast<float>(tick / seconds);
    // The timer keeps the view alive while it runs; finishTimer lets both go.
    auto self = std::static_pointer_cast<ArcProgressView>(shared_from_this());
    timer_ =
        foundation::Timer::scheduledTimer(double(perInterval_) * seconds, true,
                                          [self](foundation::Timer& timer) { self->timerInvoked(timer); });
}

void ArcProgressView::timerInvoked(foundation::Timer&) {
    const std::lock_guard guard(lock_);
    // Summed in single precision: where the steps add up to just under 1, one more tick fills the ring.
    const float next = progress_.load() + perInterval_;
    setProgress(next);
    if (next >= 1.0f) finishTimer();
}

void ArcProgressView::finishTimer() {
    const std::lock_guard guard(lock_);
    if (timer_ && timer_->isValid()) timer_->invalidate();
    timer_.reset();
}

void ArcProgressView::hide(bool animated) {
    foundation::assertMainThread();
    finishTimer();
    if (!animated) {
        setAlpha(0);
        setHidden(true);
        return;
    }
    auto weak = weak_from_this();
    ui::ViewAnimation::animate(
        kHideDuration, 0, ui::AnimationOptionCurveEaseInOut, [this] { setAlpha(0); },
        [weak](bool finished) {
            if (auto self = weak.lock(); self && finished)
                std::static_pointer_cast<View>(self)->setHidden(true);
        });
}

void ArcProgressView::draw(graphics::DrawingContext& context) {
    const graphics::Size size = frame().size;
    context.setLineWidth(width());
    context.setStrokeColor(color());
    const graphics::Point centre{size.width / 2, size.height / 2};
    const float start = -std::numbers::pi_v<float> / 2;
    const double end = double(progress()) * 2 * std::numbers::pi - std::numbers::pi / 2;
    context.beginPath();
    context.addArc(centre, radius(), start, static_cast<float>(end), false);
    context.strokePath();
}
