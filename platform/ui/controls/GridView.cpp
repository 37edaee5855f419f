/*
 * Lays out a scrolling grid of equal items and keeps cells only for the items in view.
 * computeLayout asks the data source for the count and item size, then derives the columns, the
 * grid origin and the content size. It records the bounds size it used in laidOutFor_, and the
 * setters clear that record so the next layoutSubviews recomputes. tile moves cells that left the
 * bounds into reusable_ and asks the data source for cells that came into view, keyed by index in
 * visible_. A tap recognizer maps its location to an item and reports it to the action delegate.
 */
#include "platform/ui/controls/GridView.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

#include "platform/ui/core/TapGestureRecognizer.h"

namespace ui {

using graphics::Point;
using graphics::Rect;
using graphics::Size;

namespace {

// Rows and columns are counted in floats from sizes that code may set to anything (an item of no width,
// bounds of infinite width); they become ints within the range of an int, where converting beyond it
// would be undefined.
int floorToInt(float value) {
    // NaN becomes 0 and values are floored: -2.5 gives -3, and 1e20 gives INT_MAX.
    if (std::isnan(value)) return 0;
    const double whole = std::floor(double(value));
    return whole >= double(INT_MAX) ? INT_MAX : whole <= double(INT_MIN) ? INT_MIN : int(whole);
}

int clampToInt(int64_t value) {
    return int(std::clamp<int64_t>(value, INT_MIN, INT_MAX));
}

}  // namespace

std::shared_ptr<GridViewCell> GridViewCell::create(const Rect& frame) {
    return std::shared_ptr<GridViewCell>(new GridViewCell(frame));
}

void GridViewCell::touchesBegan(const TouchSet& touches, const Event& event) {
    auto self = shared_from_this();
    // Only the first touch highlights the cell, and later fingers leave it unchanged.
    if (!trackedTouch_ && !touches.empty()) {
        trackedTouch_ = touches.front();
        setHighlighted(true);
    }
    View::touchesBegan(touches, event);
}

void GridViewCell::touchesMoved(const TouchSet& touches, const Event& event) {
    auto self = shared_from_this();
    if (trackedTouch_ && std::find(touches.begin(), touches.end(), trackedTouch_) != touches.end() &&
        !bounds().contains(trackedTouch_->locationInView(this))) {
        trackedTouch_.reset();
        setHighlighted(false);
    }
    View::touchesMoved(touches, event);
}

void GridViewCell::touchesEnded(const TouchSet& touches, const Event& event) {
    auto self = shared_from_this();
    // Only the tracked touch clears the highlight. The touches are still passed on either way.
    if (releaseTrackedTouch(touches)) setHighlighted(false);
    View::touchesEnded(touches, event);
}

void GridViewCell::touchesCancelled(const TouchSet& touches, const Event& event) {
    auto self = shared_from_this();
    if (releaseTrackedTouch(touches)) setHighlighted(false);
    View::touchesCancelled(touches, event);
}

bool GridViewCell::releaseTrackedTouch(const TouchSet& touches) {
    if (!trackedTouch_ || std::find(touches.begin(), touches.end(), trackedTouch_) == touches.end())
        return false;
    trackedTouch_.reset();
    return true;
}

std::shared_ptr<GridView> GridView::create(const Rect& frame) {
    auto g = std::shared_ptr<GridView>(new GridView(frame));
    g->setUpRecognizers();
    std::weak_ptr<View> weak = std::static_pointer_cast<View>(g->shared_from_this());
    // The callback holds only a weak pointer. If the grid is gone when the tap fires, nothing
    // runs.
    g->tap_ = TapGestureRecognizer::create([weak](GestureRecognizer&) {
        if (auto self = std::static_pointer_cast<GridView>(weak.lock())) self->handleTap();
    });
    // Cells still see their touches; the tap only adds the item report.
    g->tap_->setCancelsTouchesInView(false);
    g->addGestureRecognizer(g->tap_);
    return g;
}

GridView::GridView(const Rect& frame) : ScrollView(frame) {
    setAlwaysBounceVertical(true);
}

void GridView::setItemSpacing(float s) {
    itemSpacing_ = s;
    setNeedsLayout();
    // An empty size forces the next layoutSubviews to recompute, unless the bounds size is also
    // empty.
    laidOutFor_ = {};
}

void GridView::setMinEdgeInsets(const graphics::EdgeInsets& insets) {
    minEdgeInsets_ = insets;
    setNeedsLayout();
    laidOutFor_ = {};
}

void GridView::setCenterGrid(bool c) {
    centerGrid_ = c;
    setNeedsLayout();
    laidOutFor_ = {};
}

void GridView::setInterfaceOrientation(int o) {
    orientation_ = o;
    setNeedsLayout();
    laidOutFor_ = {};
}

void GridView::computeLayout() {
    auto source = dataSource();
    // A negative count is treated as 0, and without a data source the grid is empty.
    count_ = source ? std::max(0, source->numberOfItemsInGridView(*this)) : 0;
    itemSize_ = source ? source->gridViewSizeForItemsInInterfaceOrientation(*this, orientation_) : Size{};
    const Size b = bounds().size;
    laidOutFor_ = b;
    const float stepX = itemSize_.width + itemSpacing_, stepY = itemSize_.height + itemSpacing_;
    const float usable = b.width - minEdgeInsets_.left - minEdgeInsets_.right;
    // Adding one spacing lets the last column go without a gap after it. For width 320, insets 5 +
    // 5, spacing 10 and items 90 wide: (310 + 10) / 100 = 3.2, which gives 3 columns. There is at
    // least 1 column even when no item fits.
    columns_ = stepX > 0 ? std::max(1, floorToInt((usable + itemSpacing_) / stepX)) : 1;
    const int usedColumns = std::min(count_, columns_);
    // The row count rounds up, so 7 items in 3 columns take 3 rows.
    const int rows = count_ / columns_ + (count_ % columns_ != 0 ? 1 : 0);
    // The trailing spacing is dropped: 3 columns × 100 − 10 gives 290.
    const float contentW = usedColumns > 0 ? usedColumns * stepX - itemSpacing_ : 0;
    const float contentH = rows > 0 ? rows * stepY - itemSpacing_ : 0;
    float left = minEdgeInsets_.left, top = minEdgeInsets_.top;
    float right = minEdgeInsets_.right, bottom = minEdgeInsets_.bottom;
    if (centerGrid_) {
        // The leftover space is split and floored, never below the insets. (320 − 290) / 2 gives
        // 15 on each side.
        left = std::max(minEdgeInsets_.left, std::floor((b.width - contentW) / 2));
        right = std::max(minEdgeInsets_.right, std::floor((b.width - contentW) / 2));
        top = std::max(minEdgeInsets_.top, std::floor((b.height - contentH) / 2));
        bottom = std::max(minEdgeInsets_.bottom, std::floor((b.height - contentH) / 2));
    }
    origin_ = {left, top};
    setContentSize({left + contentW + right, top + contentH + bottom});
}

Rect GridView::frameForItemAtIndex(int index) const {
    if (index < 0 || index >= count_) return {};
    // Item 4 of 3 columns falls at column 1, row 1, which is one step right of and one step below
    // the origin.
    const int col = index % columns_, row = index / columns_;
    return Rect::make(origin_.x + col * (itemSize_.width + itemSpacing_),
                      origin_.y + row * (itemSize_.height + itemSpacing_), itemSize_.width, itemSize_.height);
}

int GridView::itemIndexAtPoint(Point p) const {
    const float stepX = itemSize_.width + itemSpacing_, stepY = itemSize_.height + itemSpacing_;
    if (count_ == 0 || stepX <= 0 || stepY <= 0) return -1;
    // A point in the gap after an item maps to that item's slot, but the contains check below then
    // rejects it.
    const int col = floorToInt((p.x - origin_.x) / stepX);
    const int row = floorToInt((p.y - origin_.y) / stepY);
    if (col < 0 || col >= columns_ || row < 0) return -1;
    // The product is widened so that a huge row value cannot overflow an int.
    const int64_t index = int64_t(row) * columns_ + col;
    return index < count_ && frameForItemAtIndex(int(index)).contains(p) ? int(index) : -1;
}

void GridView::reloadData() {
    // Every visible cell goes back to the reuse queue, so the data source is asked afresh for each
    // item in view.
    for (auto& [i, cell] : visible_) {
        cell->removeFromSuperview();
        reusable_.push_back(cell);
    }
    visible_.clear();
    loaded_ = true;
    computeLayout();
    tile();
}

void GridView::reloadObjectAtIndex(int index, bool) {
    auto it = visible_.find(index);
    // An item out of view has no cell and needs nothing, since it will be asked for when it is
    // tiled.
    if (it == visible_.end()) return;
    it->second->removeFromSuperview();
    reusable_.push_back(it->second);
    visible_.erase(it);
    tile();
}

std::shared_ptr<GridViewCell> GridView::dequeueReusableCell() {
    if (reusable_.empty()) return nullptr;
    // Reuse takes the most recently queued cell first. An empty queue returns null, and the data
    // source then has to make a new cell.
    auto cell = reusable_.back();
    reusable_.pop_back();
    cell->prepareForReuse();
    return cell;
}

std::shared_ptr<GridViewCell> GridView::cellForItemAtIndex(int index) const {
    auto it = visible_.find(index);
    return it == visible_.end() ? nullptr : it->second;
}

std::vector<int> GridView::indexesOfVisibleItems() const {
    std::vector<int> out;
    for (const auto& [i, cell] : visible_) out.push_back(i);
    return out;
}

void GridView::tile() {
    const Rect visible = bounds();
    for (auto it = visible_.begin(); it != visible_.end();) {
        const Rect f = frameForItemAtIndex(it->first);
        // An empty frame means the index is now beyond the count, for example after fewer items
        // were loaded.
        if (f.isEmpty() || f.intersection(visible).isEmpty()) {
            it->second->removeFromSuperview();
            reusable_.push_back(it->second);
            it = visible_.erase(it);
        } else {
            ++it;
        }
    }
    auto source = dataSource();
    const float stepY = itemSize_.height + itemSpacing_;
    if (!source || count_ == 0 || stepY <= 0) return;
    // Only the rows that meet the visible rect can hold visible items.
    const int firstRow = std::max(0, floorToInt((visible.minY() - origin_.y) / stepY));
    const int lastRow = floorToInt((visible.maxY() - origin_.y) / stepY);
    const int first = clampToInt(int64_t(firstRow) * columns_);
    const int last = clampToInt(std::min<int64_t>(count_ - 1, (int64_t(lastRow) + 1) * columns_ - 1));
    for (int i = first; i <= last; ++i) {
        const Rect f = frameForItemAtIndex(i);
        // Items already holding a cell, and items that only touch the edge of view, are skipped.
        if (f.intersection(visible).isEmpty() || visible_.count(i)) continue;
        auto cell = source->gridViewCellForItemAtIndex(*this, i);
        // A null cell leaves the slot empty, and that item is asked for again at the next tile.
        if (!cell) continue;
        cell->setFrame(f);
        addSubview(cell);
        visible_[i] = cell;
    }
}

void GridView::layoutSubviews() {
    if (!loaded_) {
        reloadData();
        return;
    }
    // Layout is recomputed only when the size changed. Existing cells are moved to their new
    // frames before tiling.
    if (bounds().size != laidOutFor_) {
        computeLayout();
        for (auto& [i, cell] : visible_) cell->setFrame(frameForItemAtIndex(i));
    }
    tile();
}

void GridView::handleTap() {
    const int index = itemIndexAtPoint(tap_->locationInView(this));
    if (index < 0) return;
    // The grid is kept alive while the delegate runs, even if the delegate removes it.
    auto self = shared_from_this();
    if (auto d = actionDelegate()) d->gridViewDidTapOnItemAtIndex(*this, index);
}

}  // namespace ui
