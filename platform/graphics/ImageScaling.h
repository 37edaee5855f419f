#pragma once

#include "platform/graphics/DrawingContext.h"
#include "platform/graphics/Image.h"

namespace graphics {

// Pixel-level resizing and cropping. Results are new BGRAPremultiplied images (BGRX when the source is
// opaque) at scale 1 with orientation up, unless a function says otherwise; nullptr for an empty result.

// The picture as it shows, redrawn upright at pixelWidth x pixelHeight (aspect ratio not kept).
ImagePtr resizeImage(const Image& image, int pixelWidth, int pixelHeight,
                     InterpolationQuality quality = InterpolationQuality::Default);

// The picture turned so that its stored pixels are upright (orientation up), at its own scale.
ImagePtr uprightImage(const Image& image);

// Part of the stored bitmap, in its pixels, ignoring the orientation. The rectangle is widened to whole
// pixels and cut to the bitmap; nullptr when nothing is left. Shares the source's pixels and layout (no
// copy).
ImagePtr cropBitmap(const ImagePtr& image, const Rect& pixelRect);

// Part of the picture as it shows, in shown pixels (top left origin); an upright copy.
ImagePtr cropUprightImage(const Image& image, const Rect& pixelRect);

}  // namespace graphics
