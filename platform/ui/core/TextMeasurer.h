#pragma once

#include <memory>
#include <string_view>

#include "platform/graphics/Geometry.h"
#include "platform/ui/core/Font.h"

namespace ui {

// Measures text for layout (shrink to fit, size to fit). The renderer installs one that uses its
// real fonts; the built-in one estimates from character counts so that layout works without a
// renderer (tests, headless runs).
class TextMeasurer {
public:
    virtual ~TextMeasurer() = default;
    // Size of the text set on one line.
    virtual graphics::Size sizeOfText(std::string_view text, const Font& font) const = 0;

    // Shared so that a measurer swapped on another thread stays alive while it is in use.
    static std::shared_ptr<const TextMeasurer> current();
    // nullptr puts the built-in estimate back.
    static void setCurrent(std::shared_ptr<const TextMeasurer> measurer);
};

// The built-in estimate: each character (UTF-8 code point) 0.5 em wide (0.55 em bold), a line
// 1.2 em high.
class EstimatingTextMeasurer final : public TextMeasurer {
public:
    graphics::Size sizeOfText(std::string_view text, const Font& font) const override;
};

}  // namespace ui
