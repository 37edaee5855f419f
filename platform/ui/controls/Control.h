#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "platform/ui/core/View.h"

namespace ui {

// Control events, as bits; raw values as the platform's.
enum ControlEvent : uint32_t {
    ControlEventTouchDown = 1 << 0,
    ControlEventTouchDownRepeat = 1 << 1,
    ControlEventTouchDragInside = 1 << 2,
    ControlEventTouchDragOutside = 1 << 3,
    ControlEventTouchDragEnter = 1 << 4,
    ControlEventTouchDragExit = 1 << 5,
    ControlEventTouchUpInside = 1 << 6,
    ControlEventTouchUpOutside = 1 << 7,
    ControlEventTouchCancel = 1 << 8,
    ControlEventValueChanged = 1 << 12,
    ControlEventAllTouchEvents = 0x0FFF,
    ControlEventAllEvents = 0xFFFFFFFF,
};

// Control states, as bits; Normal is no bit set.
enum ControlState : uint32_t {
    ControlStateNormal = 0,
    ControlStateHighlighted = 1 << 0,
    ControlStateDisabled = 1 << 1,
    ControlStateSelected = 1 << 2,
};

// A view that turns touches into target-action events. A target is held weakly: once it is gone
// its actions are skipped. Actions run in the order they were added.
class Control : public View {
    TN_OBJECT(Control, View);

public:
    using Action = std::function<void(Control& sender)>;

    static std::shared_ptr<Control> create(const graphics::Rect& frame = {});

    bool isEnabled() const { return enabled_; }
    virtual void setEnabled(bool enabled);
    bool isSelected() const { return selected_; }
    virtual void setSelected(bool selected);
    bool isHighlighted() const { return highlighted_; }
    virtual void setHighlighted(bool highlighted);
    uint32_t state() const;

    bool isTracking() const { return tracking_; }
    bool isTouchInside() const { return touchInside_; }

    // `target` may be empty (then the action always runs). Returns nothing; remove by target.
    void addTarget(std::weak_ptr<void> target, Action action, uint32_t events);
    void addAction(Action action, uint32_t events) { addTarget({}, std::move(action), events); }
    // Removes the events from every action of `target` (nullptr: of every action).
    void removeTarget(const void* target, uint32_t events);
    uint32_t allControlEvents() const;
    void sendActionsForControlEvents(uint32_t events);

    // A disabled control takes no touches; they pass to the views behind it.
    std::shared_ptr<View> hitTest(graphics::Point point, const Event* event) override;

    void touchesBegan(const TouchSet& touches, const Event& event) override;
    void touchesMoved(const TouchSet& touches, const Event& event) override;
    void touchesEnded(const TouchSet& touches, const Event& event) override;
    void touchesCancelled(const TouchSet& touches, const Event& event) override;

protected:
    explicit Control(const graphics::Rect& frame) : View(frame) {}

    // Tracking hooks for subclasses (slider thumb, switch). Returning false from begin or continue
    // stops tracking for this touch.
    virtual bool beginTracking(const Touch& touch, const Event& event);
    virtual bool continueTracking(const Touch& touch, const Event& event);
    virtual void endTracking(const Touch* touch, const Event* event);
    virtual void cancelTracking(const Event* event);
    // How far outside the bounds a moving finger still counts as inside.
    virtual float touchSlop() const { return 70; }
    // Subclasses whose look depends on state redraw here.
    virtual void stateDidChange() { setNeedsDisplay(); }

private:
    struct Entry {
        std::weak_ptr<void> target;
        bool hasTarget = false;
        Action action;
        uint32_t events = 0;
    };

    std::vector<Entry> entries_;
    std::shared_ptr<Touch> trackedTouch_;
    bool enabled_ = true;
    bool selected_ = false;
    bool highlighted_ = false;
    bool tracking_ = false;
    bool touchInside_ = false;
};

using ControlPtr = std::shared_ptr<Control>;

}  // namespace ui
