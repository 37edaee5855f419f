#pragma once

#include <memory>

#include "platform/ui/controls/BarButtonItem.h"
#include "platform/ui/core/View.h"

namespace ui {

// How a bar sets its items' buttons: the size of their titles and the room on each side of what
// they show. A bar short of room sets them tighter.
struct BarItemMetrics {
    float fontSize = 12;
    float padding = 10;
};

// The view a bar shows for an item: the item's custom view, or a button that shows the item's
// title or image, follows its enabled state (dimmed while disabled) and runs its action when
// touched. Spaces get none.
std::shared_ptr<View> makeBarItemView(const std::shared_ptr<BarButtonItem>& item);
// The width the item takes in a bar (for a flexible space: 0).
float barItemWidth(const BarButtonItem& item, const BarItemMetrics& metrics = {});
// Sets the title of an item's button in the metrics' size; custom views stay as they are.
void applyBarItemMetrics(View& itemView, const BarButtonItem& item, const BarItemMetrics& metrics);

}  // namespace ui
