/*
 * Keeps an ordered list of segments, each with its own centred label subview, and draws them as
 * equal slices of the bounds on a rounded pale plate, with only the selected slice tinted. Every
 * change to titles, selection, fonts or colours goes through refreshLabels, which restyles all
 * labels from the per-state tables and asks for a redraw. Touch handling is split: beginTracking
 * records the segment under the finger, and endTracking acts only if the finger lifts on that same
 * segment. Selection from code never sends events; only a completed touch sends value-changed.
 */
#include "platform/ui/controls/SegmentedControl.h"

#include <algorithm>

#include "platform/graphics/DrawingContext.h"
#include "platform/graphics/DrawingStateSaver.h"

namespace ui {

using graphics::Rect;

std::shared_ptr<SegmentedControl> SegmentedControl::create(const std::vector<std::string>& titles,
                                                           const Rect& frame) {
    Rect f = frame;
    // An empty frame gets 70 points of width per title (at least one) and a height of 44; three
    // titles give 210 by 44.
    if (f.size.width <= 0 || f.size.height <= 0) f.size = {std::max<float>(1, titles.size()) * 70.0f, 44};
    auto c = std::shared_ptr<SegmentedControl>(new SegmentedControl(f));
    for (size_t i = 0; i < titles.size(); ++i) c->insertSegmentWithTitle(titles[i], static_cast<int>(i));
    return c;
}

SegmentedControl::SegmentedControl(const Rect& frame) : Control(frame) {
    setOpaque(false);
    // The normal-state font and colour must exist, because lookups for any other state fall back
    // to them with at(), which throws on a missing key.
    titleFonts_[ControlStateNormal] = Font::boldSystemFont(13);
    // Dark on the pale plate, white on the tinted selected segment.
    titleColors_[ControlStateNormal] = graphics::Color::gray(0.3f);
    titleColors_[ControlStateSelected] = graphics::Color::gray(1);
}

void SegmentedControl::insert(Segment segment, int index) {
    index = std::clamp(index, 0, numberOfSegments());
    segment.label = Label::create();
    segment.label->setTextAlignment(TextAlignment::Center);
    addSubview(segment.label);
    segments_.insert(segments_.begin() + index, std::move(segment));
    // The new segment takes the slot at index, so a selection at or after it moves one place right
    // to stay on the same segment; with no selection (-1) nothing shifts.
    if (selected_ >= index) ++selected_;
    refreshLabels();
    setNeedsLayout();
}

void SegmentedControl::insertSegmentWithTitle(const std::string& title, int index) {
    insert(Segment{title, nullptr, true, nullptr}, index);
}

void SegmentedControl::insertSegmentWithImage(graphics::ImagePtr image, int index) {
    insert(Segment{{}, std::move(image), true, nullptr}, index);
}

void SegmentedControl::removeAllSegments() {
    // Labels are subviews, so they are detached here before their segments are dropped.
    for (auto& s : segments_) s.label->removeFromSuperview();
    segments_.clear();
    selected_ = kNoSegment;
    setNeedsDisplay();
}

std::string SegmentedControl::titleForSegmentAtIndex(int i) const {
    return i >= 0 && i < numberOfSegments() ? segments_[i].title : std::string();
}

void SegmentedControl::setTitle(const std::string& title, int i) {
    if (i < 0 || i >= numberOfSegments()) return;
    segments_[i].title = title;
    refreshLabels();
}

graphics::ImagePtr SegmentedControl::imageForSegmentAtIndex(int i) const {
    return i >= 0 && i < numberOfSegments() ? segments_[i].image : nullptr;
}

void SegmentedControl::setEnabledForSegmentAtIndex(bool enabled, int i) {
    if (i >= 0 && i < numberOfSegments()) segments_[i].enabled = enabled;
    setNeedsDisplay();
}

bool SegmentedControl::isEnabledForSegmentAtIndex(int i) const {
    return i >= 0 && i < numberOfSegments() && segments_[i].enabled;
}

void SegmentedControl::setSelectedSegmentIndex(int index) {
    // kNoSegment is accepted and clears the selection; any other out-of-range index is ignored.
    if (index < kNoSegment || index >= numberOfSegments()) return;
    selected_ = index;
    refreshLabels();
    setNeedsDisplay();
}

void SegmentedControl::setSegmentedControlStyle(SegmentedControlStyle s) {
    style_ = s;
    setNeedsDisplay();
}

void SegmentedControl::setTintColor(const graphics::Color& c) {
    tintColor_ = c;
    setNeedsDisplay();
}

void SegmentedControl::setTitleFont(const Font& font, uint32_t state) {
    titleFonts_[state] = font;
    refreshLabels();
}

Font SegmentedControl::titleFontForState(uint32_t state) const {
    if (auto it = titleFonts_.find(state); it != titleFonts_.end()) return it->second;
    return titleFonts_.at(ControlStateNormal);
}

void SegmentedControl::setTitleColor(const graphics::Color& color, uint32_t state) {
    titleColors_[state] = color;
    refreshLabels();
}

void SegmentedControl::refreshLabels() {
    for (int i = 0; i < numberOfSegments(); ++i) {
        // Each label uses the selected-state font and colour only when its segment is the selected
        // one; a momentary control never keeps a selection, so all its labels stay in the normal
        // look.
        const uint32_t state = i == selected_ ? ControlStateSelected : ControlStateNormal;
        auto& label = segments_[i].label;
        label->setText(segments_[i].title);
        label->setFont(titleFontForState(state));
        auto c = titleColors_.find(state);
        label->setTextColor(c != titleColors_.end() ? c->second : titleColors_.at(ControlStateNormal));
    }
    setNeedsDisplay();
}

Rect SegmentedControl::rectForSegmentAtIndex(int i) const {
    if (i < 0 || i >= numberOfSegments()) return {};
    const Rect b = bounds();
    // Segments share the width equally: a width of 300 with three segments gives 100 each, and
    // segment 1 spans x 100 to 200.
    const float w = b.size.width / numberOfSegments();
    return Rect::make(b.origin.x + i * w, b.origin.y, w, b.size.height);
}

int SegmentedControl::segmentIndexAtPoint(graphics::Point p) const {
    for (int i = 0; i < numberOfSegments(); ++i) {
        if (rectForSegmentAtIndex(i).contains(p)) return i;
    }
    return kNoSegment;
}

void SegmentedControl::layoutSubviews() {
    for (int i = 0; i < numberOfSegments(); ++i) segments_[i].label->setFrame(rectForSegmentAtIndex(i));
}

bool SegmentedControl::beginTracking(const Touch& touch, const Event&) {
    pressed_ = segmentIndexAtPoint(touch.locationInView(this));
    // Returning false for a miss or a disabled segment stops tracking, so endTracking sees no
    // press to act on.
    return pressed_ != kNoSegment && segments_[pressed_].enabled;
}

void SegmentedControl::endTracking(const Touch* touch, const Event*) {
    // pressed_ is cleared first, so every way out of this method leaves no press pending.
    const int pressed = pressed_;
    pressed_ = kNoSegment;
    // A null touch ends tracking without a tap, and a finger lifted on another segment or outside
    // the control cancels the press.
    if (!touch || pressed == kNoSegment || segmentIndexAtPoint(touch->locationInView(this)) != pressed)
        return;
    const bool changed = pressed != selected_;
    // A momentary control sends value-changed on every tap, even when the same segment is tapped
    // again, and then shows no selection.
    selected_ = momentary_ ? kNoSegment : pressed;
    refreshLabels();
    if (changed || momentary_) sendActionsForControlEvents(ControlEventValueChanged);
}

void SegmentedControl::draw(graphics::DrawingContext& context) {
    using graphics::Color;
    const graphics::Rect b = bounds();
    // Insetting by half a point keeps the 1-point outline, which is stroked centred on this path,
    // inside the bounds.
    const graphics::Rect edge = b.insetBy(0.5f, 0.5f);
    constexpr float kCorner = 5;
    context.setFillColor(Color::gray(0.97f));
    context.beginPath();
    context.addRoundedRect(edge, kCorner);
    context.fillPath();
    {
        // Only the selected segment is tinted; separators and the outline lie over the fills.
        const graphics::DrawingStateSaver saver(context);
        context.beginPath();
        context.addRoundedRect(edge, kCorner);
        // The clip makes the tint of the first and last segments follow the plate's rounded
        // corners; the saver removes it before the outline is stroked.
        context.clip();
        context.setFillColor(tintColor_);
        context.setStrokeColor(Color::gray(0.6f));
        context.setLineWidth(1);
        for (int i = 0; i < numberOfSegments(); ++i) {
            const graphics::Rect r = rectForSegmentAtIndex(i);
            if (i == selected_) {
                context.beginPath();
                context.addRect(r);
                context.fillPath();
            }
            if (i > 0) {
                context.beginPath();
                context.moveTo({r.minX(), b.minY()});
                context.addLineTo({r.minX(), b.maxY()});
                context.strokePath();
            }
        }
    }
    context.setStrokeColor(Color::gray(0.55f));
    context.setLineWidth(1);
    context.beginPath();
    context.addRoundedRect(edge, kCorner);
    context.strokePath();
}

}  // namespace ui
