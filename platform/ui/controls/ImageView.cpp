/*
 * A non-interactive view that draws one of two shared images into its bounds. The image shown is
 * the highlighted one while highlighted and one is set, and the plain image otherwise.
 * imageRectFor places that image by content mode, draw paints it at imageRect, and sizeThatFits
 * reports its own size whatever size is offered. Each setter asks for a redraw.
 */
#include "platform/ui/controls/ImageView.h"

#include <algorithm>

#include "platform/graphics/DrawingContext.h"

namespace ui {

using graphics::Rect;
using graphics::Size;

std::shared_ptr<ImageView> ImageView::create(const Rect& frame) {
    return std::shared_ptr<ImageView>(new ImageView(frame));
}

// A null image gives a zero-sized view at the origin; the frame is sized from the image before the
// image is set.
std::shared_ptr<ImageView> ImageView::createWithImage(graphics::ImagePtr image) {
    const Size s = image ? image->size() : Size{};
    auto v = create(Rect{{0, 0}, s});
    v->setImage(std::move(image));
    return v;
}

ImageView::ImageView(const Rect& frame) : View(frame) {
    setUserInteractionEnabled(false);
    setOpaque(false);
}

void ImageView::setImage(graphics::ImagePtr image) {
    // Setting the same pointer again asks for no redraw.
    if (image == image_) return;
    image_ = std::move(image);
    setNeedsDisplay();
}

void ImageView::setHighlightedImage(graphics::ImagePtr image) {
    highlightedImage_ = std::move(image);
    setNeedsDisplay();
}

void ImageView::setHighlighted(bool h) {
    if (h == highlighted_) return;
    highlighted_ = h;
    setNeedsDisplay();
}

graphics::ImagePtr ImageView::displayedImage() const {
    // Without a highlighted image, highlighting leaves the plain image showing.
    return highlighted_ && highlightedImage_ ? highlightedImage_ : image_;
}

Rect ImageView::imageRect() const {
    const auto img = displayedImage();
    // With no image to show, the rect is empty.
    return img ? imageRectFor(img->size(), bounds(), contentMode()) : Rect{};
}

Rect ImageView::imageRectFor(Size s, const Rect& b, ContentMode mode) {
    const float bw = b.size.width, bh = b.size.height;
    const float x0 = b.origin.x, y0 = b.origin.y;
    switch (mode) {
        case ContentMode::ScaleToFill:
        case ContentMode::Redraw:
            return b;
        case ContentMode::ScaleAspectFit:
        case ContentMode::ScaleAspectFill: {
            // A zero or negative side would divide by zero below, so the image collapses to an
            // empty rect at the bounds' origin.
            if (s.width <= 0 || s.height <= 0) return Rect{{x0, y0}, {}};
            const float sx = bw / s.width, sy = bh / s.height;
            // Fit takes the smaller scale so both sides fit, fill the larger so both sides cover,
            // and either way the result is centred. Example: a 100x50 image in 200x200 bounds at
            // the origin gives sx 2 and sy 4; fit uses 2 and lands at (0, 50, 200, 100), while
            // fill uses 4 and lands at (-100, 0, 400, 200), spilling past the bounds.
            const float k = mode == ContentMode::ScaleAspectFit ? std::min(sx, sy) : std::max(sx, sy);
            const float w = s.width * k, h = s.height * k;
            return Rect::make(x0 + (bw - w) / 2, y0 + (bh - h) / 2, w, h);
        }
        default:
            break;
    }
    // The rest keep the natural size and only place the image.
    float x = x0 + (bw - s.width) / 2, y = y0 + (bh - s.height) / 2;
    // Start centred; each edge mode then overrides one or both axes. Example: 100x50 in 200x200
    // bounds with BottomRight gives (100, 150).
    switch (mode) {
        case ContentMode::Top:
            y = y0;
            break;
        case ContentMode::Bottom:
            y = y0 + bh - s.height;
            break;
        case ContentMode::Left:
            x = x0;
            break;
        case ContentMode::Right:
            x = x0 + bw - s.width;
            break;
        case ContentMode::TopLeft:
            x = x0, y = y0;
            break;
        case ContentMode::TopRight:
            x = x0 + bw - s.width, y = y0;
            break;
        case ContentMode::BottomLeft:
            x = x0, y = y0 + bh - s.height;
            break;
        case ContentMode::BottomRight:
            x = x0 + bw - s.width, y = y0 + bh - s.height;
            break;
        default:
            break;
    }
    return Rect::make(x, y, s.width, s.height);
}

Size ImageView::sizeThatFits(Size) const {
    const auto img = displayedImage();
    return img ? img->size() : Size{};
}

void ImageView::draw(graphics::DrawingContext& context) {
    // A null result from drawableImage means nothing is drawn.
    if (const auto* image = graphics::drawableImage(displayedImage())) context.drawImage(*image, imageRect());
}

}  // namespace ui
