/*
 * Keeps a stack of navigation items and shows the top one. Each change to the stack, and each
 * setter call on the top item through its change handler, runs rebuild, which drops the previous
 * button and title views, makes views for the top item's left, right and back buttons, and asks
 * for layout. layoutSubviews then pins the buttons to the edges and centres the title between
 * them. Only the top item holds a handler pointing at the bar, so edits to items below appear only
 * when rebuild next runs.
 */
#include "platform/ui/controls/NavigationBar.h"

#include <algorithm>

#include "platform/ui/controls/BarBackground.h"
#include "platform/ui/controls/BarItemView.h"

namespace ui {

using graphics::Rect;

// --- NavigationItem ---

std::shared_ptr<NavigationItem> NavigationItem::create(std::string title) {
    // The title is set directly, so no handler runs on creation.
    auto item = std::shared_ptr<NavigationItem>(new NavigationItem());
    item->title_ = std::move(title);
    return item;
}

void NavigationItem::setTitle(std::string title) {
    title_ = std::move(title);
    // notify runs the bar's handler only while one is set, that is while this item is on top of a
    // bar.
    notify();
}
void NavigationItem::setTitleView(std::shared_ptr<View> view) {
    titleView_ = std::move(view);
    notify();
}
void NavigationItem::setLeftBarButtonItem(std::shared_ptr<BarButtonItem> item, bool) {
    left_ = std::move(item);
    notify();
}
void NavigationItem::setRightBarButtonItem(std::shared_ptr<BarButtonItem> item, bool) {
    right_ = std::move(item);
    notify();
}
void NavigationItem::setBackBarButtonItem(std::shared_ptr<BarButtonItem> item) {
    back_ = std::move(item);
    notify();
}
void NavigationItem::setHidesBackButton(bool h) {
    hidesBackButton_ = h;
    notify();
}

// --- NavigationBar ---

std::shared_ptr<NavigationBar> NavigationBar::create(const Rect& frame) {
    Rect f = frame;
    // A zero or negative height becomes 44 points.
    if (f.size.height <= 0) f.size.height = 44;
    auto bar = std::shared_ptr<NavigationBar>(new NavigationBar(f));
    // The title label is added once; rebuild removes only the other views, so it stays.
    bar->addSubview(bar->titleLabel_);
    return bar;
}

NavigationBar::NavigationBar(const Rect& frame) : View(frame), titleLabel_(Label::create()) {
    titleLabel_->setFont(Font::boldSystemFont(20));
    titleLabel_->setTextColor(graphics::Color::gray(1));
    titleLabel_->setTextAlignment(TextAlignment::Center);
    titleLabel_->setAdjustsFontSizeToFitWidth(true);
    titleLabel_->setMinimumFontSize(12);
}

void NavigationBar::setItems(std::vector<std::shared_ptr<NavigationItem>> items, bool) {
    // Old items drop their handlers so they stop rebuilding this bar.
    for (auto& item : items_) item->setChangeHandler({});
    items_ = std::move(items);
    rebuild();
}

void NavigationBar::pushNavigationItem(std::shared_ptr<NavigationItem> item, bool) {
    // A null item is ignored.
    if (!item) return;
    // The old top loses its handler; rebuild gives one to the new top.
    if (auto top = topItem()) top->setChangeHandler({});
    items_.push_back(std::move(item));
    rebuild();
}

std::shared_ptr<NavigationItem> NavigationBar::popNavigationItem(bool) {
    // An empty stack returns null without rebuilding.
    if (items_.empty()) return nullptr;
    auto top = items_.back();
    top->setChangeHandler({});
    items_.pop_back();
    rebuild();
    return top;
}

std::shared_ptr<NavigationItem> NavigationBar::topItem() const {
    return items_.empty() ? nullptr : items_.back();
}

std::shared_ptr<NavigationItem> NavigationBar::backItem() const {
    // The item second from the top, or null with fewer than two items.
    return items_.size() < 2 ? nullptr : items_[items_.size() - 2];
}

void NavigationBar::setBarStyle(BarStyle s) {
    barStyle_ = s;
    setNeedsDisplay();
}

void NavigationBar::setTintColor(const graphics::Color& c) {
    tintColor_ = c;
    setNeedsDisplay();
}

void NavigationBar::setBackgroundImage(graphics::ImagePtr image) {
    backgroundImage_ = std::move(image);
    setNeedsDisplay();
}

void NavigationBar::rebuild() {
    for (auto* v : {&leftView_, &rightView_, &backView_, &titleView_}) {
        // A view is removed only while it is still a subview of this bar, so a view moved
        // elsewhere keeps its place.
        if (*v && (*v)->superview().get() == this) (*v)->removeFromSuperview();
        v->reset();
    }
    backButtonItem_.reset();
    auto top = topItem();
    // An empty stack leaves an empty title and no buttons.
    titleLabel_->setText(top ? top->title() : std::string());
    if (!top) {
        setNeedsLayout();
        return;
    }
    std::weak_ptr<View> weakSelf = std::static_pointer_cast<View>(shared_from_this());
    // Weak capture: the bar owns the item through items_, so a strong capture in the item's
    // handler would keep both alive.
    top->setChangeHandler([weakSelf] {
        if (auto self = std::static_pointer_cast<NavigationBar>(weakSelf.lock())) self->rebuild();
    });
    titleView_ = top->titleView();
    if (titleView_) {
        addSubview(titleView_);
        // A title view replaces the label's text.
        titleLabel_->setText({});
    }
    // A left button takes the back button's place; the back button shows only with an item below
    // that is not hidden.
    if (top->leftBarButtonItem()) {
        leftView_ = makeBarItemView(top->leftBarButtonItem());
    } else if (auto below = backItem(); below && !top->hidesBackButton()) {
        // Title order: the item below's back item title, then its title, then "Back".
        const std::string title = below->backBarButtonItem() ? below->backBarButtonItem()->title()
                                  : !below->title().empty()  ? below->title()
                                                             : std::string("Back");
        backButtonItem_ =
            BarButtonItem::createWithTitle(title, BarButtonItemStyle::Bordered, [weakSelf](BarButtonItem&) {
                auto self = std::static_pointer_cast<NavigationBar>(weakSelf.lock());
                if (!self) return;
                // The handler decides; without one the button pops the bar's own stack, which
                // rebuilds and drops this button.
                if (self->backHandler_)
                    self->backHandler_();
                else
                    self->popNavigationItem(true);
            });
        backView_ = makeBarItemView(backButtonItem_);
    }
    if (top->rightBarButtonItem()) rightView_ = makeBarItemView(top->rightBarButtonItem());
    // Buttons are added after any title view, so they come later in the subview order.
    for (auto* v : {&leftView_, &backView_, &rightView_}) {
        if (*v) addSubview(*v);
    }
    setNeedsLayout();
}

void NavigationBar::layoutSubviews() {
    const Rect b = bounds();
    constexpr float kMargin = 5;
    auto place = [&](const std::shared_ptr<View>& v, bool left) {
        if (!v) return 0.0f;
        const graphics::Size s = v->frame().size;
        // A view with no height gets 30 points, capped at the bar's height, and is centred
        // vertically.
        const float h = std::min(s.height > 0 ? s.height : 30.0f, b.size.height);
        const float x = left ? b.origin.x + kMargin : b.maxX() - kMargin - s.width;
        v->setFrame(Rect::make(x, b.origin.y + (b.size.height - h) / 2, s.width, h));
        // Returns the width the button takes from its side, margin included.
        return s.width + kMargin;
    };
    const float leftUsed = place(leftView_ ? leftView_ : backView_, true);
    const float rightUsed = place(rightView_, false);
    // The title is centred in the bar while it fits between the buttons.
    const float side = std::max(leftUsed, rightUsed) + kMargin;
    const Rect titleRect =
        Rect::make(b.origin.x + side, b.origin.y, std::max(0.0f, b.size.width - 2 * side), b.size.height);
    titleLabel_->setFrame(titleRect);
    // The title view keeps its size and is centred in the same rect.
    if (titleView_) titleView_->setCenter({titleRect.midX(), titleRect.midY()});
}

void NavigationBar::draw(graphics::DrawingContext& context) {
    // The background is drawn by a shared helper from the image, style and tint.
    drawBarBackground(context, *this, backgroundImage_, barStyle_, tintColor_);
}

}  // namespace ui
