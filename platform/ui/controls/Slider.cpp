/*
 * Maps a value between a minimum and a maximum onto the horizontal position of a thumb along a
 * track centred in the bounds. Track images, thumb images and their sizes are looked up per
 * control state, falling back to the normal state and then to built-in sizes and colours. A drag
 * has to begin on or near the thumb; the thumb's centre then follows the finger at a fixed offset,
 * turned back into a value by valueAt. Value-changed goes out on each change while dragging when
 * the slider is continuous, and otherwise once when tracking ends.
 */
#include "platform/ui/controls/Slider.h"

#include <algorithm>

#include "platform/graphics/DrawingContext.h"
#include "platform/graphics/DrawingStateSaver.h"

namespace ui {

using graphics::Rect;
using graphics::Size;

namespace {
template <class T>
T forState(const std::map<uint32_t, T>& table, uint32_t state) {
    if (auto it = table.find(state); it != table.end()) return it->second;
    if (auto it = table.find(ControlStateNormal); it != table.end()) return it->second;
    return T{};
}
}  // namespace

std::shared_ptr<Slider> Slider::create(const Rect& frame) {
    return std::shared_ptr<Slider>(new Slider(frame));
}

Slider::Slider(const Rect& frame) : Control(frame) {
    setOpaque(false);
}

void Slider::setValue(float value, bool) {
    // The upper bound is at least the minimum, so clamp always gets a valid range even while the
    // two limits are being reordered.
    value = std::clamp(value, minimum_, std::max(minimum_, maximum_));
    if (value == value_) return;
    value_ = value;
    setNeedsDisplay();
}

void Slider::setMinimumValue(float v) {
    minimum_ = v;
    // Raising the minimum above the maximum drags the maximum along, and the current value is then
    // clamped into the new range.
    if (maximum_ < v) maximum_ = v;
    setValue(value_);
}

void Slider::setMaximumValue(float v) {
    maximum_ = v;
    if (minimum_ > v) minimum_ = v;
    setValue(value_);
}

void Slider::setMinimumTrackImage(graphics::ImagePtr image, uint32_t state, graphics::EdgeInsets caps) {
    minimumTrack_[state] = {std::move(image), caps};
    setNeedsDisplay();
}

void Slider::setMaximumTrackImage(graphics::ImagePtr image, uint32_t state, graphics::EdgeInsets caps) {
    maximumTrack_[state] = {std::move(image), caps};
    setNeedsDisplay();
}

void Slider::setThumbImage(graphics::ImagePtr image, uint32_t state) {
    thumb_[state] = std::move(image);
    setNeedsDisplay();
}

StretchableImage Slider::minimumTrackImageForState(uint32_t s) const {
    return forState(minimumTrack_, s);
}
StretchableImage Slider::maximumTrackImageForState(uint32_t s) const {
    return forState(maximumTrack_, s);
}
graphics::ImagePtr Slider::thumbImageForState(uint32_t s) const {
    return forState(thumb_, s);
}

Size Slider::thumbSize() const {
    auto img = thumbImageForState(state());
    // With no thumb image a 23 by 23 thumb is assumed, matching the circle draw falls back to.
    return img ? img->size() : Size{23, 23};
}

Rect Slider::trackRect() const {
    const Rect b = bounds();
    auto img = minimumTrackImageForState(state()).image;
    // Without a minimum-track image the track is 9 points high, centred vertically.
    const float h = img ? img->size().height : 9;
    return Rect::make(b.origin.x, b.origin.y + (b.size.height - h) / 2, b.size.width, h);
}

Rect Slider::thumbRect() const {
    const Rect track = trackRect();
    const Size t = thumbSize();
    const float span = maximum_ - minimum_;
    const float fraction = span > 0 ? (value_ - minimum_) / span : 0;
    // The thumb's left edge travels over the track width minus the thumb width; on a 200-wide
    // track with a 23-wide thumb, a value halfway gives x = 88.5.
    const float x = track.origin.x + fraction * (track.size.width - t.width);
    const Rect b = bounds();
    return Rect::make(x, b.origin.y + (b.size.height - t.height) / 2, t.width, t.height);
}

float Slider::valueAt(float thumbCentreX) const {
    const Rect track = trackRect();
    // Inverse of thumbRect: with the same 200 and 23, a centre at x 100 gives (100 - 11.5) / 177 =
    // 0.5, the middle of the range.
    const float travel = track.size.width - thumbSize().width;
    if (travel <= 0) return minimum_;
    const float fraction =
        std::clamp((thumbCentreX - track.origin.x - thumbSize().width / 2) / travel, 0.0f, 1.0f);
    return minimum_ + fraction * (maximum_ - minimum_);
}

bool Slider::beginTracking(const Touch& touch, const Event&) {
    // Only a touch on (or near) the thumb moves it; the thumb then keeps its offset to the finger.
    const Rect grab = thumbRect().insetBy(-10, -10);
    const graphics::Point p = touch.locationInView(this);
    if (!grab.contains(p)) return false;
    // Storing the finger's distance from the thumb centre keeps the thumb from jumping under the
    // finger when the drag starts off-centre.
    grabOffset_ = p.x - thumbRect().midX();
    changedWhileTracking_ = false;
    return true;
}

bool Slider::continueTracking(const Touch& touch, const Event&) {
    const float v = valueAt(touch.locationInView(this).x - grabOffset_);
    if (v != value_) {
        setValue(v);
        changedWhileTracking_ = true;
        if (continuous_) sendActionsForControlEvents(ControlEventValueChanged);
    }
    return true;
}

void Slider::endTracking(const Touch*, const Event*) {
    // A non-continuous slider reports once here, and only if the value actually moved during the
    // drag.
    if (!continuous_ && changedWhileTracking_) sendActionsForControlEvents(ControlEventValueChanged);
    changedWhileTracking_ = false;
}

void Slider::draw(graphics::DrawingContext& context) {
    using graphics::Color;
    using graphics::Rect;
    const uint32_t now = state();
    const Rect track = trackRect();
    const Rect thumb = thumbRect();
    const float split = thumb.midX();
    const Rect left = Rect::make(track.minX(), track.minY(), split - track.minX(), track.height());
    const Rect right = Rect::make(split, track.minY(), track.maxX() - split, track.height());
    const auto minimum = minimumTrackImageForState(now);
    if (const auto* image = graphics::drawableImage(minimum.image)) {
        context.drawStretchableImage(*image, minimum.capInsets, track);
        const graphics::DrawingStateSaver saver(context);
        // The minimum image is drawn over the whole track, then the maximum image is drawn only
        // over the part right of the thumb centre.
        context.clipToRect(right);
        const auto maximum = maximumTrackImageForState(now);
        if (const auto* other = graphics::drawableImage(maximum.image))
            context.drawStretchableImage(*other, maximum.capInsets, track);
    } else {
        // With no track image, the part left of the thumb is filled blue and the part right of it
        // grey, each with half-height rounded ends.
        context.setFillColor(Color::rgba(0.2f, 0.5f, 0.95f));
        context.beginPath();
        context.addRoundedRect(left, track.height() / 2);
        context.fillPath();
        context.setFillColor(Color::gray(0.75f));
        context.addRoundedRect(right, track.height() / 2);
        context.fillPath();
    }
    if (const auto* image = graphics::drawableImage(thumbImageForState(now))) {
        context.drawImage(*image, thumb);
    } else {
        context.setFillColor(Color::whiteColor());
        context.setStrokeColor(Color::gray(0.6f));
        context.setLineWidth(1);
        context.beginPath();
        context.addCircle({thumb.midX(), thumb.midY()}, std::min(thumb.width(), thumb.height()) / 2 - 0.5f);
        context.fillAndStrokePath();
    }
}

}  // namespace ui
