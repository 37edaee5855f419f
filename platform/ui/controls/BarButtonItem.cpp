/*
 * Holds a bar item's content, style, state and action, and calls its single change listener after
 * each setter that alters what a bar shows. The factories build a new item and fill its fields
 * before any listener can be set. setTag and setAction send no notice. sendAction checks the
 * enabled state and the weakly held target before it runs the action.
 */
#include "platform/ui/controls/BarButtonItem.h"

#include "platform/ui/core/View.h"

namespace ui {

std::shared_ptr<BarButtonItem> BarButtonItem::create() {
    return std::shared_ptr<BarButtonItem>(new BarButtonItem());
}

std::shared_ptr<BarButtonItem> BarButtonItem::createWithSystemItem(BarButtonSystemItem item, Action action,
                                                                   std::weak_ptr<void> target) {
    auto b = create();
    b->setSystemItem(item);
    b->setAction(std::move(action), std::move(target));
    return b;
}

void BarButtonItem::setSystemItem(BarButtonSystemItem item) {
    // Kept as an int so that -1 can mean no system item.
    systemItem_ = static_cast<int>(item);
    style_ = item == BarButtonSystemItem::Done ? BarButtonItemStyle::Done : BarButtonItemStyle::Bordered;
    // A symbol item clears any title set before, so its button shows no words.
    title_ = systemItemShowsTitle(item) ? nameOfSystemItem(item) : std::string();
    notify();
}

std::shared_ptr<BarButtonItem> BarButtonItem::createWithTitle(std::string title, BarButtonItemStyle style,
                                                              Action action, std::weak_ptr<void> target) {
    auto b = std::shared_ptr<BarButtonItem>(new BarButtonItem());
    b->title_ = std::move(title);
    b->style_ = style;
    b->setAction(std::move(action), std::move(target));
    return b;
}

std::shared_ptr<BarButtonItem> BarButtonItem::createWithImage(graphics::ImagePtr image,
                                                              BarButtonItemStyle style, Action action,
                                                              std::weak_ptr<void> target) {
    auto b = std::shared_ptr<BarButtonItem>(new BarButtonItem());
    b->image_ = std::move(image);
    b->style_ = style;
    b->setAction(std::move(action), std::move(target));
    return b;
}

std::shared_ptr<BarButtonItem> BarButtonItem::createWithCustomView(std::shared_ptr<View> view) {
    auto b = std::shared_ptr<BarButtonItem>(new BarButtonItem());
    b->customView_ = std::move(view);
    // The item owns the custom view and also records it through the weak view pointer, so view()
    // returns it with no bar having to set it.
    b->view_ = b->customView_;
    return b;
}

bool BarButtonItem::isSpace() const {
    return systemItem_ == static_cast<int>(BarButtonSystemItem::FlexibleSpace) ||
           systemItem_ == static_cast<int>(BarButtonSystemItem::FixedSpace);
}

std::string BarButtonItem::nameOfSystemItem(BarButtonSystemItem item) {
    static const char* const names[] = {
        "Done",  "Cancel", "Edit",     "Save",      "Add",          "",        "",     "Compose",
        "Reply", "Action", "Organize", "Bookmarks", "Search",       "Refresh", "Stop", "Camera",
        "Trash", "Play",   "Pause",    "Rewind",    "Fast Forward", "Undo",    "Redo", "Page Curl"};
    const auto i = static_cast<size_t>(item);
    // Indexed by the enum's raw value. The two spaces (5, 6) have empty names, and a value past
    // the table also gives an empty name.
    return i < std::size(names) ? names[i] : "";
}

bool BarButtonItem::systemItemShowsTitle(BarButtonSystemItem item) {
    switch (item) {
        case BarButtonSystemItem::Done:
        case BarButtonSystemItem::Cancel:
        case BarButtonSystemItem::Edit:
        case BarButtonSystemItem::Save:
        case BarButtonSystemItem::Undo:
        case BarButtonSystemItem::Redo:
            return true;
        default:
            return false;
    }
}

void BarButtonItem::setTitle(std::string title) {
    title_ = std::move(title);
    notify();
}

void BarButtonItem::setImage(graphics::ImagePtr image) {
    image_ = std::move(image);
    notify();
}

void BarButtonItem::setStyle(BarButtonItemStyle style) {
    style_ = style;
    notify();
}

void BarButtonItem::setWidth(float w) {
    width_ = w;
    notify();
}

void BarButtonItem::setEnabled(bool enabled) {
    enabled_ = enabled;
    notify();
}

void BarButtonItem::setAccessibilityIdentifier(std::string id) {
    accessibilityIdentifier_ = std::move(id);
    notify();
}

void BarButtonItem::setAction(Action action, std::weak_ptr<void> target) {
    action_ = std::move(action);
    // Records whether a live target was given; a target that is already gone when set counts as
    // none, so the action then always runs.
    hasTarget_ = !target.expired();
    target_ = std::move(target);
}

void BarButtonItem::sendAction() {
    if (!action_ || !enabled_) return;
    std::shared_ptr<void> target;
    if (hasTarget_) {
        target = target_.lock();
        // The target has gone since it was set, so the action is dropped.
        if (!target) return;
    }
    auto self = shared_from_this();
    // Local copies keep the item and the action alive for the whole call, even if the action drops
    // the item or replaces its own action.
    auto action = action_;
    action(*this);
}

}  // namespace ui
