/*
 * Runs one touch gesture's state machine. The window feeds touches through the handleTouches
 * methods, which keep the tracked touch list and forward them to the subclass hooks. Subclasses
 * move the state with setState. Leaving Possible for Began or Ended must first pass the delegate,
 * enabled controls, the window and this recognizer's failure requirements, and it may be held back
 * as pending until requirementChanged releases it. applyState stores each accepted state, tells
 * the window about recognition or failure and calls the targets. resetIfFinished returns to
 * Possible once every touch has lifted.
 */
#include "platform/ui/core/GestureRecognizer.h"

#include <algorithm>

#include "platform/ui/controls/Control.h"
#include "platform/ui/core/View.h"
#include "platform/ui/core/Window.h"

namespace ui {

using State = GestureRecognizerState;

namespace {
// These are the states in which the handlers forward no more touches until resetIfFinished brings
// the recognizer back to Possible.
bool isTerminal(State s) {
    return s == State::Ended || s == State::Cancelled || s == State::Failed;
}
// Ended counts here so that a discrete gesture going straight from Possible to Ended is seen as
// recognized by those that require it to fail.
bool isRecognizing(State s) {
    return s == State::Began || s == State::Changed || s == State::Ended;
}
}  // namespace

// hasTarget is fixed when the action is added. An entry added with no target, or with one already
// expired, always runs. An entry whose target expires later is skipped by sendActions.
void GestureRecognizer::addTarget(std::weak_ptr<void> target, Action action) {
    if (!action) return;
    const bool hasTarget = !target.expired();
    actions_.push_back(Entry{std::move(target), hasTarget, std::move(action)});
}

// A null target removes every entry, including those without a target. Otherwise an entry matches
// only while its target is still alive at that address.
void GestureRecognizer::removeTarget(const void* target) {
    actions_.erase(std::remove_if(actions_.begin(), actions_.end(),
                                  [&](const Entry& e) {
                                      return target == nullptr ||
                                             (e.hasTarget && e.target.lock().get() == target);
                                  }),
                   actions_.end());
}

// Disabling goes through applyState, so Began or Changed moves to Cancelled and the targets hear
// it. Possible moves to Failed without asking the delegate or the requirements.
void GestureRecognizer::setEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    if (!enabled) {
        // Switching a recognizer off mid-gesture cancels it.
        if (state_ == State::Began || state_ == State::Changed)
            applyState(State::Cancelled);
        else if (state_ == State::Possible)
            applyState(State::Failed);
        // The list must be cleared first, because resetIfFinished does nothing while any touch is
        // tracked.
        touches_.clear();
        resetIfFinished();
    }
}

// A null pointer and this recognizer itself are ignored. Duplicates are not filtered. The link is
// held weakly, so a recognizer that has gone away no longer blocks this one.
void GestureRecognizer::requireGestureRecognizerToFail(const std::shared_ptr<GestureRecognizer>& other) {
    if (other && other.get() != this) requiredToFail_.push_back(other);
}

// The result is the average of the tracked touches. For example, touches at (10,20) and (30,40)
// give (20,30). With no touches it is the window point saved when the last touch lifted, converted
// into `view`.
graphics::Point GestureRecognizer::locationInView(const View* view) const {
    if (touches_.empty()) {
        return view ? view->convertPointFromView(lastLocationInWindow_, nullptr) : lastLocationInWindow_;
    }
    float x = 0, y = 0;
    for (const auto& t : touches_) {
        const graphics::Point p = t->locationInView(view);
        x += p.x, y += p.y;
    }
    const float n = static_cast<float>(touches_.size());
    return {x / n, y / n};
}

// An index past the end gives a default point instead of failing.
graphics::Point GestureRecognizer::locationOfTouch(size_t index, const View* view) const {
    return index < touches_.size() ? touches_[index]->locationInView(view) : graphics::Point{};
}

// A missing delegate counts as consent. A disabled or detached recognizer refuses every touch.
bool GestureRecognizer::shouldReceive(const Touch& touch) {
    if (!enabled_ || view() == nullptr) return false;
    auto d = delegate();
    return !d || d->gestureRecognizerShouldReceiveTouch(*this, touch);
}

// Matching is by object identity, not by position.
bool GestureRecognizer::isTracking(const Touch& touch) const {
    return std::any_of(touches_.begin(), touches_.end(),
                       [&](const TouchPtr& t) { return t.get() == &touch; });
}

bool GestureRecognizer::hasRecognized() const {
    return isRecognizing(state_);
}

bool GestureRecognizer::sharesTouchWith(const GestureRecognizer& other) const {
    return std::any_of(touches_.begin(), touches_.end(),
                       [&](const TouchPtr& t) { return other.isTracking(*t); });
}

namespace {
// Keeps, in event order, only the touches this recognizer took in at began.
TouchSet tracked(const TouchSet& touches, const GestureRecognizer& r) {
    TouchSet out;
    for (const auto& t : touches) {
        if (r.isTracking(*t)) out.push_back(t);
    }
    return out;
}
}  // namespace

void GestureRecognizer::handleTouchesBegan(const TouchSet& touches, const Event& event) {
    if (isTerminal(state_) || touches.empty()) return;
    // Holding a strong reference keeps the recognizer alive while subclass code and targets run.
    // It also means the recognizer must already be owned by a shared_ptr.
    auto self = shared_from_this();
    for (const auto& t : touches) touches_.push_back(t);
    touchesBegan(touches, event);
}

void GestureRecognizer::handleTouchesMoved(const TouchSet& touches, const Event& event) {
    const TouchSet mine = tracked(touches, *this);
    if (isTerminal(state_) || mine.empty()) return;
    auto self = shared_from_this();
    touchesMoved(mine, event);
}

// Touches are removed only after touchesEnded, so the subclass still counts the lifting touches.
// They are removed even in terminal states, so touches_ can empty and a reset can happen.
void GestureRecognizer::handleTouchesEnded(const TouchSet& touches, const Event& event) {
    const TouchSet mine = tracked(touches, *this);
    if (mine.empty()) return;
    auto self = shared_from_this();
    // The centroid is saved only when this batch is every remaining touch. With two tracked and
    // one lifting, 2 != 1 and nothing is saved; when the second lifts, 1 == 1 and it is saved.
    if (touches_.size() == mine.size()) lastLocationInWindow_ = locationInView(nullptr);
    if (!isTerminal(state_)) touchesEnded(mine, event);
    for (const auto& t : mine)
        touches_.erase(std::remove(touches_.begin(), touches_.end(), t), touches_.end());
}

void GestureRecognizer::handleTouchesCancelled(const TouchSet& touches, const Event& event) {
    const TouchSet mine = tracked(touches, *this);
    if (mine.empty()) return;
    auto self = shared_from_this();
    // The same rule as for ended touches: the saved location is the centroid just before the last
    // touches leave.
    if (touches_.size() == mine.size()) lastLocationInWindow_ = locationInView(nullptr);
    if (!isTerminal(state_)) touchesCancelled(mine, event);
    for (const auto& t : mine)
        touches_.erase(std::remove(touches_.begin(), touches_.end(), t), touches_.end());
}

// By default a running continuous gesture becomes Cancelled, and one still in Possible becomes
// Failed.
void GestureRecognizer::touchesCancelled(const TouchSet&, const Event&) {
    setState(state_ == State::Began || state_ == State::Changed ? State::Cancelled : State::Failed);
}

// Only a recognizer still in Possible fails. Clearing pending_ drops any recognition it was
// holding back.
void GestureRecognizer::fail() {
    if (state_ == State::Possible) {
        pending_ = false;
        applyState(State::Failed);
    }
}

// Nothing happens while any touch is tracked. A pending recognizer in Possible is kept, so
// requirementChanged can still release it after its touches are up. reset() runs only when the
// state actually moved back.
void GestureRecognizer::resetIfFinished() {
    if (!touches_.empty()) return;
    if (isTerminal(state_) || (state_ == State::Possible && !pending_)) {
        const bool changed = state_ != State::Possible;
        state_ = State::Possible;
        pending_ = false;
        if (changed) reset();
    }
}

// A required recognizer blocks only while it is alive, still in Possible, and either in progress
// or holding its own pending recognition. One that has recognized, failed or gone idle does not
// block.
bool GestureRecognizer::waitingForFailure() const {
    for (const auto& weak : requiredToFail_) {
        auto r = weak.lock();
        if (r && r->state_ == State::Possible && (r->isInProgress() || r->pending_)) return true;
    }
    return false;
}

// Only a held recognition is affected. If any requirement has recognized, this one fails. If some
// requirement is still undecided, it keeps waiting. Otherwise the stored state is applied
// directly, since its gate checks already passed in setState.
void GestureRecognizer::requirementChanged() {
    if (!pending_) return;
    for (const auto& weak : requiredToFail_) {
        auto r = weak.lock();
        if (r && r->hasRecognized()) {
            pending_ = false;
            applyState(State::Failed);
            return;
        }
    }
    if (waitingForFailure()) return;
    pending_ = false;
    applyState(pendingState_);
}

void GestureRecognizer::setState(State s) {
    // Changed may repeat so that every movement reaches the targets; any other repeated state is
    // dropped.
    if (s == state_ && s != State::Changed) return;
    // The gate runs only when leaving Possible for a recognized state, in this order: delegate,
    // controls, window, requirements. Any refusal ends in Failed.
    if (state_ == State::Possible && (s == State::Began || s == State::Ended)) {
        auto d = delegate();
        bool allowed = !d || d->gestureRecognizerShouldBegin(*this);
        if (allowed && yieldsToControls()) {
            auto v = view();
            // Any tracked touch whose hit view is an enabled Control other than this recognizer's
            // own view blocks recognition.
            for (const auto& t : touches_) {
                auto hit = t->view();
                auto control = std::dynamic_pointer_cast<Control>(hit);
                if (control && control != v && control->isEnabled()) allowed = false;
            }
        }
        if (allowed) {
            if (auto v = view()) {
                if (auto w = v->window()) allowed = w->gestureRecognizerMayBegin(*this);
            }
        }
        if (!allowed) {
            applyState(State::Failed);
            return;
        }
        for (const auto& weak : requiredToFail_) {
            auto r = weak.lock();
            if (r && r->hasRecognized()) {
                applyState(State::Failed);
                return;
            }
        }
        // The state stays Possible and no targets run. pendingState_ remembers whether Began or
        // Ended was asked for.
        if (waitingForFailure()) {
            pending_ = true;
            pendingState_ = s;
            return;
        }
    }
    // A failure while waiting ends the wait and is applied normally below.
    if (pending_ && s == State::Failed) pending_ = false;
    if (pending_) {
        // Still waiting: a later step of the same gesture only updates what will be reported.
        if (s == State::Cancelled) {
            pending_ = false;
            applyState(State::Failed);
        }
        return;
    }
    applyState(s);
}

void GestureRecognizer::applyState(State s) {
    // State is stored before the window and targets are called, so their callbacks see the new
    // state. Failed reaches only the window. Possible calls no targets. Every other state calls
    // them.
    auto self = shared_from_this();
    const State old = state_;
    state_ = s;
    auto v = view();
    auto w = v ? v->window() : nullptr;
    if (old == State::Possible && (s == State::Began || s == State::Ended)) {
        if (w) w->gestureRecognizerDidRecognize(*this);
    }
    if (s == State::Failed) {
        if (w) w->gestureRecognizerDidFail(*this);
        return;
    }
    if (s != State::Possible) sendActions();
}

void GestureRecognizer::sendActions() {
    // The list is copied so that actions may add or remove targets during the loop. Each target is
    // locked for the length of its call, and expired targets are skipped.
    const auto actions = actions_;
    for (const auto& e : actions) {
        std::shared_ptr<void> target;
        if (e.hasTarget) {
            target = e.target.lock();
            if (!target) continue;
        }
        e.action(*this);
    }
}

}  // namespace ui
