#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/ui/controls/BarButtonItem.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/Toolbar.h"
#include "platform/ui/core/View.h"

namespace ui {

// What a screen shows in the navigation bar while it is on top: a title (or a title view) and
// the left and right items; its back item is what the next screen's back button shows.
class NavigationItem {
public:
    static std::shared_ptr<NavigationItem> create(std::string title = {});

    const std::string& title() const { return title_; }
    void setTitle(std::string title);
    const std::shared_ptr<View>& titleView() const { return titleView_; }
    void setTitleView(std::shared_ptr<View> view);
    const std::shared_ptr<BarButtonItem>& leftBarButtonItem() const { return left_; }
    void setLeftBarButtonItem(std::shared_ptr<BarButtonItem> item, bool animated = false);
    const std::shared_ptr<BarButtonItem>& rightBarButtonItem() const { return right_; }
    void setRightBarButtonItem(std::shared_ptr<BarButtonItem> item, bool animated = false);
    const std::shared_ptr<BarButtonItem>& backBarButtonItem() const { return back_; }
    void setBackBarButtonItem(std::shared_ptr<BarButtonItem> item);
    bool hidesBackButton() const { return hidesBackButton_; }
    void setHidesBackButton(bool h);

    // The bar that shows this item listens here.
    void setChangeHandler(std::function<void()> handler) { changed_ = std::move(handler); }

private:
    NavigationItem() = default;
    void notify() const {
        if (changed_) changed_();
    }

    std::string title_;
    std::shared_ptr<View> titleView_;
    std::shared_ptr<BarButtonItem> left_;
    std::shared_ptr<BarButtonItem> right_;
    std::shared_ptr<BarButtonItem> back_;
    bool hidesBackButton_ = false;
    std::function<void()> changed_;
};

using NavigationItemPtr = std::shared_ptr<NavigationItem>;

// A bar over a stack of navigation items. It shows the top item's title and buttons and, when
// there is an item below and no left button, a back button titled after the item below. The
// back button asks `backButtonHandler` (the navigation controller) or else pops the item.
class NavigationBar : public View {
    TN_OBJECT(NavigationBar, View);

public:
    static std::shared_ptr<NavigationBar> create(const graphics::Rect& frame = {});

    const std::vector<std::shared_ptr<NavigationItem>>& items() const { return items_; }
    void setItems(std::vector<std::shared_ptr<NavigationItem>> items, bool animated = false);
    void pushNavigationItem(std::shared_ptr<NavigationItem> item, bool animated = false);
    std::shared_ptr<NavigationItem> popNavigationItem(bool animated = false);
    std::shared_ptr<NavigationItem> topItem() const;
    std::shared_ptr<NavigationItem> backItem() const;

    void setBackButtonHandler(std::function<void()> handler) { backHandler_ = std::move(handler); }

    BarStyle barStyle() const { return barStyle_; }
    void setBarStyle(BarStyle s);
    const graphics::Color& tintColor() const { return tintColor_; }
    void setTintColor(const graphics::Color& c);
    const graphics::ImagePtr& backgroundImage() const { return backgroundImage_; }
    void setBackgroundImage(graphics::ImagePtr image);

    const std::shared_ptr<Label>& titleLabel() const { return titleLabel_; }
    // The back button now shown, if any.
    const std::shared_ptr<View>& backButtonView() const { return backView_; }

    void layoutSubviews() override;
    void draw(graphics::DrawingContext& context) override;

protected:
    explicit NavigationBar(const graphics::Rect& frame);

private:
    void rebuild();

    std::vector<std::shared_ptr<NavigationItem>> items_;
    std::shared_ptr<Label> titleLabel_;
    std::shared_ptr<View> titleView_;
    std::shared_ptr<View> leftView_;
    std::shared_ptr<View> rightView_;
    std::shared_ptr<View> backView_;
    std::shared_ptr<BarButtonItem> backButtonItem_;
    std::function<void()> backHandler_;
    BarStyle barStyle_ = BarStyle::Default;
    graphics::Color tintColor_ = graphics::Color::rgba(0.43f, 0.52f, 0.62f);
    graphics::ImagePtr backgroundImage_;
};

using NavigationBarPtr = std::shared_ptr<NavigationBar>;

}  // namespace ui
