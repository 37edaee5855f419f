#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/foundation/Object.h"
#include "platform/graphics/Image.h"

namespace ui {

class View;
class Button;

// Raw values as the platform's.
enum class BarButtonSystemItem {
    Done = 0,
    Cancel = 1,
    Edit = 2,
    Save = 3,
    Add = 4,
    FlexibleSpace = 5,
    FixedSpace = 6,
    Compose = 7,
    Reply = 8,
    Action = 9,
    Organize = 10,
    Bookmarks = 11,
    Search = 12,
    Refresh = 13,
    Stop = 14,
    Camera = 15,
    Trash = 16,
    Play = 17,
    Pause = 18,
    Rewind = 19,
    FastForward = 20,
    Undo = 21,
    Redo = 22,
    PageCurl = 23,
};
enum class BarButtonItemStyle { Plain = 0, Bordered = 1, Done = 2 };

// An item of a toolbar or navigation bar: a system item, a title, an image or a custom view,
// with target-action. It is not a view itself; the bar that shows it makes a button for it.
class BarButtonItem : public foundation::Object, public std::enable_shared_from_this<BarButtonItem> {
    TN_ROOT_OBJECT(BarButtonItem);

public:
    using Action = std::function<void(BarButtonItem& sender)>;

    // A plain item with nothing to show yet, as an interface file makes it before setting it up.
    static std::shared_ptr<BarButtonItem> create();
    static std::shared_ptr<BarButtonItem> createWithSystemItem(BarButtonSystemItem item, Action action = {},
                                                               std::weak_ptr<void> target = {});
    static std::shared_ptr<BarButtonItem> createWithTitle(std::string title, BarButtonItemStyle style,
                                                          Action action = {},
                                                          std::weak_ptr<void> target = {});
    static std::shared_ptr<BarButtonItem> createWithImage(graphics::ImagePtr image, BarButtonItemStyle style,
                                                          Action action = {},
                                                          std::weak_ptr<void> target = {});
    static std::shared_ptr<BarButtonItem> createWithCustomView(std::shared_ptr<View> view);

    bool isSystemItem() const { return systemItem_ >= 0; }
    BarButtonSystemItem systemItem() const { return static_cast<BarButtonSystemItem>(systemItem_); }
    // The item's style and words follow the system item.
    void setSystemItem(BarButtonSystemItem item);
    bool isSpace() const;
    // The words a system item shows or is read out as ("Done", "Camera"...).
    static std::string nameOfSystemItem(BarButtonSystemItem item);
    // System items with words show them; the rest show a symbol.
    static bool systemItemShowsTitle(BarButtonSystemItem item);

    const std::string& title() const { return title_; }
    void setTitle(std::string title);
    const graphics::ImagePtr& image() const { return image_; }
    void setImage(graphics::ImagePtr image);
    BarButtonItemStyle style() const { return style_; }
    void setStyle(BarButtonItemStyle style);
    // Fixed spaces and items of a fixed width; 0 lets the content decide.
    float width() const { return width_; }
    void setWidth(float w);
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    const std::string& accessibilityIdentifier() const { return accessibilityIdentifier_; }
    void setAccessibilityIdentifier(std::string id);
    const std::shared_ptr<View>& customView() const { return customView_; }

    // The target is held weakly, as controls hold theirs; an empty target always runs.
    void setAction(Action action, std::weak_ptr<void> target = {});
    // Runs the action (the bar's button calls it when touched).
    void sendAction();

    // The view that shows this item in its bar now (anchor for menus and popovers), if any.
    std::shared_ptr<View> view() const { return view_.lock(); }
    void setView(const std::shared_ptr<View>& v) { view_ = v; }
    // Bars listen here to refresh the item's button.
    void setChangeHandler(std::function<void()> handler) { changed_ = std::move(handler); }

private:
    BarButtonItem() = default;
    void notify() const {
        if (changed_) changed_();
    }

    int systemItem_ = -1;
    std::string title_;
    graphics::ImagePtr image_;
    BarButtonItemStyle style_ = BarButtonItemStyle::Plain;
    float width_ = 0;
    bool enabled_ = true;
    int tag_ = 0;
    std::string accessibilityIdentifier_;
    std::shared_ptr<View> customView_;
    Action action_;
    std::weak_ptr<void> target_;
    bool hasTarget_ = false;
    std::weak_ptr<View> view_;
    std::function<void()> changed_;
};

using BarButtonItemPtr = std::shared_ptr<BarButtonItem>;

}  // namespace ui
