#pragma once

#include <memory>
#include <vector>

#include "platform/graphics/Image.h"
#include "platform/ui/controls/BarButtonItem.h"
#include "platform/ui/core/View.h"

namespace ui {

// Raw values as the platform's.
enum class BarStyle { Default = 0, Black = 1, BlackTranslucent = 2 };

// A bar of items laid out left to right: fixed spaces keep their width, flexible spaces share
// what is left, items are as wide as their title or image.
class Toolbar : public View {
    TN_OBJECT(Toolbar, View);

public:
    static std::shared_ptr<Toolbar> create(const graphics::Rect& frame = {});

    const std::vector<std::shared_ptr<BarButtonItem>>& items() const { return items_; }
    void setItems(std::vector<std::shared_ptr<BarButtonItem>> items, bool animated = false);

    BarStyle barStyle() const { return barStyle_; }
    void setBarStyle(BarStyle s);
    bool isTranslucent() const { return translucent_ || barStyle_ == BarStyle::BlackTranslucent; }
    void setTranslucent(bool t) { translucent_ = t; }
    const graphics::Color& tintColor() const { return tintColor_; }
    void setTintColor(const graphics::Color& c);
    const graphics::ImagePtr& backgroundImage() const { return backgroundImage_; }
    void setBackgroundImage(graphics::ImagePtr image);

    void layoutSubviews() override;
    void draw(graphics::DrawingContext& context) override;

    static constexpr float kEdgeMargin = 6;
    static constexpr float kItemSpacing = 10;
    // Titles get no smaller than this for want of room; below it the bar cuts its items down instead,
    // and a title too long for what its item is left shows its start and an ellipsis.
    static constexpr float kSmallestFontSize = 8;

protected:
    explicit Toolbar(const graphics::Rect& frame);

private:
    std::vector<std::shared_ptr<BarButtonItem>> items_;
    std::vector<std::shared_ptr<View>> itemViews_;
    BarStyle barStyle_ = BarStyle::Default;
    bool translucent_ = false;
    graphics::Color tintColor_ = graphics::Color::rgba(0.43f, 0.52f, 0.62f);
    graphics::ImagePtr backgroundImage_;
};

using ToolbarPtr = std::shared_ptr<Toolbar>;

}  // namespace ui
