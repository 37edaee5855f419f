#pragma once

#include <string_view>

#include "platform/ui/core/Font.h"
#include "platform/ui/core/TextMeasurer.h"

namespace ui {

// Measures text with the same Pango layout that draws it (graphics::TextLayout), so that layout and
// what lands on screen agree. Sizes are in points and do not depend on the screen scale (hinting of
// metrics is off).
class PangoTextMeasurer final : public TextMeasurer {
public:
    graphics::Size sizeOfText(std::string_view text, const Font& font) const override;

    // Installs a Pango measurer as the current one.
    static void install();
};

}  // namespace ui
