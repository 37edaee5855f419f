/*
 * Builds and runs a progress overlay. create sizes the overlay to the target view's bounds and
 * builds a dark rounded box holding a spinner, a ring and a label, and placeContent re-centres
 * that box on each layout. show and hide fade the alpha and flip showing_, the one flag that
 * repeated calls, hitTest and hidden all check; hidden runs when a hide ends, hides the view,
 * optionally detaches it and tells the delegate. showWhileExecuting runs a task on a detached
 * thread, then goes back to the main queue to clear taskRunning_ and hide. progress_ is atomic so
 * setProgress can come from any thread, while the ring's redraw is always requested on the main
 * queue.
 */
#include "platform/ui/controllers/ProgressHud.h"

#include <cmath>
#include <numbers>
#include <thread>

#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Thread.h"
#include "platform/graphics/DrawingContext.h"
#include "platform/ui/controls/ActivityIndicatorView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/core/ViewAnimation.h"

namespace ui {

namespace {

// Side of both the spinner and the ring, and the fixed height the indicator takes inside the box.
constexpr float kIndicatorSize = 37;

// The ring: a faint full circle and the part done, clockwise from twelve o'clock.
class RingView : public View {
public:
    static std::shared_ptr<RingView> create(const ProgressHud& hud) {
        return std::shared_ptr<RingView>(new RingView(hud));
    }
    bool drawsContent() const override { return true; }
    // The radius keeps half the line width inside the bounds so the stroke is not clipped: a
    // 37-point square with width 3 gives r = (37 - 3) / 2 = 17. Progress is clamped to 0..1, so
    // 0.25 sweeps from -π/2 to 0 and 1.5 draws the full circle.
    void drawRect(graphics::DrawingContext& context, const graphics::Rect&) override {
        const auto b = bounds();
        const graphics::Point c{b.midX(), b.midY()};
        const float lineWidth = 3, r = (std::min(b.size.width, b.size.height) - lineWidth) / 2;
        context.setLineWidth(lineWidth);
        context.setStrokeColor(graphics::Color::gray(1, 0.1f));
        context.strokeEllipseInRect(graphics::Rect::make(c.x - r, c.y - r, 2 * r, 2 * r));
        const float done = std::clamp(hud_.progress(), 0.0f, 1.0f);
        // With no progress only the faint track is drawn.
        if (done <= 0) return;
        const float start = -std::numbers::pi_v<float> / 2;
        context.setStrokeColor(graphics::Color::whiteColor());
        context.beginPath();
        context.addArc(c, r, start, start + done * 2 * std::numbers::pi_v<float>, false);
        context.strokePath();
    }

private:
    explicit RingView(const ProgressHud& hud) : View({}), hud_(hud) {}
    // Read on every draw, so the ring always shows the hud's current progress without storing its
    // own copy.
    const ProgressHud& hud_;
};

}  // namespace

ProgressHud::ProgressHud(const graphics::Rect& frame) : OverlayView(frame) {}

std::shared_ptr<ProgressHud> ProgressHud::create(const std::shared_ptr<View>& view) {
    // A null view gives an empty frame, and nothing is added anywhere by create itself.
    auto hud = std::shared_ptr<ProgressHud>(new ProgressHud(view ? view->bounds() : graphics::Rect{}));
    hud->build();
    return hud;
}

std::shared_ptr<ProgressHud> ProgressHud::showHUDAddedTo(const std::shared_ptr<View>& view, bool animated) {
    auto hud = create(view);
    if (view) view->addSubview(hud);
    hud->show(animated);
    return hud;
}

void ProgressHud::build() {
    setOpaque(false);
    // Starts fully transparent so that show has something to fade in from.
    setAlpha(0);
    box_ = View::create();
    box_->setBackgroundColor(graphics::Color::gray(0, 0.8f));
    box_->layer()->setCornerRadius(10);
    addSubview(box_);
    spinner_ = ActivityIndicatorView::create(ActivityIndicatorViewStyle::WhiteLarge,
                                             graphics::Rect::make(0, 0, kIndicatorSize, kIndicatorSize));
    spinner_->startAnimating();
    box_->addSubview(spinner_);
    ring_ = RingView::create(*this);
    ring_->setFrame(graphics::Rect::make(0, 0, kIndicatorSize, kIndicatorSize));
    // Hidden until setMode picks the annular mode.
    ring_->setHidden(true);
    box_->addSubview(ring_);
    label_ = Label::create();
    label_->setTextColor(graphics::Color::whiteColor());
    label_->setFont(Font::boldSystemFont(16));
    label_->setTextAlignment(TextAlignment::Center);
    box_->addSubview(label_);
    setNeedsLayout();
}

// The label may be at most the bounds width minus 80. The box is at least as wide as it is tall
// and is centred using its own height: with no label w = h = 37 + 40 = 77, giving a 77x77 box;
// with a 120x20 label w = 160 and h = 37 + 28 + 40 = 105, giving a 160x105 box.
void ProgressHud::placeContent(const graphics::Rect& bounds) {
    const float margin = 20;
    const auto labelSize =
        labelText_.empty() ? graphics::Size{} : label_->sizeThatFits({bounds.size.width - 4 * margin, 100});
    const float w = std::max(kIndicatorSize, std::ceil(labelSize.width)) + 2 * margin;
    const float h = kIndicatorSize + (labelText_.empty() ? 0 : std::ceil(labelSize.height) + 8) + 2 * margin;
    const float side = std::max(w, h);
    box_->setFrame(graphics::Rect::make(std::round((bounds.size.width - side) / 2),
                                        std::round((bounds.size.height - h) / 2), side, h));
    const graphics::Rect indicator =
        graphics::Rect::make(std::round((side - kIndicatorSize) / 2), margin, kIndicatorSize, kIndicatorSize);
    spinner_->setFrame(indicator);
    ring_->setFrame(indicator);
    label_->setFrame(graphics::Rect::make(margin / 2, margin + kIndicatorSize + 8, side - margin,
                                          std::ceil(labelSize.height)));
}

void ProgressHud::setMode(ProgressHudMode mode) {
    mode_ = mode;
    const bool ring = mode == ProgressHudMode::AnnularDeterminate;
    ring_->setHidden(!ring);
    // The ternary is used only for its side effect: the spinner runs only while the ring is
    // hidden.
    ring ? spinner_->stopAnimating() : spinner_->startAnimating();
}

void ProgressHud::setLabelText(std::string text) {
    labelText_ = std::move(text);
    label_->setText(labelText_);
    label_->setHidden(labelText_.empty());
    setNeedsLayout();
}

void ProgressHud::setProgress(float progress) {
    // Stored before the redraw is requested, so the draw reads the new value.
    progress_.store(progress);
    if (foundation::dispatch::isMainThread()) {
        ring_->setNeedsDisplay();
        return;
    }
    // Held weakly, so a redraw still queued after the ring is gone does nothing.
    std::weak_ptr<View> ring = ring_;
    foundation::dispatch::mainQueue().async([ring] {
        if (auto r = ring.lock()) r->setNeedsDisplay();
    });
}

std::shared_ptr<View> ProgressHud::hitTest(graphics::Point point, const Event* event) {
    // Returning the hud for every point inside it, together with the empty touch handlers, keeps
    // touches from reaching the views behind it.
    if (!showing_ || isHidden() || !pointInside(point, event)) return nullptr;
    return std::static_pointer_cast<View>(shared_from_this());
}

void ProgressHud::show(bool animated) {
    // Repeated shows are ignored, so a second call does not restart the fade.
    if (showing_) return;
    showing_ = true;
    setHidden(false);
    if (animated) {
        ViewAnimation::animate(kFadeDuration, [&] { setAlpha(1); });
    } else {
        ViewAnimation::performWithoutAnimation([&] { setAlpha(1); });
    }
}

void ProgressHud::hide(bool animated) {
    if (!showing_) return;
    showing_ = false;
    // The completion holds a strong reference, so the hud lives until the fade ends and hidden has
    // run.
    auto self = std::static_pointer_cast<ProgressHud>(shared_from_this());
    if (animated) {
        ViewAnimation::animate(
            kFadeDuration, 0, AnimationOptionBeginFromCurrentState, [&] { setAlpha(0); },
            [self](bool) { self->hidden(); });
    } else {
        ViewAnimation::performWithoutAnimation([&] { setAlpha(0); });
        // Drops any fade still on the layer, such as a show's fade-in, so the view is at alpha 0
        // at once.
        layer()->removeAllAnimations();
        hidden();
    }
}

void ProgressHud::hidden() {
    // A new showing may have begun while the fade ran; it will report its own end.
    if (showing_) return;
    setHidden(true);
    if (removeOnHide_) removeFromSuperview();
    if (auto d = delegate_.lock()) d->hudWasHidden(*this);
}

void ProgressHud::showWhileExecuting(std::function<void()> task, bool animated) {
    show(animated);
    // Set on the main thread before the worker starts, so isRunningTask is already true when this
    // call returns.
    taskRunning_ = true;
    auto self = std::static_pointer_cast<ProgressHud>(shared_from_this());
    // The worker holds the hud strongly, so the hud cannot be freed before the task ends and the
    // hide is posted.
    foundation::startThread([self, task = std::move(task), animated] {
        if (task) task();
        // Cleared where the hide starts, so whoever sees the task over also sees the fade begun.
        foundation::dispatch::mainQueue().async([self, animated] {
            self->taskRunning_ = false;
            self->hide(animated);
        });
    }).detach();
}

}  // namespace ui
