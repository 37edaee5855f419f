/*
 * Builds and sizes the views that bars show for their items. makeBarItemView wraps an item in a
 * custom button and copies the item's content into it. It links the two: a touch runs the item's
 * action, and a change to the item refreshes the button and marks its superview for layout.
 * barItemWidth gives the width a bar lays out, and applyBarItemMetrics puts the bar's title size
 * on the button.
 */
#include "platform/ui/controls/BarItemView.h"

#include <algorithm>

#include "platform/ui/controls/Button.h"
#include "platform/ui/core/TextMeasurer.h"

namespace ui {

namespace {

constexpr float kSymbolWidth = 30;
constexpr float kItemHeight = 30;

void refresh(Button& button, const BarButtonItem& item) {
    // Symbol system items show no title, but their accessibility label still gives the system
    // item's name.
    const bool symbol = item.isSystemItem() && !BarButtonItem::systemItemShowsTitle(item.systemItem());
    button.setTitle(symbol ? std::string() : item.title(), ControlStateNormal);
    button.setImage(item.image(), ControlStateNormal);
    button.setEnabled(item.isEnabled());
    button.setTag(item.tag());
    button.setAccessibilityIdentifier(item.accessibilityIdentifier());
    button.setAccessibilityLabel(item.isSystemItem() ? BarButtonItem::nameOfSystemItem(item.systemItem())
                                                     : item.title());
    // The width here is taken with the default metrics.
    button.setFrame(graphics::Rect{button.frame().origin, {barItemWidth(item), kItemHeight}});
}

}  // namespace

float barItemWidth(const BarButtonItem& item, const BarItemMetrics& metrics) {
    if (item.customView()) return item.customView()->frame().size.width;
    if (item.isSystemItem() && item.systemItem() == BarButtonSystemItem::FlexibleSpace) return 0;
    // An explicit width wins; a fixed space with no width set is 0 wide.
    if (item.width() > 0 || item.isSpace()) return item.width();
    float content = 0;
    if (item.image()) content = item.image()->size().width;
    const bool symbol = item.isSystemItem() && !BarButtonItem::systemItemShowsTitle(item.systemItem());
    // A symbol's content is at least 30 − 2×10 = 10 wide, so with the default padding the item is
    // 30 wide.
    if (symbol)
        content = std::max(content, kSymbolWidth - 2 * BarItemMetrics{}.padding);
    else if (!item.title().empty())
        content +=
            TextMeasurer::current()->sizeOfText(item.title(), Font::boldSystemFont(metrics.fontSize)).width;
    // Example: no image and a title measuring 40, with padding 10, gives 60.
    return content + 2 * metrics.padding;
}

void applyBarItemMetrics(View& itemView, const BarButtonItem& item, const BarItemMetrics& metrics) {
    if (item.customView()) return;
    auto* button = dynamic_cast<Button*>(&itemView);
    // Only a real change of size resets the font and marks the button for layout.
    if (!button || button->titleLabel()->font().pointSize == metrics.fontSize) return;
    button->titleLabel()->setFont(Font::boldSystemFont(metrics.fontSize));
    button->setNeedsLayout();
}

std::shared_ptr<View> makeBarItemView(const std::shared_ptr<BarButtonItem>& item) {
    if (!item || item->isSpace()) return nullptr;
    if (item->customView()) return item->customView();
    auto button = Button::create(ButtonType::Custom);
    // The bar sets the title's size, the same for all its items (applyBarItemMetrics); a title that
    // shrank on its own would stand out among the others.
    button->titleLabel()->setFont(Font::boldSystemFont(BarItemMetrics{}.fontSize));
    refresh(*button, *item);
    std::weak_ptr<BarButtonItem> weakItem = item;
    std::weak_ptr<Button> weakButton = button;
    button->addAction(
        [weakItem](Control&) {
            if (auto i = weakItem.lock()) i->sendAction();
        },
        ControlEventTouchUpInside);
    // Both closures capture weakly, so neither the button nor the item keeps the other alive
    // through them; a later call for the same item replaces this handler.
    item->setChangeHandler([weakItem, weakButton] {
        auto i = weakItem.lock();
        auto b = weakButton.lock();
        if (!i || !b) return;
        refresh(*b, *i);
        if (auto bar = b->superview()) bar->setNeedsLayout();
    });
    item->setView(button);
    return button;
}

}  // namespace ui
