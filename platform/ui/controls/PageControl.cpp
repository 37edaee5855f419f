/*
 * A control that draws one dot per page in a row centred in its bounds and moves one page per tap.
 * The current page is kept within 0 to pages minus one, or 0 with no pages. With
 * hidesForSinglePage on, the control hides itself whenever it has one page or none.
 */
#include "platform/ui/controls/PageControl.h"

#include <algorithm>
#include <cmath>

#include "platform/graphics/DrawingContext.h"

namespace ui {

std::shared_ptr<PageControl> PageControl::create(const graphics::Rect& frame) {
    return std::shared_ptr<PageControl>(new PageControl(frame));
}

PageControl::PageControl(const graphics::Rect& frame) : Control(frame) {
    setOpaque(false);
}

void PageControl::setNumberOfPages(int n) {
    pages_ = std::max(0, n);
    // Shrinking the count pulls the current page back in range: at page 4 of 5, setting 3 pages
    // leaves page 2.
    current_ = std::clamp(current_, 0, std::max(0, pages_ - 1));
    updateVisibility();
    setNeedsDisplay();
}

void PageControl::setCurrentPage(int page) {
    current_ = std::clamp(page, 0, std::max(0, pages_ - 1));
    setNeedsDisplay();
}

void PageControl::setHidesForSinglePage(bool h) {
    hidesForSinglePage_ = h;
    updateVisibility();
}

void PageControl::updateVisibility() {
    // Visibility is set only while the flag is on.
    if (hidesForSinglePage_) setHidden(pages_ <= 1);
}

graphics::Point PageControl::centerOfDot(int page) const {
    const graphics::Rect b = bounds();
    const float width = (pages_ - 1) * kDotSpacing;
    // The row is centred on midX. Example: 5 pages in 320-wide bounds at the origin span 64
    // points, with centres at 128, 144, 160, 176 and 192.
    return {b.midX() - width / 2 + page * kDotSpacing, b.midY()};
}

void PageControl::endTracking(const Touch* touch, const Event*) {
    // Returning on zero pages also keeps the clamp's upper bound below from falling under its
    // lower bound.
    if (!touch || !isTouchInside() || pages_ == 0) return;
    const float x = touch->locationInView(this).x;
    // One step per tap, clamped at the ends; a tap past either end changes nothing and sends no
    // event.
    const int next = std::clamp(current_ + (x >= bounds().midX() ? 1 : -1), 0, pages_ - 1);
    if (next == current_) return;
    current_ = next;
    setNeedsDisplay();
    sendActionsForControlEvents(ControlEventValueChanged);
}

void PageControl::draw(graphics::DrawingContext& context) {
    if ((hidesForSinglePage_ && pages_ <= 1) || pages_ <= 0) return;
    // Only the dots that can show are drawn: a control with a billion pages draws what a screen holds.
    const graphics::Rect shown = context.clipBoundingBox();
    const float firstX = centerOfDot(0).x;
    const auto dotAt = [&](float x) {
        // Maps an x to a dot index, clamped in double so a far offset cannot overflow int; NaN
        // maps to -1.
        const double i = std::clamp(double(x - firstX) / kDotSpacing, -1.0, double(pages_ - 1));
        return std::isnan(i) ? -1 : int(i);
    };
    // The radius widens the range so partly visible dots draw, and the +1 covers the dot that
    // truncation leaves out.
    const int first = std::max(0, dotAt(shown.minX() - kDotRadius));
    const int last = std::min(pages_ - 1, dotAt(shown.maxX() + kDotRadius) + 1);
    for (int i = first; i <= last; ++i) {
        context.setFillColor(graphics::Color::gray(1, i == current_ ? 1.0f : 0.35f));
        context.beginPath();
        context.addCircle(centerOfDot(i), kDotRadius);
        context.fillPath();
    }
}

}  // namespace ui
