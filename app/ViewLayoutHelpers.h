#pragma once

#include "platform/graphics/Geometry.h"

namespace ui {
class View;
class ImageView;
}  // namespace ui

// Sets a view's frame inside its superview; nothing happens without a superview or with an
// empty size to keep the aspect ratio of. Rounding is to the nearest point, halves away from zero.

// Fits the view's own aspect ratio into the superview's frame less the insets, centred. The
// fitted extent is the area's extent less the area's own origin in that direction.
void layoutToFitToSuperViewWithMargin(ui::View& view, const graphics::EdgeInsets& insets);
// Turns off autoresizing of the view's subviews, then fits the view's aspect ratio into the
// superview's frame size, centred (the superview's origin is not added).
void layoutToFitToSuperView(ui::View& view);
// As the fit, but covering the superview, the overflow shared equally on both sides.
void layoutToFillToSuperView(ui::View& view);
// The superview's bounds, with the subviews' autoresizing off while the frame changes.
void layoutToAutoresizingToSuperView(ui::View& view);

// Image views: the same layouts with the image's size as the aspect source.
// Nothing without an image; small images are enlarged.
void layoutImageSizeToFitToSuperView(ui::ImageView& imageView);
void layoutToFitToSuperViewWithResize(ui::ImageView& imageView);
// Fit and fill with the image view's own frame aspect ratio; subviews' autoresizing untouched.
void layoutToFitToSuperView(ui::ImageView& imageView);
void layoutToFillToSuperView(ui::ImageView& imageView);
// Fits the image into the rectangle's size without growing past the image's own size; the
// rectangle's origin is not used.
void layoutToFitToSuperViewWithResizeWithoutOutboundToRect(ui::ImageView& imageView,
                                                           const graphics::Rect& rect);
void layoutToFitToSuperViewWithResizeWithoutOutbound(ui::ImageView& imageView);
// The margin fit with the image's aspect ratio and extents no larger than the image's.
void layoutToFitToSuperViewWithMargin(ui::ImageView& imageView, const graphics::EdgeInsets& insets);
