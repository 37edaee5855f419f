#include "platform/ui/controls/Toolbar.h"

#include <algorithm>

#include "platform/ui/controls/BarBackground.h"
#include "platform/ui/controls/BarItemView.h"

namespace ui {

using graphics::Rect;

std::shared_ptr<Toolbar> Toolbar::create(const Rect& frame) {
    Rect f = frame;
    if (f.size.height <= 0) f.size.height = 44;
    return std::shared_ptr<Toolbar>(new Toolbar(f));
}

Toolbar::Toolbar(const Rect& frame) : View(frame) {}

void Toolbar::setItems(std::vector<std::shared_ptr<BarButtonItem>> items, bool) {
    for (auto& v : itemViews_) {
        if (v && v->superview().get() == this) v->removeFromSuperview();
    }
    items_ = std::move(items);
    itemViews_.clear();
    for (const auto& item : items_) {
        auto view = makeBarItemView(item);
        if (view) addSubview(view);
        itemViews_.push_back(view);
    }
    setNeedsLayout();
    setNeedsDisplay();
}

void Toolbar::setBarStyle(BarStyle s) {
    barStyle_ = s;
    setNeedsDisplay();
}

void Toolbar::setTintColor(const graphics::Color& c) {
    tintColor_ = c;
    setNeedsDisplay();
}

void Toolbar::setBackgroundImage(graphics::ImagePtr image) {
    backgroundImage_ = std::move(image);
    setNeedsDisplay();
}

void Toolbar::layoutSubviews() {
    const Rect b = bounds();
    std::vector<float> widths;
    int flexible = 0;
    float used = 2 * kEdgeMargin;
    for (size_t i = 0; i < items_.size(); ++i) {
        const auto& item = *items_[i];
        const bool flex = item.isSystemItem() && item.systemItem() == BarButtonSystemItem::FlexibleSpace;
        flexible += flex;
        widths.push_back(barItemWidth(item));
        used += widths.back();
        // Items that are not spaces keep a gap to the next item that is not a space either.
        if (i + 1 < items_.size() && !item.isSpace() && !items_[i + 1]->isSpace()) used += kItemSpacing;
    }
    const float share = flexible > 0 ? std::max(0.0f, b.size.width - used) / flexible : 0;
    float x = b.origin.x + kEdgeMargin;
    for (size_t i = 0; i < items_.size(); ++i) {
        const auto& item = *items_[i];
        const bool flex = item.isSystemItem() && item.systemItem() == BarButtonSystemItem::FlexibleSpace;
        const float w = flex ? share : widths[i];
        if (const auto& v = itemViews_[i]) {
            const float h =
                std::min(v->frame().size.height > 0 ? v->frame().size.height : 30.0f, b.size.height);
            v->setFrame(Rect::make(x, b.origin.y + (b.size.height - h) / 2, w, h));
        }
        x += w;
        if (i + 1 < items_.size() && !item.isSpace() && !items_[i + 1]->isSpace()) x += kItemSpacing;
    }
}

void Toolbar::draw(graphics::DrawingContext& context) {
    drawBarBackground(context, *this, backgroundImage_, barStyle_, tintColor_);
}

}  // namespace ui
