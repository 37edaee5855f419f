/*
 * Fills a bar's bounds either with a drawable background image stretched to them or with a
 * vertical gradient from the top edge to the bottom edge: dark for the black styles, and the tint
 * from lighter to darker for the default style.
 */
#include "platform/ui/controls/BarBackground.h"

#include "platform/graphics/DrawingContext.h"

namespace ui {

void drawBarBackground(graphics::DrawingContext& context, const View& bar, const graphics::ImagePtr& image,
                       BarStyle style, const graphics::Color& tint) {
    using graphics::Color;
    const graphics::Rect b = bar.bounds();
    if (const auto* drawable = graphics::drawableImage(image)) {
        context.drawImage(*drawable, b);
        return;
    }
    if (bar.backgroundPatternImage()) return;
    const bool black = style != BarStyle::Default;
    // Any style but Default counts as black, and only BlackTranslucent lowers the alpha, to 0.75
    // at top and bottom alike; for the tint, a red of 0.6 runs from 0.69 at the top to 0.48 at the
    // bottom.
    const Color top = black ? Color::gray(0.16f, style == BarStyle::BlackTranslucent ? 0.75f : 1)
                            : Color::rgba(tint.red * 1.15f, tint.green * 1.15f, tint.blue * 1.15f);
    const Color bottom = black ? Color::gray(0.03f, top.alpha)
                               : Color::rgba(tint.red * 0.8f, tint.green * 0.8f, tint.blue * 0.8f);
    context.beginPath();
    context.addRect(b);
    context.fillPathWithLinearGradient({0, b.minY()}, {0, b.maxY()}, top, bottom);
}

}  // namespace ui
