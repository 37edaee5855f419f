/*
 * Makes new images by redrawing a source through a DrawingContext created at scale 1, to resize
 * it, turn it upright, or crop it in shown coordinates. cropBitmap instead shares the source
 * buffer and draws nothing. Crop rectangles are first snapped to whole pixels and clipped to the
 * image, and a crop that comes out empty returns nullptr.
 */
#include "platform/graphics/ImageScaling.h"

namespace graphics {

namespace {

Size shownPixelSize(const Image& image) {
    const float w = float(image.pixelWidth()), h = float(image.pixelHeight());
    return isSideways(image.orientation()) ? Size{h, w} : Size{w, h};
}

// Whole pixels of `rect` that lie inside (0, 0, bounds); empty when none do.
Rect wholePixelsWithin(const Rect& rect, Size bounds) {
    // standardized turns negative sizes around before snapping and clipping. For example, (-5, 2,
    // 20, 10) within 100x100 bounds keeps (0, 2, 15, 10).
    return rect.standardized().integral().intersection(Rect{{0, 0}, bounds});
}

}  // namespace

ImagePtr resizeImage(const Image& image, int pixelWidth, int pixelHeight, InterpolationQuality quality) {
    auto context = DrawingContext::createImageContext(Size{float(pixelWidth), float(pixelHeight)},
                                                      image.isOpaqueFormat(), 1);
    if (!context) return nullptr;
    context->setInterpolationQuality(quality);
    // Drawing into the whole target stretches the picture, so the result takes the requested
    // aspect ratio rather than the source's.
    context->drawImage(image, Rect::make(0, 0, float(pixelWidth), float(pixelHeight)));
    return context->makeImage();
}

ImagePtr uprightImage(const Image& image) {
    const Size shown = shownPixelSize(image);
    auto context = DrawingContext::createImageContext(shown, image.isOpaqueFormat(), 1);
    if (!context) return nullptr;
    // Whole quarter turns and mirrors move pixels without resampling.
    context->setInterpolationQuality(InterpolationQuality::None);
    context->drawImage(image, Rect{{0, 0}, shown});
    // The pixels are already turned, so the result is marked Up. It keeps the source's scale, so
    // its size in points is unchanged.
    return context->makeImage()->withScaleAndOrientation(image.scale(), ImageOrientation::Up);
}

ImagePtr cropBitmap(const ImagePtr& image, const Rect& pixelRect) {
    if (!image) return nullptr;
    const Rect r =
        wholePixelsWithin(pixelRect, Size{float(image->pixelWidth()), float(image->pixelHeight())});
    if (r.isEmpty()) return nullptr;
    // This is the byte offset of the crop's first pixel: origin (10, 5) with a 4096-byte stride
    // gives 5*4096 + 10*4 = 20520.
    const size_t offset = size_t(r.origin.y) * image->bytesPerRow() + size_t(r.origin.x) * 4;
    // Aliasing pointer: shares ownership of the whole buffer while pointing at the crop's first pixel.
    std::shared_ptr<uint8_t> start(image->sharedPixels(), image->sharedPixels().get() + offset);
    // The crop keeps the parent's stride, so each row steps over the pixels outside it. wrap's
    // stride check passes because the crop is never wider than the parent.
    return Image::wrap(int(r.size.width), int(r.size.height), image->format(), image->bytesPerRow(),
                       std::move(start));
}

ImagePtr cropUprightImage(const Image& image, const Rect& pixelRect) {
    const Size shown = shownPixelSize(image);
    const Rect r = wholePixelsWithin(pixelRect, shown);
    if (r.isEmpty()) return nullptr;
    auto context = DrawingContext::createImageContext(r.size, image.isOpaqueFormat(), 1);
    if (!context) return nullptr;
    context->setInterpolationQuality(InterpolationQuality::None);
    // Drawing the whole shown picture shifted back by the crop origin puts the wanted region at
    // the context's origin, and everything else falls outside it.
    context->drawImage(image, Rect{{-r.origin.x, -r.origin.y}, shown});
    return context->makeImage();
}

}  // namespace graphics
