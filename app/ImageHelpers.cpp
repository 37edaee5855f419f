/*
 * Resizes, crops, scales and mirrors images by drawing them into new bitmap or image contexts. The
 * content-mode helpers get a ratio from the image size and the bounds, then redraw at the scaled
 * size. The resize path first turns the image upright with transformForOrientation. Screen-scale
 * variants draw at scale times the pixels, then mark the result with that scale.
 */
#include "app/ImageHelpers.h"

#include <cmath>
#include <numbers>
#include <stdexcept>

#include "platform/graphics/ImageScaling.h"
#include "platform/ui/core/DeviceProfile.h"

namespace {

using graphics::ImageOrientation;

float screenScale() {
    const float s = ui::DeviceProfile::current().scale;
    // A zero or negative scale from the profile counts as 1.
    return s > 0 ? s : 1;
}

// For a 400×200 image in 100×100 bounds, the ratios are 0.25 and 0.5: fit takes 0.25 (100×50),
// fill takes 0.5 (200×100).
float ratioFor(const graphics::Image& image, ui::ContentMode mode, graphics::Size bounds) {
    const auto size = image.size();
    const float horizontal = bounds.width / size.width;
    const float vertical = bounds.height / size.height;
    switch (mode) {
        case ui::ContentMode::ScaleAspectFit:
            return std::min(horizontal, vertical);
        case ui::ContentMode::ScaleAspectFill:
            return std::max(horizontal, vertical);
        default:
            // Any mode other than fit or fill throws, and the exception reaches the caller.
            throw std::invalid_argument("Unsupported content mode: " +
                                        std::to_string(static_cast<int>(mode)));
    }
}

}  // namespace

graphics::ImagePtr croppedImage(const graphics::ImagePtr& image, const graphics::Rect& pixelRect) {
    auto part = graphics::cropBitmap(image, pixelRect);
    // The piece is marked scale 1 and Up, so a later use does not turn it again; a failed crop
    // gives null.
    return part ? part->withScaleAndOrientation(1, ImageOrientation::Up) : nullptr;
}

graphics::ImagePtr resizedImageWithContentMode(const graphics::ImagePtr& image, ui::ContentMode contentMode,
                                               graphics::Size bounds, graphics::InterpolationQuality quality,
                                               float scale) {
    if (!image) return nullptr;
    const float ratio = ratioFor(*image, contentMode, bounds);
    const auto size = image->size();
    return resizedImage(image, {size.width * ratio, size.height * ratio}, quality, scale);
}

graphics::ImagePtr resizedImage(const graphics::ImagePtr& image, graphics::Size newSize,
                                graphics::InterpolationQuality quality, float scale) {
    if (!image) return nullptr;
    const bool transposed = graphics::isSideways(image->orientation());
    return resizedImage(image, newSize, transformForOrientation(*image, newSize), transposed, quality, scale);
}

graphics::AffineTransform transformForOrientation(const graphics::Image& image, graphics::Size newSize) {
    const float w = newSize.width, h = newSize.height;
    constexpr float pi = std::numbers::pi_v<float>;
    graphics::AffineTransform t;
    switch (image.orientation()) {
        case ImageOrientation::Down:
        case ImageOrientation::DownMirrored:
            // Down rotates half a turn about the far corner; Left and Right rotate a quarter turn
            // after moving the origin, so the picture lands inside the new size.
            t = t.translated(w, h).rotated(pi);
            break;
        case ImageOrientation::Left:
        case ImageOrientation::LeftMirrored:
            t = t.translated(w, 0).rotated(pi / 2);
            break;
        case ImageOrientation::Right:
        case ImageOrientation::RightMirrored:
            t = t.translated(0, h).rotated(-pi / 2);
            break;
        default:
            break;
    }
    switch (image.orientation()) {
        case ImageOrientation::UpMirrored:
        case ImageOrientation::DownMirrored:
            // Mirrored orientations then flip x. The sideways ones shift by h, because their
            // drawing happens in the transposed rectangle.
            t = t.translated(w, 0).scaled(-1, 1);
            break;
        case ImageOrientation::LeftMirrored:
        case ImageOrientation::RightMirrored:
            t = t.translated(h, 0).scaled(-1, 1);
            break;
        default:
            break;
    }
    return t;
}

graphics::ImagePtr resizedImage(const graphics::ImagePtr& image, graphics::Size newSize,
                                const graphics::AffineTransform& transform, bool drawTransposed,
                                graphics::InterpolationQuality quality, float /*scale*/) {
    if (!image) return nullptr;
    // Rounded to whole pixels; the transposed rectangle swaps width and height, because a
    // quarter-turned drawing fills the frame sideways.
    const graphics::Rect newRect = graphics::Rect{{0, 0}, newSize}.integral();
    const graphics::Rect transposedRect = graphics::Rect::make(0, 0, newRect.size.height, newRect.size.width);
    auto context = graphics::DrawingContext::createBitmapContext(
        int(newRect.size.width), int(newRect.size.height), image->isOpaqueFormat());
    if (!context) return nullptr;
    context->concatCTM(transform);
    context->setInterpolationQuality(quality);
    context->drawBitmap(*image, drawTransposed ? transposedRect : newRect);
    return context->makeImage();
}

graphics::ImagePtr resizeAndCropImageFillSize(const graphics::ImagePtr& image, graphics::Size size,
                                              graphics::InterpolationQuality quality) {
    if (!image) return nullptr;
    const float s = screenScale();
    // For 100×50 points at scale 2, the target is 200×100. A 400×400 image filled at 0.5 becomes
    // 200×200; its width is not above 200, so the crop is (0, 50, 200, 100), centred vertically.
    const graphics::Size target{std::round(size.width * s), std::round(size.height * s)};
    auto resized = resizedImageWithContentMode(image, ui::ContentMode::ScaleAspectFill, target, quality, 1);
    if (!resized) return nullptr;
    const float rw = float(resized->pixelWidth()), rh = float(resized->pixelHeight());
    const graphics::Rect crop =
        target.width < rw
            ? graphics::Rect::make(std::round((rw - target.width) / 2), 0, target.width, target.height)
            : graphics::Rect::make(0, std::round((rh - target.height) / 2), target.width, target.height);
    auto cropped = croppedImage(resized, crop);
    // Marking scale 2 makes the 200×100 pixels measure 100×50 points.
    if (cropped && s > 1) return cropped->withScaleAndOrientation(s, cropped->orientation());
    return cropped;
}

graphics::ImagePtr scaledImageWithWidth(const graphics::ImagePtr& image, float width, float height) {
    if (!image) return nullptr;
    // A non-opaque context at scale 1, so the size given is the pixel size.
    auto context = graphics::DrawingContext::createImageContext({width, height}, false, 1);
    if (!context) return nullptr;
    context->drawImage(*image, graphics::Rect::make(0, 0, width, height));
    return context->makeImage();
}

graphics::ImagePtr scaledImageWithoutScaleWithContentMode(const graphics::ImagePtr& image,
                                                          ui::ContentMode contentMode, graphics::Size size,
                                                          graphics::InterpolationQuality) {
    if (!image) return nullptr;
    const auto own = image->size();
    const float horizontal = size.width / own.width, vertical = size.height / own.height;
    // Any mode other than fit counts as fill here, and no screen scale is applied.
    const float ratio = contentMode == ui::ContentMode::ScaleAspectFit ? std::min(horizontal, vertical)
                                                                       : std::max(horizontal, vertical);
    return scaledImageWithWidth(image, own.width * ratio, own.height * ratio);
}

graphics::ImagePtr scaledImageWithContentMode(const graphics::ImagePtr& image, ui::ContentMode contentMode,
                                              graphics::Size size, graphics::InterpolationQuality) {
    if (!image) return nullptr;
    const float ratio = ratioFor(*image, contentMode, size);
    const auto own = image->size();
    const float s = screenScale();
    // On a scale-2 screen, a 50×50 ratio size is drawn at 100×100 pixels and marked scale 2.
    if (s > 1) {
        auto redrawn = scaledImageWithWidth(image, own.width * ratio * s, own.height * ratio * s);
        return redrawn ? redrawn->withScaleAndOrientation(s, redrawn->orientation()) : nullptr;
    }
    return scaledImageWithWidth(image, own.width * ratio, own.height * ratio);
}

graphics::ImagePtr scaledImageWithSize(const graphics::ImagePtr& image, graphics::Size size,
                                       graphics::InterpolationQuality quality) {
    // Fill without a crop, so one side may exceed `size`.
    return scaledImageWithContentMode(image, ui::ContentMode::ScaleAspectFill, size, quality);
}

namespace {
graphics::ImagePtr mirrored(const graphics::ImagePtr& image, bool horizontally) {
    if (!image) return nullptr;
    const auto size = image->size();
    auto context = graphics::DrawingContext::createImageContext(size, false, 1);
    if (!context) return nullptr;
    // Horizontally the matrix maps x to width − x; otherwise it maps y to height − y, so the
    // drawing stays inside the context.
    context->concatCTM(horizontally ? graphics::AffineTransform{-1, 0, 0, 1, size.width, 0}
                                    : graphics::AffineTransform{1, 0, 0, -1, 0, size.height});
    context->drawImage(*image, graphics::Rect{{0, 0}, size});
    return context->makeImage();
}
}  // namespace

graphics::ImagePtr flipedImageHorizontally(const graphics::ImagePtr& image) {
    return mirrored(image, true);
}
graphics::ImagePtr flipedImageVertically(const graphics::ImagePtr& image) {
    return mirrored(image, false);
}
