#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/graphics/Font.h"
#include "platform/graphics/Geometry.h"

typedef struct _PangoLayout PangoLayout;

namespace graphics {

// Type larger than any screen is no longer text, and Pango keeps sizes as ints of 1/1024 points: a
// layout sets a larger font at this size.
inline constexpr float kLargestFontSize = 1'000;

// Raw values as the platform's.
enum class TextAlignment { Left = 0, Center = 1, Right = 2 };

// Everything besides the text that decides where its glyphs go.
struct TextFrame {
    Font font;
    // Lines are set in this width (points): longer text wraps or ends in an ellipsis. Negative: no
    // limit, each line as long as its text.
    float width = -1;
    // 1: one line, cut with an ellipsis when too long. More: wrapped at word boundaries (inside a
    // word that is too long by itself) to at most that many lines, the last one cut with an
    // ellipsis. 0: as many lines as `height` holds.
    int lines = 1;
    float height = 0;  // points; read when `lines` is 0
    TextAlignment alignment = TextAlignment::Left;

    bool operator==(const TextFrame&) const = default;
};

// Text set in lines, kept until the text or its frame change: laying text out is the dear part of
// drawing it, so whoever draws the same text every frame keeps one and hands it to
// DrawingContext::drawText. Metrics are not hinted, so sizes in points do not depend on the scale
// the text is drawn at, and what is measured is what lands in pixels. One thread at a time.
class TextLayout {
public:
    TextLayout();
    ~TextLayout();
    TextLayout(const TextLayout&) = delete;
    TextLayout& operator=(const TextLayout&) = delete;

    // Lays the text out in the frame. False, and nothing done, when both are what is laid out now.
    bool setText(std::string_view text, const TextFrame& frame);
    const std::string& text() const { return text_; }
    const TextFrame& frame() const { return frame_; }
    // The extent of the laid-out lines (their logical boxes) in points; zero before any text.
    Size size() const;

private:
    friend class DrawingContext;
    struct Release {
        void operator()(PangoLayout* layout) const;
    };

    std::unique_ptr<PangoLayout, Release> layout_;
    std::string text_;
    TextFrame frame_;
};

}  // namespace graphics
