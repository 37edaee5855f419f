#pragma once

#include <string>

#include "platform/graphics/TextLayout.h"
#include "platform/ui/core/Font.h"
#include "platform/ui/core/View.h"

namespace ui {

// Raw values as the platform's.
using TextAlignment = graphics::TextAlignment;

// One or more lines of text. Takes no touches by default. With adjustsFontSizeToFitWidth a
// single line that is too wide is set in a smaller font, down to minimumFontSize.
class Label : public View {
    TN_OBJECT(Label, View);

public:
    static std::shared_ptr<Label> create(const graphics::Rect& frame = {});

    const std::string& text() const { return text_; }
    void setText(std::string text);
    const Font& font() const { return font_; }
    void setFont(const Font& font);
    const graphics::Color& textColor() const { return textColor_; }
    void setTextColor(const graphics::Color& c);
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment a);
    // A text shadow drawn under the glyphs; no shadow while the colour is fully transparent.
    const graphics::Color& shadowColor() const { return shadowColor_; }
    void setShadowColor(const graphics::Color& c);
    graphics::Size shadowOffset() const { return shadowOffset_; }
    void setShadowOffset(graphics::Size s);
    int numberOfLines() const { return numberOfLines_; }
    void setNumberOfLines(int n);
    bool adjustsFontSizeToFitWidth() const { return adjustsFontSize_; }
    void setAdjustsFontSizeToFitWidth(bool a);
    float minimumFontSize() const { return minimumFontSize_; }
    void setMinimumFontSize(float s);
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool e);
    // Highlighted (in a selected table row), the text shows in the highlighted colour.
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool h);
    const graphics::Color& highlightedTextColor() const { return highlightedTextColor_; }
    void setHighlightedTextColor(const graphics::Color& c);

    // The font the text is set in now: the font, shrunk when it must and may fit the width.
    Font effectiveFont() const;
    graphics::Size sizeThatFits(graphics::Size size) const override;

    std::string visibleText() const override { return text_; }
    void draw(graphics::DrawingContext& context) override;

protected:
    explicit Label(const graphics::Rect& frame);

private:
    std::string text_;
    Font font_ = Font::systemFont(17);
    graphics::Color textColor_ = graphics::Color::gray(0);
    TextAlignment alignment_ = TextAlignment::Left;
    graphics::Color shadowColor_ = graphics::Color::rgba(0, 0, 0, 0);
    graphics::Size shadowOffset_{0, -1};
    int numberOfLines_ = 1;
    bool adjustsFontSize_ = false;
    float minimumFontSize_ = 0;
    bool enabled_ = true;
    bool highlighted_ = false;
    graphics::Color highlightedTextColor_ = graphics::Color::gray(1);
    // Laid out again only when the text, the font, the size or the lines change.
    graphics::TextLayout layout_;
};

using LabelPtr = std::shared_ptr<Label>;

}  // namespace ui
