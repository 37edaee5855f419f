/*
 * Routes host input into a view tree. handleTouches turns one step of raw finger changes into
 * Touch objects and hit-tests the new ones. It hands the changed touches first to gesture
 * recognizers, then to the touched views, then forgets finished touches and lays the tree out.
 * Recognizers found along a touch's view chain gather in activeRecognizers_, which the recognizer
 * callbacks below use to fail rivals, cancel view touches and release waiters. A weak global
 * remembers the key window, and the last tap's place and time carry over between steps to count
 * multi-taps.
 */
#include "platform/ui/core/Window.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/core/GestureRecognizer.h"

namespace ui {

namespace {
// Weak, so being key never keeps a window alive; keyWindow() returns null once it is gone.
std::weak_ptr<Window> keyWindowRef;
// Two taps closer than this in time and distance make a double tap.
constexpr foundation::TimeInterval kMultiTapInterval = 0.35;
constexpr float kMultiTapDistance = 20;

// Touches grouped by the view they hit, the views in the order their first touch came.
using TouchesByView = std::vector<std::pair<std::shared_ptr<View>, TouchSet>>;

// Touches with no view are left out; a linear search keeps each view's touches in arrival order
// and the views in the order of their first touch.
void addToItsView(TouchesByView& groups, const TouchPtr& touch) {
    auto view = touch->view();
    if (!view) return;
    auto it = std::find_if(groups.begin(), groups.end(), [&](const auto& e) { return e.first == view; });
    if (it == groups.end())
        groups.push_back({view, TouchSet{touch}});
    else
        it->second.push_back(touch);
}
}  // namespace

std::shared_ptr<Window> Window::create(const graphics::Rect& frame) {
    return std::shared_ptr<Window>(new Window(frame));
}

Window::Window(const graphics::Rect& frame) : View(frame) {}

// The window that was key has its flag cleared before this one takes the role.
void Window::makeKeyAndVisible() {
    if (auto old = keyWindowRef.lock()) old->key_ = false;
    key_ = true;
    keyWindowRef = std::static_pointer_cast<Window>(shared_from_this());
    setHidden(false);
    layoutTree();
}

std::shared_ptr<Window> Window::keyWindow() {
    return keyWindowRef.lock();
}

TouchSet Window::activeTouches() const {
    TouchSet out;
    for (const auto& [id, t] : touches_) out.push_back(t);
    return out;
}

void Window::layoutTree() {
    layoutIfNeeded();
}

std::vector<std::shared_ptr<GestureRecognizer>> Window::recognizersFor(const View& view) const {
    std::vector<std::shared_ptr<GestureRecognizer>> out;
    // Walks from the view up through its superviews, so the deepest view's recognizers come first
    // and the root's last.
    for (auto v = std::static_pointer_cast<const View>(view.shared_from_this()); v; v = v->superview()) {
        for (const auto& r : v->gestureRecognizers()) out.push_back(r);
    }
    return out;
}

void Window::handleTouches(const std::vector<TouchInput>& changes) {
    auto self = std::static_pointer_cast<Window>(shared_from_this());
    const foundation::TimeInterval now = foundation::systemClock()->now();
    TouchSet began, moved, ended, cancelled;
    // A recognizer that finished when the last finger lifted in an earlier step is back to
    // Possible before a new touch looks for recognizers.
    settleRecognizers();

    for (const auto& c : changes) {
        auto found = touches_.find(c.identifier);
        if (c.phase == TouchPhase::Began) {
            if (found != touches_.end()) continue;  // a host repeating itself
            auto touch = Touch::create(c.identifier, self, c.location, now);
            auto hit = hitTest(c.location, nullptr);
            // A point that hits no subview still gets a view: the window itself.
            if (!hit) hit = self;
            touch->setView(hit);
            // Example: a touch ended at (100,100) at time 1.00, and the next begins at (110,105)
            // at 1.20. That is 11.2 points and 0.2 s away, so it gets tap count 2. A lastTapTime_
            // of -1 means no touch has ended yet, so the count is 1.
            const bool nearLast = std::hypot(c.location.x - lastTapLocation_.x,
                                             c.location.y - lastTapLocation_.y) <= kMultiTapDistance;
            const bool soon = lastTapTime_ >= 0 && now - lastTapTime_ <= kMultiTapInterval;
            touch->setTapCount(nearLast && soon ? lastTapCount_ + 1 : 1);
            // A view that takes one touch at a time does not hear a second finger, and while an
            // exclusive-touch view tracks a finger no other view hears one (nor it, while others do).
            for (const auto& [id, other] : touches_) {
                const auto otherView = other->view();
                if (otherView == hit && !hit->isMultipleTouchEnabled()) touch->setCancelledForView(true);
                if (otherView != hit && otherView &&
                    (hit->isExclusiveTouch() || otherView->isExclusiveTouch()))
                    touch->setCancelledForView(true);
            }
            // Only recognizers whose shouldReceive accepts the touch watch it; each joins
            // activeRecognizers_ once, however many touches it gets.
            std::vector<std::weak_ptr<GestureRecognizer>> watching;
            for (const auto& r : recognizersFor(*hit)) {
                if (!r->shouldReceive(*touch)) continue;
                watching.push_back(r);
                if (std::find(activeRecognizers_.begin(), activeRecognizers_.end(), r) ==
                    activeRecognizers_.end())
                    activeRecognizers_.push_back(r);
            }
            touch->setGestureRecognizers(std::move(watching));
            touches_[c.identifier] = touch;
            began.push_back(touch);
            continue;
        }
        // Changes for identifiers not down, never begun or already ended, are dropped.
        if (found == touches_.end()) continue;
        const auto& touch = found->second;
        touch->update(c.phase, c.location, now);
        // Stationary touches are delivered together with the moved ones.
        if (c.phase == TouchPhase::Moved || c.phase == TouchPhase::Stationary) moved.push_back(touch);
        if (c.phase == TouchPhase::Ended) ended.push_back(touch);
        if (c.phase == TouchPhase::Cancelled) cancelled.push_back(touch);
    }

    // Built after every change is applied and before ended or cancelled touches are erased, so the
    // event still lists them.
    const Event event(activeTouches(), now);
    if (!began.empty()) deliver(TouchPhase::Began, began, event);
    if (!moved.empty()) deliver(TouchPhase::Moved, moved, event);
    if (!ended.empty()) deliver(TouchPhase::Ended, ended, event);
    if (!cancelled.empty()) deliver(TouchPhase::Cancelled, cancelled, event);

    // When several touches end in one step, the last in the list sets what the next tap is
    // compared against.
    for (const auto& t : ended) {
        lastTapLocation_ = t->locationInWindow();
        lastTapTime_ = now;
        lastTapCount_ = t->tapCount();
        touches_.erase(t->identifier());
    }
    for (const auto& t : cancelled) touches_.erase(t->identifier());
    finishStep();
}

void Window::deliver(TouchPhase phase, const TouchSet& changed, const Event& event) {
    // Recognizers see the touches first, deepest view's recognizers first.
    const auto recognizers = activeRecognizers_;
    for (const auto& r : recognizers) {
        TouchSet mine;
        for (const auto& t : changed) {
            for (const auto& w : t->gestureRecognizers()) {
                if (w.lock() == r) mine.push_back(t);
            }
        }
        if (mine.empty()) continue;
        switch (phase) {
            case TouchPhase::Began:
                r->handleTouchesBegan(mine, event);
                break;
            case TouchPhase::Moved:
            case TouchPhase::Stationary:
                r->handleTouchesMoved(mine, event);
                break;
            case TouchPhase::Ended:
                r->handleTouchesEnded(mine, event);
                break;
            case TouchPhase::Cancelled:
                r->handleTouchesCancelled(mine, event);
                break;
        }
    }
    // Then the views, in the order their touches arrived, skipping touches a recognizer took.
    TouchesByView byView;
    for (const auto& t : changed) {
        // Recognizers still received these touches above; only the views are spared them.
        if (!t->isCancelledForView()) addToItsView(byView, t);
    }
    for (const auto& [view, touches] : byView) {
        switch (phase) {
            case TouchPhase::Began:
                view->touchesBegan(touches, event);
                break;
            case TouchPhase::Moved:
            case TouchPhase::Stationary:
                view->touchesMoved(touches, event);
                break;
            case TouchPhase::Ended:
                view->touchesEnded(touches, event);
                break;
            case TouchPhase::Cancelled:
                view->touchesCancelled(touches, event);
                break;
        }
    }
}

void Window::settleRecognizers() {
    // Does nothing while any finger is down, so no recognizer is reset in the middle of a gesture.
    if (!touches_.empty()) return;
    const auto recognizers = activeRecognizers_;
    for (const auto& r : recognizers) r->resetIfFinished();
    activeRecognizers_.erase(std::remove_if(activeRecognizers_.begin(), activeRecognizers_.end(),
                                            [](const auto& r) { return r->isIdle(); }),
                             activeRecognizers_.end());
}

void Window::finishStep() {
    settleRecognizers();
    layoutTree();
}

namespace {
// True when either recognizer's delegate allows the pair; with no delegates, false.
bool simultaneous(GestureRecognizer& a, GestureRecognizer& b) {
    auto da = a.delegate();
    auto db = b.delegate();
    return (da && da->gestureRecognizerShouldRecognizeSimultaneously(a, b)) ||
           (db && db->gestureRecognizerShouldRecognizeSimultaneously(b, a));
}
}  // namespace

bool Window::gestureRecognizerMayBegin(GestureRecognizer& recognizer) const {
    for (const auto& other : activeRecognizers_) {
        // Only rivals that have already recognized can block, and only when they share a touch
        // with this one.
        if (other.get() == &recognizer || !other->hasRecognized()) continue;
        if (other->sharesTouchWith(recognizer) && !simultaneous(recognizer, *other)) return false;
    }
    return true;
}

void Window::gestureRecognizerDidRecognize(GestureRecognizer& recognizer) {
    // Held strongly so the recognizer outlives its removal from the list during the calls below;
    // also compared against the weak failure requirements.
    auto keep = recognizer.shared_from_this();
    const auto recognizers = activeRecognizers_;
    for (const auto& other : recognizers) {
        if (other.get() == &recognizer) continue;
        if (other->state() != GestureRecognizerState::Possible) continue;
        const auto& reqs = other->failureRequirements();
        const bool waits =
            std::any_of(reqs.begin(), reqs.end(), [&](const auto& w) { return w.lock() == keep; });
        // A rival still Possible that needs this one to fail can no longer succeed, so it fails as
        // well.
        if (waits) {
            other->requirementChanged();
            other->fail();
            continue;
        }
        // Other Possible rivals fail unless they share no touch or a delegate lets both run.
        if (other->sharesTouchWith(recognizer) && !simultaneous(recognizer, *other)) other->fail();
    }
    if (!recognizer.cancelsTouchesInView()) return;
    TouchesByView byView;
    for (const auto& t : activeTouches()) {
        // Touches already cancelled for their view are skipped, so no view hears touchesCancelled
        // twice for one touch.
        if (!recognizer.isTracking(*t) || t->isCancelledForView()) continue;
        t->setCancelledForView(true);
        addToItsView(byView, t);
    }
    if (byView.empty()) return;
    const Event event(activeTouches(), foundation::systemClock()->now());
    for (const auto& [view, touches] : byView) view->touchesCancelled(touches, event);
}

void Window::gestureRecognizerDidFail(GestureRecognizer& recognizer) {
    auto keep = recognizer.shared_from_this();
    const auto recognizers = activeRecognizers_;
    for (const auto& other : recognizers) {
        // Every other active recognizer is told, not only those that listed this one; each checks
        // its own requirements.
        if (other.get() != &recognizer) other->requirementChanged();
    }
    // A failure between touches (a multi-tap that timed out) settles the waiting recognizers now.
    settleRecognizers();
}

bool Window::handleScrollWheel(graphics::Point location, graphics::Size delta) {
    // Offered from the deepest view under the point outward; the first view to return true ends
    // the walk.
    for (auto view = hitTest(location, nullptr); view; view = view->superview()) {
        if (view->scrollWheel(delta)) return true;
    }
    return false;
}

}  // namespace ui
