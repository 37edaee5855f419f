#pragma once

#include <functional>

#include "platform/graphics/DrawingContext.h"
#include "platform/graphics/Image.h"

namespace ui {

class View;
class Button;

// The look of the toolkit's small controls and bars where the application gives no images of
// its own: one flat, quiet style. The renderer calls it with the context in the view's bounds space.
class ControlPainter {
public:
    // Turns an image into one the context draws without converting it on every frame.
    using Prepare = std::function<const graphics::Image*(const graphics::ImagePtr&)>;

    // False when the view is none of the controls painted here.
    static bool paint(const View& view, graphics::DrawingContext& context, const Prepare& prepare);
    // A button without a background image: the rounded-rect type gets its plate, others nothing.
    static void paintButton(const Button& button, graphics::DrawingContext& context);
};

}  // namespace ui
