#pragma once

#include <memory>

#include "platform/ui/core/GestureRecognizer.h"

namespace ui {

// Two fingers moving apart or together: scale is the distance between them over the distance
// when the second finger went down.
class PinchGestureRecognizer : public GestureRecognizer {
    TN_OBJECT(PinchGestureRecognizer, GestureRecognizer);

public:
    static std::shared_ptr<PinchGestureRecognizer> create(Action action = {});

    float scale() const { return scale_; }
    void setScale(float scale);
    // Scale per second.
    float velocity() const { return velocity_; }

    static constexpr float kHysteresis = 2;

protected:
    PinchGestureRecognizer() = default;
    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;

private:
    float distance() const;

    float initialDistance_ = 0;
    float scale_ = 1;
    float velocity_ = 0;
    double lastTime_ = 0;
};

// Two fingers turning: rotation in radians (clockwise on screen is positive) since the second
// finger went down.
class RotationGestureRecognizer : public GestureRecognizer {
    TN_OBJECT(RotationGestureRecognizer, GestureRecognizer);

public:
    static std::shared_ptr<RotationGestureRecognizer> create(Action action = {});

    float rotation() const { return rotation_; }
    void setRotation(float radians);
    // Radians per second.
    float velocity() const { return velocity_; }

    static constexpr float kHysteresis = 0.035f;

protected:
    RotationGestureRecognizer() = default;
    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;

private:
    float angle() const;

    float initialAngle_ = 0;
    float rotation_ = 0;
    float velocity_ = 0;
    double lastTime_ = 0;
};

}  // namespace ui
