/*
 * Draws an on/off switch as a rounded plate with a round knob at the end it is turned to, and
 * flips its state only when a touch ends inside it. Changes made through setOn only redraw and
 * send no event.
 */
#include "platform/ui/controls/Switch.h"

#include <algorithm>

#include "platform/graphics/DrawingContext.h"

namespace ui {

std::shared_ptr<Switch> Switch::create(const graphics::Rect& frame) {
    graphics::Rect f = frame;
    // If either dimension is zero or negative, the whole size is replaced and the given origin is
    // kept.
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
    // A touch that ends outside, or a tracking end with no touch, leaves the state as it was and
    // sends nothing.
    if (!touch || !isTouchInside()) return;
    on_ = !on_;
    setNeedsDisplay();
    sendActionsForControlEvents(ControlEventValueChanged);
}

void Switch::draw(graphics::DrawingContext& context) {
    using graphics::Color;
    const graphics::Rect b = bounds();
    // The plate always has the natural height, centred on the bounds, and is never wider than the
    // natural width, so a wider frame leaves empty space on the right.
    const graphics::Rect plate =
        graphics::Rect::make(b.minX(), b.midY() - kNaturalSize.height / 2,
                             std::min(b.width(), kNaturalSize.width), kNaturalSize.height);
    context.setFillColor(on_ ? onTintColor_ : Color::gray(0.93f));
    context.setStrokeColor(Color::gray(0.7f));
    context.setLineWidth(1);
    context.beginPath();
    context.addRoundedRect(plate.insetBy(0.5f, 0.5f), plate.height() / 2);
    context.fillAndStrokePath();
    // The knob sits at the end the switch is turned to.
    const float r = plate.height() / 2 - 1.5f;
    const float x = on_ ? plate.maxX() - 1.5f - r : plate.minX() + 1.5f + r;
    context.setFillColor(Color::whiteColor());
    context.setStrokeColor(Color::gray(0.6f));
    context.beginPath();
    context.addCircle({x, plate.midY()}, r);
    context.fillAndStrokePath();
}

}  // namespace ui
