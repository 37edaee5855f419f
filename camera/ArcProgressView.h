#pragma once

#include <atomic>
#include <memory>
#include <mutex>

#include "platform/graphics/Color.h"
#include "platform/ui/core/View.h"

namespace foundation {
class Timer;
}

// The countdown between two shots of a multi-shot: a ring that closes clockwise from twelve
// o'clock over the given time, ticking on the main run loop.
//
// Threads: the view and its timer belong to the main thread. showFor, the tick and finishTimer
// hold one re-entrant lock; the look, the tick rate and the progress are atomic, and setProgress
// may be called from any thread, since its redraw always goes through the main queue.
class ArcProgressView : public ui::View {
    TN_OBJECT(ArcProgressView, ui::View);

public:
    static constexpr double kHideDuration = 0.3;

    static std::shared_ptr<ArcProgressView> create(const graphics::Rect& frame = {});

    // Starts the countdown from an empty ring and shows the view. A duration that is not above
    // zero has nothing to count: the ring shows full at once and no timer runs.
    void showFor(double seconds);
    // Stops the countdown where it is and hides the view, fading out when animated.
    void hide(bool animated);

    float progress() const { return progress_; }
    void setProgress(float progress);
    graphics::Color color() const;
    void setColor(graphics::Color color);
    float width() const { return width_; }
    void setWidth(float width) { width_ = width; }
    float radius() const { return radius_; }
    void setRadius(float radius) { radius_ = radius; }
    double preferedIntervalForTimer() const { return preferedIntervalForTimer_; }
    void setPreferedIntervalForTimer(double seconds) { preferedIntervalForTimer_ = seconds; }
    float perInterval() const { return perInterval_; }

    // The running tick, none once the ring is full or the countdown was stopped.
    std::shared_ptr<foundation::Timer> timer() const;
    void finishTimer();
    void timerInvoked(foundation::Timer& timer);

    void draw(graphics::DrawingContext& context) override;

protected:
    explicit ArcProgressView(const graphics::Rect& frame);

private:
    mutable std::recursive_mutex lock_;
    std::shared_ptr<foundation::Timer> timer_;
    std::atomic<float> progress_{0};
    float perInterval_ = 0;
    mutable std::mutex colorMutex_;
    graphics::Color color_ = graphics::Color::whiteColor();
    std::atomic<float> width_{10};
    std::atomic<float> radius_{50};
    std::atomic<double> preferedIntervalForTimer_{0.075};
};

using ArcProgressViewPtr = std::shared_ptr<ArcProgressView>;
