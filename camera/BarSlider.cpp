/*
 * A bar slider control. setValue clamps the value, optionally rounds it up, and queues a redraw on
 * the main queue. A touch's x is mapped along realValueRect, the frame inset by the outline and
 * the padding, to a value between minimum and maximum, and value-changed is sent when that value
 * differs. draw strokes the frame and fills the inner bar to the value's fraction of its range.
 */
#include "camera/BarSlider.h"

#include <algorithm>
#include <cmath>

#include "app/MainQueue.h"
#include "platform/foundation/ThreadChecks.h"
#include "platform/graphics/DrawingContext.h"

namespace {
// One outline colour and one bar colour for every slider.
constexpr graphics::Color kOutlineColor = graphics::Color::whiteColor();
constexpr graphics::Color kBarColor = graphics::Color::whiteColor();
}  // namespace

std::shared_ptr<BarSlider> BarSlider::create(const graphics::Rect& frame) {
    return std::shared_ptr<BarSlider>(new BarSlider(frame));
}

BarSlider::BarSlider(const graphics::Rect& frame) : Control(frame) {
    // The outline is stroked on the frame's edge, half of it outside the bounds.
    setClipsToBounds(false);
}

void BarSlider::setValue(float value) {
    // Clamping applies max and then min, so when the minimum exceeds the maximum the result is the
    // maximum. Rounding up comes after clamping: with ceiling on and a maximum of 2.5, a value of
    // 2.3 becomes 3.
    value = std::max(value, minimumValue());
    value = std::min(value, maximumValue());
    if (ceiling()) value = std::ceil(value);
    if (value == value_) return;
    value_ = value;
    // The redraw is posted rather than done here; the weak pointer lets the slider be freed before
    // it runs.
    runAsynchronouslyOnMainQueue([weak = weak_from_this()] {
        if (auto self = weak.lock()) std::static_pointer_cast<BarSlider>(self)->setNeedsDisplay();
    });
}

graphics::Rect BarSlider::realValueRect() const {
    const graphics::Size size = frame().size;
    const float inset = borderWidth() + padding();
    // Inset is border plus padding, 2 by default: a 100×23 frame gives a bar rectangle at (2,2),
    // 96×19.
    return graphics::Rect::make(inset, inset, size.width - 2 * inset, size.height - 2 * inset);
}

float BarSlider::valueOfLocation(graphics::Point location, const graphics::Rect& rect) const {
    const float left = rect.origin.x;
    const float width = rect.size.width;
    // A touch left or right of the rectangle gives the minimum or the maximum; in between the
    // value is linear. With left 2 and width 96, x=50 gives 0 + 48/96 × 1 = 0.5. A zero width
    // never reaches the division, since every x is then at or past one edge.
    if (location.x <= left) return minimumValue();
    if (location.x >= left + width) return maximumValue();
    return minimumValue() + (location.x - left) / width * (maximumValue() - minimumValue());
}

bool BarSlider::processTouch(const ui::Touch& touch) {
    foundation::assertMainThread();
    const float value = valueOfLocation(touch.locationInView(this), realValueRect());
    if (value == value_) return false;
    setValue(value);
    sendActionsForControlEvents(ui::ControlEventValueChanged);
    return true;
}

void BarSlider::touchesBegan(const ui::TouchSet& touches, const ui::Event& event) {
    // Keeps the slider alive through the call, even if the base handler or a sent action lets go
    // of it.
    auto self = shared_from_this();
    Control::touchesBegan(touches, event);
    // Only the first touch of the set is followed.
    if (!touches.empty()) processTouch(*touches.front());
}

void BarSlider::touchesMoved(const ui::TouchSet& touches, const ui::Event& event) {
    auto self = shared_from_this();
    Control::touchesMoved(touches, event);
    if (!touches.empty()) processTouch(*touches.front());
}

void BarSlider::draw(graphics::DrawingContext& context) {
    const graphics::Size size = frame().size;
    context.setLineWidth(borderWidth());
    context.setStrokeColor(kOutlineColor);
    context.strokeRect(graphics::Rect::make(0, 0, size.width, size.height));
    const float span = maximumValue() - minimumValue();
    // A slider without a range has no fraction to show.
    const float fraction = span != 0 ? (value_ - minimumValue()) / span : 0;
    const graphics::Rect bar = realValueRect();
    context.setFillColor(kBarColor);
    context.fillRect(
        graphics::Rect::make(bar.origin.x, bar.origin.y, fraction * bar.size.width, bar.size.height));
}
