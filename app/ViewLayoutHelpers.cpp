/*
 * Positions views inside their superviews while keeping an aspect ratio. The public functions
 * differ only in the aspect source they pass, the view's own frame size or its image's size, and
 * in whether they fit or cover. `fitted` computes a centred rectangle, `fitInSuper` applies it to
 * the superview's frame size, and `marginFit` first subtracts insets. Each path returns early and
 * leaves the frame unchanged for a missing superview or a non-positive size, so no ratio divides
 * by zero.
 */
#include "app/ViewLayoutHelpers.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/controls/ImageView.h"
#include "platform/ui/core/View.h"

namespace {

bool usable(graphics::Size s) {
    return s.width > 0 && s.height > 0;
}

// Fit (or cover) `source`'s aspect ratio into `area`, centred, origin not added.
graphics::Rect fitted(graphics::Size area, graphics::Size source, bool cover) {
    // True when the source is proportionally wider than the area. Example: area 300×400 with a 4:3
    // source. The fit gives w 300, h round(225) = 225, y round(87.5) = 88. The cover gives h 400,
    // w round(533.3) = 533, x round(−116.5) = −117.
    const bool wider = area.width / area.height < source.width / source.height;
    float w, h;
    if (wider != cover) {
        w = area.width;
        h = std::round(area.width * source.height / source.width);
    } else {
        h = area.height;
        w = std::round(area.height * source.width / source.height);
    }
    return graphics::Rect::make(std::round((area.width - w) / 2), std::round((area.height - h) / 2), w, h);
}

// The margin fit; `limit` caps the extents at the image's (views pass none).
void marginFit(ui::View& view, const graphics::EdgeInsets& in, graphics::Size source, bool limit) {
    auto super = view.superview();
    // The source size must be positive on both axes, because both ratios divide by it.
    if (!super || !usable(source)) return;
    const graphics::Rect f = super->frame();
    const float ax = f.origin.x + in.left, ay = f.origin.y + in.top;
    const float aw = f.size.width - in.left - in.right, ah = f.size.height - in.top - in.bottom;
    // Insets that consume the whole area leave the frame unchanged.
    if (aw <= 0 || ah <= 0) return;
    float w, h;
    if (aw / ah < source.width / source.height) {
        // With `limit`, the width cannot exceed the image's own width, so small images are not
        // enlarged.
        w = (limit ? std::min(aw, source.width) : aw) - ax;
        h = std::round(w * source.height / source.width);
    } else {
        h = (limit ? std::min(ah, source.height) : ah) - ay;
        w = std::round(h * source.width / source.height);
    }
    view.setFrame(graphics::Rect::make(std::round(ax + (aw - w) / 2), std::round(ay + (ah - h) / 2), w, h));
}

void fitInSuper(ui::View& view, graphics::Size source, bool cover) {
    auto super = view.superview();
    // The area must be positive too, because `fitted` divides by its height.
    if (!super || !usable(source) || !usable(super->frame().size)) return;
    view.setFrame(fitted(super->frame().size, source, cover));
}

graphics::Size imageSize(const ui::ImageView& v) {
    return v.image() ? v.image()->size() : graphics::Size{};
}

}  // namespace

void layoutToFitToSuperViewWithMargin(ui::View& view, const graphics::EdgeInsets& insets) {
    marginFit(view, insets, view.frame().size, false);
}

void layoutToFitToSuperView(ui::View& view) {
    // Autoresizing is turned off before the frame changes, so the subviews are not stretched, and
    // it stays off afterwards.
    view.setAutoresizesSubviews(false);
    fitInSuper(view, view.frame().size, false);
}

void layoutToFillToSuperView(ui::View& view) {
    view.setAutoresizesSubviews(false);
    fitInSuper(view, view.frame().size, true);
}

void layoutToAutoresizingToSuperView(ui::View& view) {
    auto super = view.superview();
    if (!super) return;
    view.setAutoresizesSubviews(false);
    // The subviews keep their frames during this change; turning autoresizing back on afterwards
    // lets them follow later changes.
    view.setFrame(super->bounds());
    view.setAutoresizesSubviews(true);
}

void layoutImageSizeToFitToSuperView(ui::ImageView& imageView) {
    if (!imageView.image()) return;
    fitInSuper(imageView, imageSize(imageView), false);
}

void layoutToFitToSuperViewWithResize(ui::ImageView& imageView) {
    fitInSuper(imageView, imageSize(imageView), false);
}

void layoutToFitToSuperView(ui::ImageView& imageView) {
    fitInSuper(imageView, imageView.frame().size, false);
}

void layoutToFillToSuperView(ui::ImageView& imageView) {
    fitInSuper(imageView, imageView.frame().size, true);
}

void layoutToFitToSuperViewWithResizeWithoutOutboundToRect(ui::ImageView& imageView,
                                                           const graphics::Rect& rect) {
    const graphics::Size i = imageSize(imageView);
    const float rw = rect.size.width, rh = rect.size.height;
    if (!usable(i) || rw <= 0 || rh <= 0) return;
    float w, h;
    // Example: rect 300×400 with a 1000×500 image gives w 300, h 150, y 125. A 100×50 image stays
    // 100×50, at (100, 175).
    if (rw / rh < i.width / i.height) {
        w = std::min(rw, i.width);
        h = std::round(i.height * w / i.width);
    } else {
        h = std::min(rh, i.height);
        w = std::round(i.width * h / i.height);
    }
    imageView.setFrame(graphics::Rect::make(std::round((rw - w) / 2), std::round((rh - h) / 2), w, h));
}

void layoutToFitToSuperViewWithResizeWithoutOutbound(ui::ImageView& imageView) {
    if (auto super = imageView.superview())
        layoutToFitToSuperViewWithResizeWithoutOutboundToRect(imageView, super->frame());
}

void layoutToFitToSuperViewWithMargin(ui::ImageView& imageView, const graphics::EdgeInsets& insets) {
    marginFit(imageView, insets, imageSize(imageView), true);
}
