/*
 * Lays out a scrolling list of sections and rows from a data source and a delegate. reloadData
 * asks them for every section's header, rows and footer, and stacks their y offsets and heights in
 * sections_. tile then keeps cells only for the rows that intersect the bounds: cells that leave
 * go to per-identifier queues, and new rows ask the data source, which can take cells back through
 * dequeueReusableCellWithIdentifier. Touches highlight the pressed row, select it and notify the
 * delegate. The first layout triggers the first reload, and each change of scroll offset triggers
 * tile.
 */
#include "platform/ui/controls/TableView.h"

#include <algorithm>

namespace ui {

using graphics::Point;
using graphics::Rect;

std::shared_ptr<TableView> TableView::create(const Rect& frame, TableViewStyle style) {
    auto t = std::shared_ptr<TableView>(new TableView(frame, style));
    // The recognizers are set up only after the table is owned by the shared pointer returned
    // here.
    t->setUpRecognizers();
    return t;
}

TableView::TableView(const Rect& frame, TableViewStyle style) : ScrollView(frame), style_(style) {
    setAlwaysBounceVertical(true);
    setStyle(style);
}

void TableView::setStyle(TableViewStyle style) {
    style_ = style;
    // The constructor's call never reloads, because loaded_ is still false. Later calls rebuild
    // the rows only after the first load.
    setBackgroundColor(style == TableViewStyle::Grouped ? graphics::Color::rgba(0.77f, 0.8f, 0.84f)
                                                        : graphics::Color::gray(1));
    if (loaded_) reloadData();
}

void TableView::setTableDelegate(std::weak_ptr<TableViewDelegate> d) {
    tableDelegate_ = d;
    // The same object also becomes the scroll-view delegate. If it is already gone, the scroll
    // view gets an empty pointer.
    setDelegate(std::weak_ptr<ScrollViewDelegate>(d.lock()));
}

void TableView::setBackgroundView(std::shared_ptr<View> view) {
    if (backgroundView_) backgroundView_->removeFromSuperview();
    backgroundView_ = std::move(view);
    // Index 0 puts the background behind every other subview. tile places cells just above it.
    if (backgroundView_) insertSubview(backgroundView_, 0);
    setNeedsLayout();
}

std::shared_ptr<View> TableView::makeSupplementary(const std::optional<std::string>& title, bool header) {
    // A missing title gives no view, but an empty string still makes a label.
    if (!title) return nullptr;
    auto label = Label::create();
    label->setText(*title);
    const bool grouped = style_ == TableViewStyle::Grouped;
    // Grouped headers use bold 17, plain headers bold 18 and footers 15. Only grouped footers are
    // centred.
    label->setFont(header ? Font::boldSystemFont(grouped ? 17 : 18) : Font::systemFont(15));
    label->setTextColor(grouped ? graphics::Color::rgba(0.3f, 0.34f, 0.42f) : graphics::Color::gray(1));
    label->setTextAlignment(header || !grouped ? TextAlignment::Left : TextAlignment::Center);
    label->setBackgroundColor(grouped ? graphics::Color::rgba(0, 0, 0, 0)
                                      : graphics::Color::rgba(0.6f, 0.65f, 0.7f));
    return label;
}

void TableView::enqueue(const std::shared_ptr<TableViewCell>& cell) {
    cell->removeFromSuperview();
    reusable_[cell->reuseIdentifier()].push_back(cell);
}

void TableView::reloadData() {
    // Everything from the previous load is taken down first. Cells go to the reuse queues, headers
    // and footers leave the view, and any pressed row is dropped because it may no longer exist.
    for (auto& [path, cell] : visible_) enqueue(cell);
    visible_.clear();
    for (auto& s : sections_) {
        if (s.header) s.header->removeFromSuperview();
        if (s.footer) s.footer->removeFromSuperview();
    }
    sections_.clear();
    pressed_.reset();
    loaded_ = true;

    auto source = dataSource();
    auto del = tableDelegate();
    const bool grouped = style_ == TableViewStyle::Grouped;
    float y = 0;
    // Without a data source there are no sections, so the loop never uses a null source. Negative
    // counts are treated as zero.
    const int count = source ? std::max(0, source->numberOfSectionsInTableView(*this)) : 0;
    for (int s = 0; s < count; ++s) {
        Section sec;
        sec.header = del ? del->tableViewViewForHeaderInSection(*this, s) : nullptr;
        if (!sec.header) {
            // A title label is made only when the delegate supplies no view. headerIsTitle marks
            // it so that tile insets it.
            sec.header = makeSupplementary(source->tableViewTitleForHeaderInSection(*this, s), true);
            sec.headerIsTitle = sec.header != nullptr;
        }
        sec.headerY = y;
        // Example: a grouped section with a title header is 46 high. Its rows follow, and with no
        // footer it adds 10 more.
        sec.headerHeight = sec.header ? (grouped ? 46 : 22) : (grouped ? 10 : 0);
        // A delegate view that is not a Label and has a positive height keeps its own height.
        // Labels, including title labels, always take the style height.
        if (sec.header && sec.header->frame().size.height > 0 && !sec.header->isKindOfClass("Label"))
            sec.headerHeight = sec.header->frame().size.height;
        y += sec.headerHeight;
        const int rows = std::max(0, source->tableViewNumberOfRowsInSection(*this, s));
        for (int r = 0; r < rows; ++r) {
            // With no delegate, or a negative answer, the row uses rowHeight_. Rows are laid end
            // to end: starting at y 22, heights 44 and 60 give rowY 22 and 66 and leave y at 126.
            float h = del ? del->tableViewHeightForRowAtIndexPath(*this, {s, r}) : -1;
            if (h < 0) h = rowHeight_;
            sec.rowY.push_back(y);
            sec.rowHeight.push_back(h);
            y += h;
        }
        sec.footer = del ? del->tableViewViewForFooterInSection(*this, s) : nullptr;
        if (!sec.footer) {
            sec.footer = makeSupplementary(source->tableViewTitleForFooterInSection(*this, s), false);
            sec.footerIsTitle = sec.footer != nullptr;
        }
        sec.footerY = y;
        sec.footerHeight = sec.footer ? (grouped ? 36 : 22) : (grouped ? 10 : 0);
        if (sec.footer && sec.footer->frame().size.height > 0 && !sec.footer->isKindOfClass("Label"))
            sec.footerHeight = sec.footer->frame().size.height;
        y += sec.footerHeight;
        sections_.push_back(std::move(sec));
    }
    // A selection that no longer names an existing row is dropped.
    if (selected_ && (selected_->section >= numberOfSections() ||
                      selected_->row >= numberOfRowsInSection(selected_->section))) {
        selected_.reset();
    }
    // The content is as wide as the bounds and as tall as the sum of all headers, rows and
    // footers.
    setContentSize({bounds().size.width, y});
    tile();
}

int TableView::numberOfRowsInSection(int section) const {
    return section >= 0 && section < numberOfSections() ? static_cast<int>(sections_[section].rowY.size())
                                                        : 0;
}

Rect TableView::rectForRowAtIndexPath(const IndexPath& p) const {
    if (p.row < 0 || p.row >= numberOfRowsInSection(p.section)) return {};
    const auto& s = sections_[p.section];
    return Rect::make(0, s.rowY[p.row], bounds().size.width, s.rowHeight[p.row]);
}

// Scans every row in order. A point in a header, a footer or below the last row gives no path. The
// bottom edge is exclusive, so a point on a boundary belongs to the lower row.
std::optional<IndexPath> TableView::indexPathForRowAtPoint(Point p) const {
    for (int s = 0; s < numberOfSections(); ++s) {
        const auto& sec = sections_[s];
        for (size_t r = 0; r < sec.rowY.size(); ++r) {
            if (p.y >= sec.rowY[r] && p.y < sec.rowY[r] + sec.rowHeight[r])
                return IndexPath{s, static_cast<int>(r)};
        }
    }
    return std::nullopt;
}

// Takes the most recently queued cell and resets it with prepareForReuse. An unknown or empty
// queue gives null, so the data source must create a cell itself.
std::shared_ptr<TableViewCell> TableView::dequeueReusableCellWithIdentifier(const std::string& identifier) {
    auto it = reusable_.find(identifier);
    if (it == reusable_.end() || it->second.empty()) return nullptr;
    auto cell = it->second.back();
    it->second.pop_back();
    cell->prepareForReuse();
    return cell;
}

std::shared_ptr<TableViewCell> TableView::cellForRowAtIndexPath(const IndexPath& path) const {
    auto it = visible_.find(path);
    return it == visible_.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<TableViewCell>> TableView::visibleCells() const {
    std::vector<std::shared_ptr<TableViewCell>> out;
    for (const auto& [path, cell] : visible_) out.push_back(cell);
    return out;
}

// Runs in two passes: first it frees the cells of rows now out of view, then it fills the rows in
// view, so the new rows can find those cells in the queues.
void TableView::tile() {
    const Rect visible = bounds();
    const float width = visible.size.width;
    auto source = dataSource();
    // Rows that left the view give their cells back first, so the new rows can reuse them.
    for (auto it = visible_.begin(); it != visible_.end();) {
        const Rect r = rectForRowAtIndexPath(it->first);
        // Rows that vanished in a reload give an empty rect and are dropped too. A row that only
        // touches an edge counts as out of view.
        if (r.isEmpty() || r.maxY() <= visible.minY() || r.minY() >= visible.maxY()) {
            enqueue(it->second);
            it = visible_.erase(it);
        } else {
            ++it;
        }
    }
    // Headers and footers are framed and added for every section, whether or not they are in view.
    for (int s = 0; s < numberOfSections(); ++s) {
        auto& sec = sections_[s];
        const float titleInset = style_ == TableViewStyle::Grouped ? 19 : 12;
        auto place = [&](const std::shared_ptr<View>& view, float y, float h, bool title) {
            if (!view) return;
            // The inset is capped at a quarter of the width: a grouped table 60 wide insets its
            // titles by 15 instead of 19.
            const float inset = title ? std::min(titleInset, width / 4) : 0;
            view->setFrame(Rect::make(inset, y, width - 2 * inset, h));
            if (view->superview().get() != this) addSubview(view);
        };
        place(sec.header, sec.headerY, sec.headerHeight, sec.headerIsTitle);
        place(sec.footer, sec.footerY, sec.footerHeight, sec.footerIsTitle);
        for (size_t r = 0; r < sec.rowY.size(); ++r) {
            const IndexPath path{s, static_cast<int>(r)};
            const Rect rect = Rect::make(0, sec.rowY[r], width, sec.rowHeight[r]);
            if (rect.maxY() <= visible.minY() || rect.minY() >= visible.maxY()) continue;
            // The subscript inserts an empty slot. If the data source returns no cell, the slot is
            // erased so that visible_ holds only real cells.
            auto& cell = visible_[path];
            if (!cell) {
                cell = source ? source->tableViewCellForRowAtIndexPath(*this, path) : nullptr;
                if (!cell) {
                    visible_.erase(path);
                    continue;
                }
                // A newly shown cell takes the table's selection state. Reused cells were cleared
                // by prepareForReuse.
                cell->setSelected(selected_ == path);
                // Cells stay behind the section titles and scroll indicators.
                insertSubview(cell, backgroundView_ ? 1 : 0);
            }
            cell->setFrame(rect);
        }
    }
}

void TableView::layoutSubviews() {
    // The first layout performs the initial load.
    if (!loaded_) reloadData();
    if (backgroundView_) backgroundView_->setFrame(bounds());
    tile();
}

void TableView::selectRowAtIndexPath(const IndexPath& path, bool animated) {
    // The previous selection is cleared before the range check, so an invalid path leaves no row
    // selected. A cell that is out of view gets the state when tile shows it.
    if (selected_ && *selected_ != path) deselectRowAtIndexPath(*selected_, animated);
    if (path.row < 0 || path.row >= numberOfRowsInSection(path.section)) return;
    selected_ = path;
    if (auto cell = cellForRowAtIndexPath(path)) cell->setSelected(true, animated);
}

void TableView::deselectRowAtIndexPath(const IndexPath& path, bool animated) {
    if (selected_ == path) selected_.reset();
    if (auto cell = cellForRowAtIndexPath(path)) cell->setSelected(false, animated);
}

void TableView::touchesBegan(const TouchSet& touches, const Event&) {
    if (!allowsSelection_ || touches.empty()) return;
    // Only the first touch counts. A touch outside every row leaves pressed_ empty, so the
    // matching end does nothing.
    pressed_ = indexPathForRowAtPoint(touches.front()->locationInView(this));
    if (!pressed_) return;
    if (auto cell = cellForRowAtIndexPath(*pressed_)) {
        if (cell->selectionStyle() != TableViewCellSelectionStyle::None) cell->setHighlighted(true);
    }
}

void TableView::touchesEnded(const TouchSet& touches, const Event&) {
    if (!pressed_ || touches.empty()) return;
    const IndexPath path = *pressed_;
    pressed_.reset();
    auto cell = cellForRowAtIndexPath(path);
    if (cell) cell->setHighlighted(false);
    // The highlight is always cleared, but the row is selected only if the touch ends on the same
    // row it began on.
    if (indexPathForRowAtPoint(touches.front()->locationInView(this)) != path) return;
    selectRowAtIndexPath(path, false);
    // This strong reference keeps the table alive through the delegate callback, even if the
    // delegate drops its last reference to the table.
    auto self = shared_from_this();
    if (auto d = tableDelegate()) d->tableViewDidSelectRowAtIndexPath(*this, path);
}

void TableView::touchesCancelled(const TouchSet&, const Event&) {
    // The highlight is cleared without selecting anything.
    if (!pressed_) return;
    if (auto cell = cellForRowAtIndexPath(*pressed_)) cell->setHighlighted(false);
    pressed_.reset();
}

}  // namespace ui
