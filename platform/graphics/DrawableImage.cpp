#include "platform/graphics/DrawableImage.h"

#include <algorithm>

#include "platform/graphics/DrawingContext.h"
#include "platform/graphics/ImageFile.h"
#include "platform/graphics/ImageScaling.h"

namespace graphics {

namespace {

// The smallest power of two that brings a side within what can be drawn.
int shrinkFactorFor(int longSide) {
    int factor = 1;
    while ((longSide + factor - 1) / factor > kMaximumDrawableSide) factor *= 2;
    return factor;
}

// Drawn in tiles of this side, each a view into the picture's own pixels that Cairo can take; a power of
// two, so that each tile lands on whole pixels of the copy.
constexpr int kTileSide = kMaximumDrawableSide;

}  // namespace

ImagePtr shrinkToDrawable(const ImagePtr& image) {
    if (!image) return nullptr;
    const int width = image->pixelWidth(), height = image->pixelHeight();
    const int factor = shrinkFactorFor(std::max(width, height));
    if (factor == 1) return image;
    const int copyWidth = (width + factor - 1) / factor, copyHeight = (height + factor - 1) / factor;
    auto context = DrawingContext::createBitmapContext(copyWidth, copyHeight, image->isOpaqueFormat());
    if (!context) return nullptr;
    const float shrink = 1.0f / float(factor);
    for (int y = 0; y < height; y += kTileSide) {
        for (int x = 0; x < width; x += kTileSide) {
            const int tileWidth = std::min(kTileSide, width - x),
                      tileHeight = std::min(kTileSide, height - y);
            const auto tile =
                cropBitmap(image, Rect::make(float(x), float(y), float(tileWidth), float(tileHeight)));
            if (!tile) return nullptr;
            // The bitmap convention counts rows from the bottom.
            context->drawBitmap(
                *tile, Rect::make(float(x) * shrink, float(copyHeight) - float(y + tileHeight) * shrink,
                                  float(tileWidth) * shrink, float(tileHeight) * shrink));
        }
    }
    const auto copy = context->makeImage();
    return copy ? copy->withScaleAndOrientation(image->scale(), image->orientation()) : nullptr;
}

ImagePtr readDrawableImage(const std::string& path, foundation::ErrorPtr* error) {
    const auto optionsFor = [](const ImageInfo& info) {
        DecodeOptions options;
        const int longSide = std::max(info.pixelWidth, info.pixelHeight);
        const int factor = shrinkFactorFor(longSide);
        // The decoder shrinks by the largest factor whose long side still reaches this: the one asked.
        if (factor > 1) options.minimumLongSide = (longSide + factor - 1) / factor;
        return options;
    };
    const auto image = ImageFile::readWithOptionsFor(path, optionsFor, error);
    if (!image) return nullptr;
    // A picture the decoder cannot shrink far enough (a JPEG beyond 1/8) leaves the rest to the copy.
    auto drawable = shrinkToDrawable(image);
    if (!drawable)
        setError(error, makeImageError(ImageErrorCode::TooLarge,
                                       "There is not enough memory to show this picture."));
    return drawable;
}

}  // namespace graphics
