#pragma once

#include <string_view>

#include "platform/ui/core/Font.h"
#include "platform/ui/core/TextMeasurer.h"

typedef struct _cairo cairo_t;
typedef struct _PangoLayout PangoLayout;

namespace ui {

// Measures and lays out text with Pango, so that layout and what the renderer draws agree. Sizes
// are in points and do not depend on the screen scale (hinting of metrics is off).
class PangoTextMeasurer final : public TextMeasurer {
public:
    graphics::Size sizeOfText(std::string_view text, const Font& font) const override;

    // A layout of `text` in `font` on `cr` (units: the context's user space, taken as points).
    // The caller releases it with g_object_unref.
    static PangoLayout* createLayout(cairo_t* cr, std::string_view text, const Font& font);
    // Installs a Pango measurer as the current one.
    static void install();
};

}  // namespace ui
