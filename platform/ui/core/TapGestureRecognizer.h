#pragma once

#include <memory>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/core/GestureRecognizer.h"

namespace ui {

// Recognizes when the required number of fingers have tapped the required number of times
// without moving more than a few points. Discrete: Possible straight to Recognized.
class TapGestureRecognizer : public GestureRecognizer {
    TN_OBJECT(TapGestureRecognizer, GestureRecognizer);

public:
    static std::shared_ptr<TapGestureRecognizer> create(Action action = {});
    ~TapGestureRecognizer() override;

    int numberOfTapsRequired() const { return tapsRequired_; }
    void setNumberOfTapsRequired(int n) { tapsRequired_ = n < 1 ? 1 : n; }
    int numberOfTouchesRequired() const { return touchesRequired_; }
    void setNumberOfTouchesRequired(int n) { touchesRequired_ = n < 1 ? 1 : n; }

    bool yieldsToControls() const override { return tapsRequired_ == 1 && touchesRequired_ == 1; }

    // How far a finger may wander, and how long the wait for the next tap may be.
    static constexpr float kAllowableMovement = 10;
    static constexpr double kMaximumTapInterval = 0.35;

protected:
    TapGestureRecognizer() = default;
    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void reset() override;
    bool isInProgress() const override { return GestureRecognizer::isInProgress() || taps_ > 0; }

private:
    void stopWaiting();

    int tapsRequired_ = 1;
    int touchesRequired_ = 1;
    int taps_ = 0;
    size_t fingersThisTap_ = 0;
    graphics::Point start_;
    std::shared_ptr<foundation::Timer> waitTimer_;
};

}  // namespace ui
