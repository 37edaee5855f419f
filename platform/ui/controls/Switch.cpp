#include "platform/ui/controls/Switch.h"

namespace ui {

std::shared_ptr<Switch> Switch::create(const graphics::Rect& frame) {
    graphics::Rect f = frame;
    if (f.size.width <= 0 || f.size.height <= 0) f.size = kNaturalSize;
    return std::shared_ptr<Switch>(new Switch(f));
}

Switch::Switch(const graphics::Rect& frame) : Control(frame) {
    setOpaque(false);
}

void Switch::setOn(bool on, bool) {
    if (on == on_) return;
    on_ = on;
    setNeedsDisplay();
}

void Switch::setOnTintColor(const graphics::Color& c) {
    onTintColor_ = c;
    setNeedsDisplay();
}

void Switch::endTracking(const Touch* touch, const Event*) {
    if (!touch || !isTouchInside()) return;
    on_ = !on_;
    setNeedsDisplay();
    sendActionsForControlEvents(ControlEventValueChanged);
}

}  // namespace ui
