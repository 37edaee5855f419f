/*
 * Draws a two-stroke chevron centred in a fixed 8×13 box on a transparent background. The chevron
 * is grey, or white while highlighted. Changing the highlight asks for a redraw only when the
 * value actually changes.
 */
#include "platform/ui/controls/DisclosureIndicatorView.h"

#include "platform/graphics/DrawingContext.h"

namespace ui {

std::shared_ptr<DisclosureIndicatorView> DisclosureIndicatorView::create() {
    return std::shared_ptr<DisclosureIndicatorView>(new DisclosureIndicatorView());
}

DisclosureIndicatorView::DisclosureIndicatorView() : View(graphics::Rect::make(0, 0, kWidth, kHeight)) {
    setOpaque(false);
    setBackgroundColor(graphics::Color::rgba(0, 0, 0, 0));
    // Touches pass through to the row beneath.
    setUserInteractionEnabled(false);
}

void DisclosureIndicatorView::setHighlighted(bool h) {
    if (h == highlighted_) return;
    highlighted_ = h;
    setNeedsDisplay();
}

void DisclosureIndicatorView::draw(graphics::DrawingContext& context) {
    const graphics::Rect b = bounds();
    constexpr float kLine = 2.5f;
    // The stroke's half width stays inside the box, so the tip is not clipped.
    const float left = b.midX() - kWidth / 2 + kLine / 2, right = b.midX() + kWidth / 2 - kLine / 2;
    const float top = b.midY() - kHeight / 2 + kLine / 2, bottom = b.midY() + kHeight / 2 - kLine / 2;
    context.setStrokeColor(highlighted_ ? graphics::Color::gray(1) : graphics::Color::gray(0.5f));
    context.setLineWidth(kLine);
    // Round caps soften both ends and the tip.
    context.setLineCap(graphics::LineCap::Round);
    context.beginPath();
    context.moveTo({left, top});
    context.addLineTo({right, b.midY()});
    context.addLineTo({left, bottom});
    context.strokePath();
}

}  // namespace ui
