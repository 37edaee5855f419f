#pragma once

#include "platform/ui/core/View.h"

namespace ui {

// A layer over whatever something is presented over (the window, for dialogs, popovers and sheets; a
// screen, for a progress overlay). It follows that view's size, and each time its own size changes it
// lays out what it presents again, exactly as presenting it at the new size would: a dialog drawn for a
// large window and left where it was would lie outside a smaller one, with the dimmed screen taking
// every touch. Subclasses place their content in placeContent, never in layoutSubviews. Main thread
// only.
class OverlayView : public View {
    TN_OBJECT(OverlayView, View);

public:
    // Covers `view` from now on, added over its subviews, and lays out what it presents at once.
    void cover(const std::shared_ptr<View>& view);
    void layoutSubviews() final { placeContent(bounds()); }

protected:
    explicit OverlayView(const graphics::Rect& frame);
    // Places what the overlay presents for the overlay's bounds now.
    virtual void placeContent(const graphics::Rect& bounds) = 0;
};

}  // namespace ui
