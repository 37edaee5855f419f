#pragma once

#include <map>

#include "platform/graphics/Image.h"
#include "platform/ui/controls/Control.h"

namespace ui {

// An image that stretches between fixed end caps (the caps are drawn unscaled).
struct StretchableImage {
    graphics::ImagePtr image;
    graphics::EdgeInsets capInsets;
};

// A horizontal slider: the thumb is dragged along the track; value-changed follows the finger
// (continuously, or once at the end when not continuous). Track images per state: the minimum
// track left of the thumb, the maximum track right of it.
class Slider : public Control {
    TN_OBJECT(Slider, Control);

public:
    static std::shared_ptr<Slider> create(const graphics::Rect& frame = {});

    float value() const { return value_; }
    // Clamped to the range; from code no event is sent.
    void setValue(float value, bool animated = false);
    float minimumValue() const { return minimum_; }
    void setMinimumValue(float v);
    float maximumValue() const { return maximum_; }
    void setMaximumValue(float v);
    bool isContinuous() const { return continuous_; }
    void setContinuous(bool c) { continuous_ = c; }

    void setMinimumTrackImage(graphics::ImagePtr image, uint32_t state, graphics::EdgeInsets caps = {});
    void setMaximumTrackImage(graphics::ImagePtr image, uint32_t state, graphics::EdgeInsets caps = {});
    void setThumbImage(graphics::ImagePtr image, uint32_t state);
    StretchableImage minimumTrackImageForState(uint32_t state) const;
    StretchableImage maximumTrackImageForState(uint32_t state) const;
    graphics::ImagePtr thumbImageForState(uint32_t state) const;

    graphics::Rect trackRect() const;
    graphics::Rect thumbRect() const;

    void draw(graphics::DrawingContext& context) override;

protected:
    explicit Slider(const graphics::Rect& frame);
    bool beginTracking(const Touch& touch, const Event& event) override;
    bool continueTracking(const Touch& touch, const Event& event) override;
    void endTracking(const Touch* touch, const Event* event) override;

private:
    graphics::Size thumbSize() const;
    float valueAt(float x) const;

    float value_ = 0;
    float minimum_ = 0;
    float maximum_ = 1;
    bool continuous_ = true;
    bool changedWhileTracking_ = false;
    float grabOffset_ = 0;
    std::map<uint32_t, StretchableImage> minimumTrack_;
    std::map<uint32_t, StretchableImage> maximumTrack_;
    std::map<uint32_t, graphics::ImagePtr> thumb_;
};

using SliderPtr = std::shared_ptr<Slider>;

}  // namespace ui
