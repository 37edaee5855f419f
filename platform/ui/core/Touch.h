#pragma once

#include <memory>
#include <vector>

#include "platform/foundation/Clock.h"
#include "platform/graphics/Geometry.h"

namespace ui {

class View;
class Window;
class GestureRecognizer;

enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };

// One finger on the glass. The window keeps the same Touch object from the finger going down
// until it lifts, so responders may compare touches by identity.
class Touch {
public:
    static std::shared_ptr<Touch> create(int identifier, const std::shared_ptr<Window>& window,
                                         graphics::Point location, foundation::TimeInterval timestamp);

    int identifier() const { return identifier_; }
    TouchPhase phase() const { return phase_; }
    int tapCount() const { return tapCount_; }
    foundation::TimeInterval timestamp() const { return timestamp_; }
    // The view the touch began in (the hit-test result); it keeps that view until it ends.
    std::shared_ptr<View> view() const { return view_.lock(); }
    std::shared_ptr<Window> window() const { return window_.lock(); }

    // Location in `view`'s coordinates; nullptr means the window's.
    graphics::Point locationInView(const View* view) const;
    graphics::Point previousLocationInView(const View* view) const;
    graphics::Point locationInWindow() const { return location_; }

    // Recognizers that see this touch; filled by the window when the touch begins.
    const std::vector<std::weak_ptr<GestureRecognizer>>& gestureRecognizers() const { return recognizers_; }

    // Host side: the window moves the touch along.
    void update(TouchPhase phase, graphics::Point location, foundation::TimeInterval timestamp);
    void setView(const std::shared_ptr<View>& view) { view_ = view; }
    void setTapCount(int count) { tapCount_ = count; }
    void setGestureRecognizers(std::vector<std::weak_ptr<GestureRecognizer>> r) {
        recognizers_ = std::move(r);
    }
    // Set once a recognizer has cancelled the touch for its view: the view hears nothing more of it.
    bool isCancelledForView() const { return cancelledForView_; }
    void setCancelledForView(bool c) { cancelledForView_ = c; }

private:
    Touch() = default;

    int identifier_ = 0;
    TouchPhase phase_ = TouchPhase::Began;
    int tapCount_ = 1;
    foundation::TimeInterval timestamp_ = 0;
    graphics::Point location_;
    graphics::Point previous_;
    std::weak_ptr<View> view_;
    std::weak_ptr<Window> window_;
    std::vector<std::weak_ptr<GestureRecognizer>> recognizers_;
    bool cancelledForView_ = false;
};

using TouchPtr = std::shared_ptr<Touch>;
using TouchSet = std::vector<TouchPtr>;

// The touches of one input step: those that changed, and every touch still down.
class Event {
public:
    Event(TouchSet all, foundation::TimeInterval timestamp) : all_(std::move(all)), timestamp_(timestamp) {}

    const TouchSet& allTouches() const { return all_; }
    TouchSet touchesForView(const View* view) const;
    foundation::TimeInterval timestamp() const { return timestamp_; }

private:
    TouchSet all_;
    foundation::TimeInterval timestamp_ = 0;
};

}  // namespace ui
