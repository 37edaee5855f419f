#pragma once

#include "platform/ui/controls/Control.h"

namespace ui {

// An on/off switch: a tap flips it and sends value-changed.
class Switch : public Control {
    TN_OBJECT(Switch, Control);

public:
    // An empty frame gets the switch's natural size.
    static std::shared_ptr<Switch> create(const graphics::Rect& frame = {});

    bool isOn() const { return on_; }
    // Setting the value from code sends no event.
    void setOn(bool on, bool animated = false);
    const graphics::Color& onTintColor() const { return onTintColor_; }
    void setOnTintColor(const graphics::Color& c);

    void draw(graphics::DrawingContext& context) override;
    graphics::Size sizeThatFits(graphics::Size) const override { return kNaturalSize; }

    static constexpr graphics::Size kNaturalSize{79, 27};

protected:
    explicit Switch(const graphics::Rect& frame);
    void endTracking(const Touch* touch, const Event* event) override;

private:
    bool on_ = false;
    graphics::Color onTintColor_ = graphics::Color::rgba(0, 0.5f, 1);
};

using SwitchPtr = std::shared_ptr<Switch>;

}  // namespace ui
