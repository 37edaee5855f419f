#pragma once

#include <memory>

#include "platform/ui/controls/BarButtonItem.h"
#include "platform/ui/core/View.h"

namespace ui {

// The view a bar shows for an item: the item's custom view, or a button that shows the item's
// title or image, follows its enabled state and runs its action when touched. Spaces get none.
std::shared_ptr<View> makeBarItemView(const std::shared_ptr<BarButtonItem>& item);
// The width the item takes in a bar (for a flexible space: 0).
float barItemWidth(const BarButtonItem& item);

}  // namespace ui
