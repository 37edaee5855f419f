#pragma once

#include <memory>
#include <vector>

#include "platform/graphics/Image.h"

namespace ui {
class View;
class ViewController;
}  // namespace ui

// Shared screen pieces: the system share sheet and the shadow strip under a navigation bar.
class CommonUI {
public:
    // Presents the system share sheet with the items on the controller and answers true, or
    // answers false (presenting nothing) where the system has no share sheet, so that the caller
    // falls back to the sharing kit. This platform has none.
    static bool showActivityViewControllerWithItems(const std::vector<graphics::ImagePtr>& items,
                                                    const std::shared_ptr<ui::ViewController>& presentOn);

    // A strip 8 points high at (0, top), as wide as the view, patterned with "nav_shadow.png",
    // growing with the view's width.
    static void addNavigationShadowViewTo(const std::shared_ptr<ui::View>& view, float top = 0);
    static constexpr float kNavigationShadowHeight = 8;
};
