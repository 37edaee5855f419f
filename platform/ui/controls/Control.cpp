/*
 * Implements a control's state flags, its target-action table and the tracking of a single touch.
 * The touch handlers follow one touch from began to ended or cancelled, keeping touchInside_ and
 * highlighted_ up to date. While tracking_ is true they call the subclass tracking hooks, and each
 * handler then sends its control events through sendActionsForControlEvents. The state setters
 * call stateDidChange only when a value really changes, so a redundant call costs no redraw.
 */
#include "platform/ui/controls/Control.h"

#include <algorithm>

namespace ui {

std::shared_ptr<Control> Control::create(const graphics::Rect& frame) {
    return std::shared_ptr<Control>(new Control(frame));
}

void Control::setEnabled(bool enabled) {
    if (enabled == enabled_) return;
    enabled_ = enabled;
    if (!enabled) {
        // A control switched off mid-touch forgets the touch: its end must not fire an action.
        if (tracking_) cancelTracking(nullptr);
        trackedTouch_.reset();
        tracking_ = touchInside_ = highlighted_ = false;
    }
    // Runs when the control is enabled and when it is disabled.
    stateDidChange();
}

void Control::setSelected(bool selected) {
    if (selected == selected_) return;
    selected_ = selected;
    stateDidChange();
}

void Control::setHighlighted(bool highlighted) {
    if (highlighted == highlighted_) return;
    highlighted_ = highlighted;
    stateDidChange();
}

uint32_t Control::state() const {
    // The flags are OR-ed together: a disabled, selected control gives 2 | 4 = 6, and a plain
    // enabled one gives 0.
    uint32_t s = ControlStateNormal;
    if (highlighted_) s |= ControlStateHighlighted;
    if (!enabled_) s |= ControlStateDisabled;
    if (selected_) s |= ControlStateSelected;
    return s;
}

void Control::addTarget(std::weak_ptr<void> target, Action action, uint32_t events) {
    // An empty action or an empty event mask is dropped, and nothing is stored.
    if (!action || events == 0) return;
    // An empty weak_ptr counts as expired, so addAction stores hasTarget false. That lets dispatch
    // tell "no target, always run" apart from "target gone, skip".
    const bool hasTarget = !target.expired();
    entries_.push_back(Entry{std::move(target), hasTarget, std::move(action), events});
}

void Control::removeTarget(const void* target, uint32_t events) {
    for (auto& e : entries_) {
        // With nullptr, the bits are cleared from every entry, targetless ones included. An entry
        // whose target has expired locks to null and so never matches a real pointer.
        if (target == nullptr || (e.hasTarget && e.target.lock().get() == target)) e.events &= ~events;
    }
    // Entries left with no event bits are erased, so clearing all of an entry's events removes it
    // entirely.
    entries_.erase(
        std::remove_if(entries_.begin(), entries_.end(), [](const Entry& e) { return e.events == 0; }),
        entries_.end());
}

uint32_t Control::allControlEvents() const {
    uint32_t all = 0;
    for (const auto& e : entries_) all |= e.events;
    return all;
}

void Control::sendActionsForControlEvents(uint32_t events) {
    // Keep this control alive and work on a copy: an action may remove the control or its actions.
    auto self = shared_from_this();
    const auto entries = entries_;
    for (const auto& e : entries) {
        // A single shared bit is enough, so an entry registered for ControlEventAllTouchEvents
        // matches a mask of just TouchDown.
        if ((e.events & events) == 0) continue;
        std::shared_ptr<void> target;
        if (e.hasTarget) {
            // Holding the locked pointer keeps the target alive for the length of its action.
            target = e.target.lock();
            if (!target) continue;
        }
        e.action(*this);
    }
}

std::shared_ptr<View> Control::hitTest(graphics::Point point, const Event* event) {
    // Returning nullptr makes hit testing go on past this view.
    return enabled_ ? View::hitTest(point, event) : nullptr;
}

bool Control::beginTracking(const Touch&, const Event&) {
    return true;
}
bool Control::continueTracking(const Touch&, const Event&) {
    return true;
}
void Control::endTracking(const Touch*, const Event*) {}
void Control::cancelTracking(const Event*) {}

void Control::touchesBegan(const TouchSet& touches, const Event& event) {
    // Only one touch is tracked, so a second finger is ignored while trackedTouch_ is set.
    // Disabled controls ignore touches entirely.
    if (!enabled_ || trackedTouch_ || touches.empty()) return;
    auto self = shared_from_this();
    trackedTouch_ = touches.front();
    touchInside_ = true;
    // tracking_ is set before setHighlighted runs, so an override already sees the control as
    // tracking.
    tracking_ = true;
    setHighlighted(true);
    // The hook's answer decides whether continueTracking and endTracking are called later.
    // TouchDown is sent either way.
    tracking_ = beginTracking(*trackedTouch_, event);
    const uint32_t events =
        ControlEventTouchDown | (trackedTouch_->tapCount() > 1 ? ControlEventTouchDownRepeat : 0u);
    sendActionsForControlEvents(events);
}

void Control::touchesMoved(const TouchSet& touches, const Event& event) {
    if (!trackedTouch_ || std::find(touches.begin(), touches.end(), trackedTouch_) == touches.end()) return;
    auto self = shared_from_this();
    const graphics::Point p = trackedTouch_->locationInView(this);
    const bool wasInside = touchInside_;
    // A negative inset grows the bounds. With the default slop of 70, a 44-point-wide control
    // counts x from -70 to 114 as inside.
    touchInside_ = bounds().insetBy(-touchSlop(), -touchSlop()).contains(p);
    setHighlighted(touchInside_);
    if (tracking_) tracking_ = continueTracking(*trackedTouch_, event);
    uint32_t events = touchInside_ ? ControlEventTouchDragInside : ControlEventTouchDragOutside;
    if (wasInside != touchInside_)
        events |= touchInside_ ? ControlEventTouchDragEnter : ControlEventTouchDragExit;
    sendActionsForControlEvents(events);
}

void Control::touchesEnded(const TouchSet& touches, const Event& event) {
    if (!trackedTouch_ || std::find(touches.begin(), touches.end(), trackedTouch_) == touches.end()) return;
    auto self = shared_from_this();
    // The member is cleared before any hook or action runs, so a touch that begins from inside an
    // action can be tracked.
    auto touch = std::move(trackedTouch_);
    trackedTouch_.reset();
    const graphics::Point p = touch->locationInView(this);
    touchInside_ = bounds().insetBy(-touchSlop(), -touchSlop()).contains(p);
    if (tracking_) endTracking(touch.get(), &event);
    tracking_ = false;
    setHighlighted(false);
    // Inside or outside is judged at the lift point, with the same slop as for moves.
    sendActionsForControlEvents(touchInside_ ? ControlEventTouchUpInside : ControlEventTouchUpOutside);
    touchInside_ = false;
}

void Control::touchesCancelled(const TouchSet& touches, const Event& event) {
    if (!trackedTouch_ || std::find(touches.begin(), touches.end(), trackedTouch_) == touches.end()) return;
    auto self = shared_from_this();
    // The touch ends without a position check and always reports TouchCancel.
    trackedTouch_.reset();
    if (tracking_) cancelTracking(&event);
    tracking_ = false;
    touchInside_ = false;
    setHighlighted(false);
    sendActionsForControlEvents(ControlEventTouchCancel);
}

}  // namespace ui
