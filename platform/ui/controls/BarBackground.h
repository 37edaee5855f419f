#pragma once

#include "platform/graphics/Image.h"
#include "platform/ui/controls/Toolbar.h"

namespace graphics {
class DrawingContext;
}

namespace ui {

// The look the toolbar and the navigation bar share, in `bar`'s bounds: its background image when it
// has one, else a gradient in its style and tint, unless a pattern set as the bar's background stands
// for the bar's own look.
void drawBarBackground(graphics::DrawingContext& context, const View& bar, const graphics::ImagePtr& image,
                       BarStyle style, const graphics::Color& tint);

}  // namespace ui
