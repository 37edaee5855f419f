#pragma once

#include <map>
#include <memory>
#include <vector>

#include "platform/ui/core/View.h"

namespace ui {

class ViewController;

// One finger's change in an input step, in window points.
struct TouchInput {
    int identifier = 0;
    TouchPhase phase = TouchPhase::Began;
    graphics::Point location;
};

// The root of a view tree and the place where input enters it. Hosts (the SDL window, the test
// driver) feed touches with handleTouches; the window hit-tests new touches, feeds gesture
// recognizers, then the touched views, and runs layout after each step.
class Window : public View {
    TN_OBJECT(Window, View);

public:
    static std::shared_ptr<Window> create(const graphics::Rect& frame);

    void makeKeyAndVisible();
    bool isKeyWindow() const { return key_; }
    static std::shared_ptr<Window> keyWindow();

    // The controller whose view fills the window; its appearance hooks run on the next turn of
    // the main queue (defined with the view controllers).
    void setRootViewController(std::shared_ptr<ViewController> controller);
    const std::shared_ptr<ViewController>& rootViewController() const { return rootViewController_; }

    // Points to pixels of the screen the window shows on.
    float screenScale() const { return screenScale_; }
    void setScreenScale(float s) { screenScale_ = s; }

    // One input step: all changes that happened at the same moment (a pinch moves two fingers).
    // Timestamps come from the system clock.
    void handleTouches(const std::vector<TouchInput>& changes);
    void handleTouch(int identifier, TouchPhase phase, graphics::Point location) {
        handleTouches({TouchInput{identifier, phase, location}});
    }
    // Touches down right now.
    TouchSet activeTouches() const;
    // A scroll wheel turned over `location` by `delta` points: offered to the view under it and its
    // ancestors; false when none takes it (the host may then use the wheel otherwise).
    bool handleScrollWheel(graphics::Point location, graphics::Size delta);

    // Runs layoutSubviews on every view of the tree that needs it, parents first.
    void layoutTree();

    // Called by a recognizer when it recognizes: cancels its view's touches if it wants that and
    // fails the rivals that may not run with it.
    void gestureRecognizerDidRecognize(GestureRecognizer& recognizer);
    // False when a rival that may not run together with it has already begun on a shared touch.
    bool gestureRecognizerMayBegin(GestureRecognizer& recognizer) const;
    // Called when a recognizer fails: recognizers that waited for it may now go ahead.
    void gestureRecognizerDidFail(GestureRecognizer& recognizer);

protected:
    explicit Window(const graphics::Rect& frame);

private:
    void deliver(TouchPhase phase, const TouchSet& changed, const Event& event);
    std::vector<std::shared_ptr<GestureRecognizer>> recognizersFor(const View& view) const;
    std::vector<std::shared_ptr<GestureRecognizer>> recognizersOf(const TouchSet& touches) const;
    void finishStep();
    // With no finger down: finished recognizers go back to Possible and idle ones are dropped.
    void settleRecognizers();

    std::map<int, TouchPtr> touches_;
    std::vector<std::shared_ptr<GestureRecognizer>> activeRecognizers_;
    std::shared_ptr<ViewController> rootViewController_;
    float screenScale_ = 2;
    bool key_ = false;
    // Double taps: where and when the last touch ended.
    graphics::Point lastTapLocation_;
    foundation::TimeInterval lastTapTime_ = -1;
    int lastTapCount_ = 0;
};

using WindowPtr = std::shared_ptr<Window>;

}  // namespace ui
