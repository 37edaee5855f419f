#include "platform/ui/controls/ActivityIndicatorView.h"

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
    setHidden(h && !animating_);
}

void ActivityIndicatorView::setColor(const graphics::Color& c) {
    color_ = c;
    setNeedsDisplay();
}

}  // namespace ui
