/*
 * Lays out and draws a toolbar. setItems builds one view per item and asks for layout and drawing.
 * layoutSubviews places those views left to right inside the edge margins, and draw paints the bar
 * background from the style, tint and image. Item views sit in a vector parallel to the items, so
 * index i of one matches index i of the other. When the items do not fit, layout gives up space in
 * three stages: padding and spacing first, then title size, then item widths.
 */
#include "platform/ui/controls/Toolbar.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/controls/BarBackground.h"
#include "platform/ui/controls/BarItemView.h"

namespace ui {

using graphics::Rect;

std::shared_ptr<Toolbar> Toolbar::create(const Rect& frame) {
    Rect f = frame;
    // A zero or negative height falls back to 44 points; the width is kept as given.
    if (f.size.height <= 0) f.size.height = 44;
    return std::shared_ptr<Toolbar>(new Toolbar(f));
}

Toolbar::Toolbar(const Rect& frame) : View(frame) {}

void Toolbar::setItems(std::vector<std::shared_ptr<BarButtonItem>> items, bool) {
    for (auto& v : itemViews_) {
        // Only views still inside this bar are detached, so a view that was moved elsewhere
        // meanwhile stays where it is.
        if (v && v->superview().get() == this) v->removeFromSuperview();
    }
    items_ = std::move(items);
    itemViews_.clear();
    for (const auto& item : items_) {
        auto view = makeBarItemView(item);
        if (view) addSubview(view);
        // A null view is pushed too, so itemViews_ stays index-aligned with items_, which
        // layoutSubviews relies on.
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

namespace {

bool isFlexible(const BarButtonItem& item) {
    return item.isSystemItem() && item.systemItem() == BarButtonSystemItem::FlexibleSpace;
}

}  // namespace

void Toolbar::layoutSubviews() {
    const Rect b = bounds();
    const float room = b.size.width - 2 * kEdgeMargin;
    // Items that are not spaces keep a gap to the next item that is not a space either.
    auto gapAfter = [&](size_t i) {
        return i + 1 < items_.size() && !items_[i]->isSpace() && !items_[i + 1]->isSpace();
    };
    // Gaps and flexible spaces are counted once up front, because neither count depends on the
    // metrics or spacing tried below.
    int gaps = 0;
    int flexible = 0;
    for (size_t i = 0; i < items_.size(); ++i) {
        gaps += gapAfter(i);
        flexible += isFlexible(*items_[i]);
    }
    auto needed = [&](const BarItemMetrics& m, float spacing) {
        float sum = gaps * spacing;
        for (const auto& item : items_) sum += barItemWidth(*item, m);
        return sum;
    };

    // Short of room, the air around and between the items goes first, down to half; then the
    // titles get smaller, all alike; only then are the items cut down to what there is.
    BarItemMetrics metrics;
    float spacing = kItemSpacing;
    const float natural = needed(metrics, spacing);
    if (natural > room) {
        const BarItemMetrics tight{metrics.fontSize, metrics.padding / 2};
        const float tightSpacing = spacing / 2;
        const float tightNeeded = needed(tight, tightSpacing);
        if (tightNeeded <= room) {
            // Padding and spacing are scaled by one fraction between 1 and 0.5, taking away only
            // as much air as the shortfall needs: natural 300, room 280 and tight 260 give 1 - 20
            // / 40 / 2 = 0.75. Here natural > room >= tightNeeded, so the divisor is positive.
            const float keep = 1 - (natural - room) / (natural - tightNeeded) / 2;
            metrics.padding *= keep;
            spacing *= keep;
        } else {
            metrics = tight;
            spacing = tightSpacing;
            // Title widths grow with the size, though not exactly in proportion: search in half points.
            float fits = kSmallestFontSize, tooBig = metrics.fontSize;
            // Bisection between a lower bound (fits) and an upper bound (tooBig); rounding the sum
            // and then halving keeps each probe on a half point.
            while (tooBig - fits > 0.5f) {
                const float middle = std::round((fits + tooBig)) / 2;
                (needed({middle, metrics.padding}, spacing) <= room ? fits : tooBig) = middle;
            }
            metrics.fontSize = fits;
        }
    }

    std::vector<float> widths;
    float used = gaps * spacing;
    for (const auto& item : items_) {
        widths.push_back(barItemWidth(*item, metrics));
        used += widths.back();
    }
    const float itemsWidth = used - gaps * spacing;
    // Items are scaled only when even the final metrics overflow, all by one factor that leaves
    // the gaps whole: room 200, two gaps of 5 and items 380 wide give 190 / 380 = 0.5.
    const float cut = used > room && itemsWidth > 0 ? std::max(0.0f, room - gaps * spacing) / itemsWidth : 1;
    // Flexible spaces split the leftover room equally; with nothing left over they get zero width.
    const float share = flexible > 0 ? std::max(0.0f, room - used) / flexible : 0;
    float x = b.origin.x + kEdgeMargin;
    for (size_t i = 0; i < items_.size(); ++i) {
        const auto& item = *items_[i];
        const float w = isFlexible(item) ? share : widths[i] * cut;
        if (const auto& v = itemViews_[i]) {
            applyBarItemMetrics(*v, item, metrics);
            const float h =
                std::min(v->frame().size.height > 0 ? v->frame().size.height : 30.0f, b.size.height);
            v->setFrame(Rect::make(x, b.origin.y + (b.size.height - h) / 2, w, h));
        }
        x += w;
        // A gap is added only between two neighbours that are not spaces, matching the gaps
        // counted above.
        if (gapAfter(i)) x += spacing;
    }
}

void Toolbar::draw(graphics::DrawingContext& context) {
    drawBarBackground(context, *this, backgroundImage_, barStyle_, tintColor_);
}

}  // namespace ui
