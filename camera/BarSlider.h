#pragma once

#include <atomic>
#include <memory>

#include "platform/graphics/Geometry.h"
#include "platform/ui/controls/Control.h"

// A plain bar slider: a white outlined box whose inner bar fills from the left in proportion to
// the value. A touch anywhere on it sets the value under the finger and sends value-changed; the
// touch-down, drag and touch-up events are the control's own.
//
// Threads: the value, touches and drawing belong to the main thread. The range, rounding and
// geometry are atomic, so another thread may read or set them whole.
class BarSlider : public ui::Control {
    TN_OBJECT(BarSlider, ui::Control);

public:
    static std::shared_ptr<BarSlider> create(const graphics::Rect& frame = {});

    float value() const { return value_; }
    // Kept within the range (rounded up to a whole number with ceiling); a change asks for a
    // redraw on a later turn of the main queue, an equal value changes nothing.
    void setValue(float value);
    bool ceiling() const { return ceiling_; }
    void setCeiling(bool ceiling) { ceiling_ = ceiling; }
    float minimumValue() const { return minimumValue_; }
    void setMinimumValue(float value) { minimumValue_ = value; }
    float maximumValue() const { return maximumValue_; }
    void setMaximumValue(float value) { maximumValue_ = value; }
    float borderWidth() const { return borderWidth_; }
    void setBorderWidth(float width) { borderWidth_ = width; }
    float padding() const { return padding_; }
    void setPadding(float padding) { padding_ = padding; }

    // The value bar's rectangle at its full length: inside the outline and the padding.
    graphics::Rect realValueRect() const;
    // The value for a touch at `location` along `rect`; the height is not looked at.
    float valueOfLocation(graphics::Point location, const graphics::Rect& rect) const;
    // Sets the value under the touch and sends value-changed; answers whether the value changed.
    bool processTouch(const ui::Touch& touch);

    void touchesBegan(const ui::TouchSet& touches, const ui::Event& event) override;
    void touchesMoved(const ui::TouchSet& touches, const ui::Event& event) override;
    void draw(graphics::DrawingContext& context) override;

protected:
    explicit BarSlider(const graphics::Rect& frame);

private:
    float value_ = 0.5f;
    std::atomic<bool> ceiling_{false};
    std::atomic<float> minimumValue_{0};
    std::atomic<float> maximumValue_{1};
    std::atomic<float> borderWidth_{1};
    std::atomic<float> padding_{1};
};

using BarSliderPtr = std::shared_ptr<BarSlider>;
