/*
 * Draws a twelve-spoke spinner and keeps its hidden state in step with two flags, animating and
 * hides-when-stopped. While animating, each draw reads the system clock to pick the brightest
 * spoke and asks for another draw, so the spinner keeps turning as long as draws keep coming.
 * Stopped but shown, it draws a still spinner with spoke 0 brightest.
 */
#include "platform/ui/controls/ActivityIndicatorView.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/foundation/Clock.h"
#include "platform/graphics/DrawingContext.h"

namespace ui {

namespace {
graphics::Size naturalSize(ActivityIndicatorViewStyle s) {
    return s == ActivityIndicatorViewStyle::WhiteLarge ? graphics::Size{37, 37} : graphics::Size{20, 20};
}
graphics::Color naturalColor(ActivityIndicatorViewStyle s) {
    return s == ActivityIndicatorViewStyle::Gray ? graphics::Color::gray(0.5f) : graphics::Color::gray(1);
}
}  // namespace

std::shared_ptr<ActivityIndicatorView> ActivityIndicatorView::create(ActivityIndicatorViewStyle style,
                                                                     const graphics::Rect& frame) {
    graphics::Rect f = frame;
    // A frame with no width or height, such as the default empty one, takes the style's natural
    // size: 37 square for WhiteLarge, 20 for the others; the origin stays.
    if (f.size.width <= 0 || f.size.height <= 0) f.size = naturalSize(style);
    return std::shared_ptr<ActivityIndicatorView>(new ActivityIndicatorView(style, f));
}

ActivityIndicatorView::ActivityIndicatorView(ActivityIndicatorViewStyle style, const graphics::Rect& frame)
    : View(frame), style_(style), color_(naturalColor(style)) {
    setOpaque(false);
    setUserInteractionEnabled(false);
    setHidden(true);
}

void ActivityIndicatorView::setStyle(ActivityIndicatorViewStyle s) {
    style_ = s;
    // Replaces any colour given earlier through setColor.
    color_ = naturalColor(s);
    setNeedsDisplay();
}

void ActivityIndicatorView::startAnimating() {
    animating_ = true;
    setHidden(false);
    setNeedsDisplay();
}

void ActivityIndicatorView::stopAnimating() {
    animating_ = false;
    if (hidesWhenStopped_) setHidden(true);
    setNeedsDisplay();
}

void ActivityIndicatorView::setHidesWhenStopped(bool h) {
    hidesWhenStopped_ = h;
    // Hidden exactly when hiding is on and the spinner is stopped.
    setHidden(h && !animating_);
}

void ActivityIndicatorView::setColor(const graphics::Color& c) {
    color_ = c;
    setNeedsDisplay();
}

void ActivityIndicatorView::draw(graphics::DrawingContext& context) {
    if (!animating_ && hidesWhenStopped_) return;
    const graphics::Rect b = bounds();
    const double r = std::min(b.width(), b.height()) / 2;
    // Twelve spokes, the newest brightest; the clock turns them while animating, so a turning spinner
    // asks for the next frame as it draws this one. Hidden, it is not drawn and asks for nothing.
    const int step = animating_ ? int(foundation::systemClock()->now() * 12) % 12 : 0;
    if (animating_) setNeedsDisplay();
    context.setLineCap(graphics::LineCap::Round);
    // A fifth of the radius, at least 1.5: radius 18.5 gives 3.7, radius 10 gives 2.
    context.setLineWidth(float(std::max(1.5, r / 5)));
    for (int i = 0; i < 12; ++i) {
        const double angle = i * std::numbers::pi / 6 - std::numbers::pi / 2;
        // Steps since this spoke was the brightest: at step 3, spoke 3 has age 0 and spoke 5 has
        // age 10.
        const int age = (step - i + 12) % 12;
        const auto at = [&](double fraction) {
            return graphics::Point{float(b.midX() + std::cos(angle) * r * fraction),
                                   float(b.midY() + std::sin(angle) * r * fraction)};
        };
        context.beginPath();
        context.moveTo(at(0.5));
        context.addLineTo(at(0.95));
        // Alpha falls by 1/14 per step of age, so age 10 keeps about 29% of the colour's alpha and
        // age 11 about 21%.
        context.setStrokeColor(color_.withAlpha(color_.alpha * float(1.0 - age / 14.0)));
        context.strokePath();
    }
}

}  // namespace ui
