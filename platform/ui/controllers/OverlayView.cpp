/*
 * Covering sizes the overlay to the view's bounds, adds it above its subviews, and places the
 * content at once.
 */
#include "platform/ui/controllers/OverlayView.h"

namespace ui {

OverlayView::OverlayView(const graphics::Rect& frame) : View(frame) {
    setAutoresizingMask(FlexibleWidth | FlexibleHeight);
}

void OverlayView::cover(const std::shared_ptr<View>& view) {
    setFrame(view->bounds());
    view->addSubview(std::static_pointer_cast<View>(shared_from_this()));
    layoutIfNeeded();
}

}  // namespace ui
