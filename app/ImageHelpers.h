#pragma once

#include "platform/graphics/DrawingContext.h"
#include "platform/graphics/Geometry.h"
#include "platform/graphics/Image.h"
#include "platform/ui/core/View.h"

// Resizing, cropping, mirroring and redrawing of pictures with their orientation undone. Two
// drawing conventions meet here: the "resize" family draws the stored bitmap through an
// orientation transform into a bitmap context (origin bottom left, pixels); the "scaling"
// family draws the picture as it shows into an image context (origin top left, points).
// Everything runs on the calling thread; results are new pictures at scale 1, orientation up,
// unless said otherwise, and nullptr when a context cannot be made or a crop misses the bitmap.
// Content modes other than aspect fit and aspect fill throw std::invalid_argument with
// "Unsupported content mode: <mode>".

// The part of the stored bitmap in `pixelRect`, scale 1, orientation up.
graphics::ImagePtr croppedImage(const graphics::ImagePtr& image, const graphics::Rect& pixelRect);

// Fitted into (aspect fit) or covering (aspect fill) `bounds` (points), drawn upright.
graphics::ImagePtr resizedImageWithContentMode(const graphics::ImagePtr& image, ui::ContentMode contentMode,
                                               graphics::Size bounds, graphics::InterpolationQuality quality,
                                               float scale = 1);
// Redrawn upright at `newSize` pixels.
graphics::ImagePtr resizedImage(const graphics::ImagePtr& image, graphics::Size newSize,
                                graphics::InterpolationQuality quality, float scale = 1);
// The drawing step: the stored bitmap through `transform` into a bitmap context of the
// integral `newSize`, into the transposed rectangle when `drawTransposed`.
graphics::ImagePtr resizedImage(const graphics::ImagePtr& image, graphics::Size newSize,
                                const graphics::AffineTransform& transform, bool drawTransposed,
                                graphics::InterpolationQuality quality, float scale);
// The transform that draws the stored bitmap upright at `newSize`.
graphics::AffineTransform transformForOrientation(const graphics::Image& image, graphics::Size newSize);

// Scaled to cover `size` points at the main screen's scale and cropped to it in the centre; on a
// screen of scale 2 the answer has scale 2 (612×612 points give 1224×1224 pixels).
graphics::ImagePtr resizeAndCropImageFillSize(
    const graphics::ImagePtr& image, graphics::Size size,
    graphics::InterpolationQuality quality = graphics::InterpolationQuality::Default);

// The picture as it shows, drawn to fill (0, 0, width, height) of a new image context at scale 1.
graphics::ImagePtr scaledImageWithWidth(const graphics::ImagePtr& image, float width, float height);
// Fitted into (aspect fit) or covering (any other mode) `size`, aspect ratio kept, redrawn at
// scale 1; the quality is not used.
graphics::ImagePtr scaledImageWithoutScaleWithContentMode(const graphics::ImagePtr& image,
                                                          ui::ContentMode contentMode, graphics::Size size,
                                                          graphics::InterpolationQuality quality);
// The same at the main screen's scale (the answer carries that scale); sizes are not rounded.
graphics::ImagePtr scaledImageWithContentMode(const graphics::ImagePtr& image, ui::ContentMode contentMode,
                                              graphics::Size size, graphics::InterpolationQuality quality);
graphics::ImagePtr scaledImageWithSize(const graphics::ImagePtr& image, graphics::Size size,
                                       graphics::InterpolationQuality quality);

// Mirrored left to right, or top to bottom, at the picture's size and scale 1.
graphics::ImagePtr flipedImageHorizontally(const graphics::ImagePtr& image);
graphics::ImagePtr flipedImageVertically(const graphics::ImagePtr& image);
