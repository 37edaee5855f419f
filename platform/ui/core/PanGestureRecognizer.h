#pragma once

#include <memory>

#include "platform/ui/core/GestureRecognizer.h"

namespace ui {

// A drag: begins once the fingers' centroid has moved more than a few points, then reports
// the translation from where the fingers went down, and the velocity.
class PanGestureRecognizer : public GestureRecognizer {
    TN_OBJECT(PanGestureRecognizer, GestureRecognizer);

public:
    static std::shared_ptr<PanGestureRecognizer> create(Action action = {});

    size_t minimumNumberOfTouches() const { return minTouches_; }
    void setMinimumNumberOfTouches(size_t n) { minTouches_ = n < 1 ? 1 : n; }
    size_t maximumNumberOfTouches() const { return maxTouches_; }
    void setMaximumNumberOfTouches(size_t n) { maxTouches_ = n; }

    // In `view`'s coordinate system (its scale and rotation apply); nullptr: window.
    graphics::Point translationInView(const View* view) const;
    void setTranslation(graphics::Point translation, const View* view);
    // Points per second in `view`'s coordinate system.
    graphics::Point velocityInView(const View* view) const;

    static constexpr float kHysteresis = 10;

protected:
    PanGestureRecognizer() = default;
    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;

private:
    void sample(double time);
    graphics::Point toView(graphics::Point windowDelta, const View* view) const;

    size_t minTouches_ = 1;
    size_t maxTouches_ = static_cast<size_t>(-1);
    graphics::Point start_;     // window coordinates
    graphics::Point centroid_;  // window coordinates
    graphics::Point velocity_;  // window points per second
    double lastTime_ = 0;
};

}  // namespace ui
