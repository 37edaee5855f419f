/*
 * A non-interactive text view whose setters store a style value and ask for a redraw. On draw it
 * lays the text out in the effective font, centres the block on the label's height and picks the
 * highlighted or normal colour, faded when disabled. The effective font is the set font, or for a
 * single line with size adjustment on, a smaller size found by measuring with TextMeasurer until
 * the text fits the width.
 */
#include "platform/ui/controls/Label.h"

#include <algorithm>

#include "platform/graphics/DrawingContext.h"
#include "platform/ui/core/TextMeasurer.h"

namespace ui {

std::shared_ptr<Label> Label::create(const graphics::Rect& frame) {
    return std::shared_ptr<Label>(new Label(frame));
}

Label::Label(const graphics::Rect& frame) : View(frame) {
    setUserInteractionEnabled(false);
    setOpaque(false);
}

void Label::setText(std::string text) {
    // Equal text asks for no redraw.
    if (text == text_) return;
    text_ = std::move(text);
    setNeedsDisplay();
}

void Label::setFont(const Font& font) {
    font_ = font;
    setNeedsDisplay();
}

void Label::setTextColor(const graphics::Color& c) {
    textColor_ = c;
    setNeedsDisplay();
}

void Label::setTextAlignment(TextAlignment a) {
    alignment_ = a;
    setNeedsDisplay();
}

void Label::setShadowColor(const graphics::Color& c) {
    shadowColor_ = c;
    setNeedsDisplay();
}

void Label::setShadowOffset(graphics::Size s) {
    shadowOffset_ = s;
    setNeedsDisplay();
}

void Label::setNumberOfLines(int n) {
    // Negative line counts are stored as zero.
    numberOfLines_ = std::max(0, n);
    setNeedsDisplay();
}

void Label::setAdjustsFontSizeToFitWidth(bool a) {
    adjustsFontSize_ = a;
    setNeedsDisplay();
}

void Label::setMinimumFontSize(float s) {
    // A negative minimum is stored as zero.
    minimumFontSize_ = std::max(0.0f, s);
    setNeedsDisplay();
}

void Label::setEnabled(bool e) {
    enabled_ = e;
    setNeedsDisplay();
}

void Label::setHighlighted(bool h) {
    if (h == highlighted_) return;
    highlighted_ = h;
    setNeedsDisplay();
}

void Label::setHighlightedTextColor(const graphics::Color& c) {
    highlightedTextColor_ = c;
    setNeedsDisplay();
}

Font Label::effectiveFont() const {
    // Only a non-empty single line with adjustment on is ever shrunk.
    if (!adjustsFontSize_ || numberOfLines_ != 1 || text_.empty()) return font_;
    const float available = bounds().size.width;
    const float needed = TextMeasurer::current()->sizeOfText(text_, font_).width;
    // The needed <= 0 check also keeps the division below from dividing by zero.
    if (needed <= available || needed <= 0) return font_;
    // Widths scale nearly linearly with the point size, but hinting rounds glyph advances, so the
    // scaled size can still come out a little too wide: step down until it fits.
    const float smallest = std::min(minimumFontSize_, font_.pointSize);
    // Start from the size that scales the width exactly, floored at smallest; smallest never
    // exceeds the font's own size, so this never enlarges. Example: 17-point text needing 150
    // points in 100 gives 11.33, raised to 12 with a 12-point minimum, and the loop then does not
    // run because fitting equals smallest.
    float fitting = std::max(font_.pointSize * std::max(0.0f, available) / needed, smallest);
    // At most 8 half-point steps, so the loop takes at most 4 points off the first guess; it ends
    // early once the text fits or the smallest size is reached.
    for (int step = 0; step < 8 && fitting > smallest &&
                       TextMeasurer::current()->sizeOfText(text_, font_.withSize(fitting)).width > available;
         ++step)
        fitting = std::max(fitting - 0.5f, smallest);
    return font_.withSize(fitting);
}

graphics::Size Label::sizeThatFits(graphics::Size) const {
    // Measured in the set font, not the shrunk one, and the offered size is ignored.
    return TextMeasurer::current()->sizeOfText(text_, font_);
}

void Label::draw(graphics::DrawingContext& context) {
    if (text_.empty()) return;
    const graphics::Rect b = bounds();
    layout_.setText(text_, {effectiveFont(), b.size.width, numberOfLines_, b.size.height, alignment_});
    // Text sits centred on the label's height, as a label shows it.
    const float y = b.origin.y + (b.size.height - layout_.size().height) / 2;
    const graphics::Color shown = highlighted_ ? highlightedTextColor_ : textColor_;
    // Disabled text keeps its hue at 45% of its alpha: an alpha of 1 becomes 0.45.
    const graphics::Color color = enabled_ ? shown : shown.withAlpha(shown.alpha * 0.45f);
    context.drawText(layout_, {b.origin.x, y}, color, {shadowColor_, shadowOffset_});
}

}  // namespace ui
