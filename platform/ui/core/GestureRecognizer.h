#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/foundation/Object.h"
#include "platform/graphics/Geometry.h"
#include "platform/ui/core/Touch.h"

namespace ui {

class View;
class GestureRecognizer;

enum class GestureRecognizerState { Possible, Began, Changed, Ended, Cancelled, Failed };
// A discrete gesture (tap) goes straight from Possible to Recognized.
constexpr GestureRecognizerState GestureRecognizerStateRecognized = GestureRecognizerState::Ended;

class GestureRecognizerDelegate {
public:
    virtual ~GestureRecognizerDelegate() = default;
    virtual bool gestureRecognizerShouldBegin(GestureRecognizer&) { return true; }
    virtual bool gestureRecognizerShouldReceiveTouch(GestureRecognizer&, const Touch&) { return true; }
    virtual bool gestureRecognizerShouldRecognizeSimultaneously(GestureRecognizer&,
                                                                GestureRecognizer& /*other*/) {
        return false;
    }
};

// Watches the touches of its view (and the view's subviews) and reports a gesture to its
// targets. The window feeds every recognizer of the touched view and its ancestors before the
// view itself; once one recognizes, the others fail unless a delegate lets them run together,
// and with cancelsTouchesInView the view gets touchesCancelled and nothing further.
class GestureRecognizer : public foundation::Object, public std::enable_shared_from_this<GestureRecognizer> {
    TN_ROOT_OBJECT(GestureRecognizer);

public:
    using Action = std::function<void(GestureRecognizer& recognizer)>;

    virtual ~GestureRecognizer() = default;

    // Targets are held weakly, as controls hold theirs; an empty target always runs.
    void addTarget(std::weak_ptr<void> target, Action action);
    void addAction(Action action) { addTarget({}, std::move(action)); }
    void removeTarget(const void* target);

    GestureRecognizerState state() const { return state_; }
    std::shared_ptr<View> view() const { return view_.lock(); }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled);
    bool cancelsTouchesInView() const { return cancelsTouchesInView_; }
    void setCancelsTouchesInView(bool c) { cancelsTouchesInView_ = c; }
    void setDelegate(std::weak_ptr<GestureRecognizerDelegate> d) { delegate_ = std::move(d); }
    std::shared_ptr<GestureRecognizerDelegate> delegate() const { return delegate_.lock(); }
    // This recognizer waits for `other` to fail before it may recognize.
    void requireGestureRecognizerToFail(const std::shared_ptr<GestureRecognizer>& other);

    // Centroid of the tracked touches in `view` (nullptr: window).
    virtual graphics::Point locationInView(const View* view) const;
    size_t numberOfTouches() const { return touches_.size(); }
    graphics::Point locationOfTouch(size_t index, const View* view) const;

    // --- Called by the window and the views; not for application code. ---
    void attach(const std::shared_ptr<View>& view) { view_ = view; }
    void detach() { view_.reset(); }
    bool shouldReceive(const Touch& touch);
    void handleTouchesBegan(const TouchSet& touches, const Event& event);
    void handleTouchesMoved(const TouchSet& touches, const Event& event);
    void handleTouchesEnded(const TouchSet& touches, const Event& event);
    void handleTouchesCancelled(const TouchSet& touches, const Event& event);
    // Forces the state to Failed (another recognizer won).
    void fail();
    // Back to Possible once a finished gesture's touches are all up.
    void resetIfFinished();
    // The window calls this when a recognizer this one waits for has failed or recognized.
    void requirementChanged();
    bool isTracking(const Touch& touch) const;
    // Nothing under way, nothing pending: the window may forget this recognizer until a new touch.
    bool isIdle() const {
        return state_ == GestureRecognizerState::Possible && touches_.empty() && !pending_ && !isInProgress();
    }
    bool hasRecognized() const;
    bool sharesTouchWith(const GestureRecognizer& other) const;
    // A one-finger single tap does not take a touch that began on an enabled control inside its
    // view: the control's own action wins, as users expect of a button inside a tappable area.
    virtual bool yieldsToControls() const { return false; }
    const std::vector<std::weak_ptr<GestureRecognizer>>& failureRequirements() const {
        return requiredToFail_;
    }

protected:
    GestureRecognizer() = default;

    // Subclasses read the touches and move the state with setState.
    virtual void touchesBegan(const TouchSet& touches, const Event& event) = 0;
    virtual void touchesMoved(const TouchSet& touches, const Event& event) = 0;
    virtual void touchesEnded(const TouchSet& touches, const Event& event) = 0;
    virtual void touchesCancelled(const TouchSet& touches, const Event& event);
    virtual void reset() {}
    // True while the gesture is under way, so that recognizers waiting for this one to fail wait.
    virtual bool isInProgress() const { return !touches_.empty(); }

    // Moves to `state`, asks the delegate before beginning, tells the window so it can cancel
    // the view's touches and fail rivals, and calls the targets.
    void setState(GestureRecognizerState state);
    const TouchSet& touches() const { return touches_; }

private:
    void sendActions();
    bool waitingForFailure() const;
    void applyState(GestureRecognizerState state);

    std::weak_ptr<View> view_;
    // Where the touches were when the last of them lifted, so a finished gesture still answers
    // its location.
    graphics::Point lastLocationInWindow_;
    struct Entry {
        std::weak_ptr<void> target;
        bool hasTarget = false;
        Action action;
    };
    std::vector<Entry> actions_;
    std::weak_ptr<GestureRecognizerDelegate> delegate_;
    std::vector<std::weak_ptr<GestureRecognizer>> requiredToFail_;
    TouchSet touches_;
    GestureRecognizerState state_ = GestureRecognizerState::Possible;
    // A recognition held back until the recognizers this one waits for have failed.
    bool pending_ = false;
    GestureRecognizerState pendingState_ = GestureRecognizerState::Possible;
    bool enabled_ = true;
    bool cancelsTouchesInView_ = true;
};

using GestureRecognizerPtr = std::shared_ptr<GestureRecognizer>;

}  // namespace ui
