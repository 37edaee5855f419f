/*
 * Runs the capture options panel: each control writes its choice straight into the shared settings
 * store, then updateData queues refreshControls, which reads every slider and button back from the
 * store. Work that touches views runs on the main thread: setUp, showFrom and
 * adjustPositionShowFrom queue onto the main queue through a weak pointer, so a panel released in
 * the meantime is skipped. Construction goes through create or the interface file's awakeFromNib,
 * and both end in setUp. bindInterface ties the interface file's outlet and action names to the
 * members, so those names must match the file's. The delegate is held weakly and guarded by a
 * mutex; when none is set, Done hides the panel itself.
 */
#include "camera/CaptureOptionView.h"

#include <cmath>

#include "app/MainQueue.h"
#include "app/Setting.h"
#include "app/ShutterSound.h"
#include "camera/BarSlider.h"
#include "camera/CaptureOptionLimits.h"
#include "camera/CaptureOptionViewDelegate.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/ThreadChecks.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/core/ViewAnimation.h"

namespace {

// The value labels float this far above the panel's top edge, clear of the finger on a slider.
constexpr float kValueLabelRise = 70;

}  // namespace

std::shared_ptr<CaptureOptionView> CaptureOptionView::create(const graphics::Rect& frame) {
    // setUp uses weak_from_this, which stays empty until a shared_ptr owns the object, so the view
    // is owned first and set up only afterwards.
    auto view = std::shared_ptr<CaptureOptionView>(new CaptureOptionView(frame));
    view->setUp();
    return view;
}

void CaptureOptionView::awakeFromNib() {
    View::awakeFromNib();
    // Panels built from the interface file never pass through create, so they are set up here.
    setUp();
}

void CaptureOptionView::setUp() {
    // Styling runs now when already on the main thread; from any other thread it waits for a later
    // turn of the main queue.
    if (foundation::dispatch::isMainThread()) {
        updateInitialUI();
    } else {
        runAsynchronouslyOnMainQueue([weak = weak_from_this()] {
            if (auto self = std::static_pointer_cast<CaptureOptionView>(weak.lock())) self->updateInitialUI();
        });
    }
    // Always queued, even on the main thread, so the controls are read after any queued styling.
    updateData();
}

std::shared_ptr<CaptureOptionViewDelegate> CaptureOptionView::delegate() const {
    const std::lock_guard lock(delegateMutex_);
    // Empty once the delegate has been released; the mutex is there because the delegate may be
    // set and read from any thread.
    return delegate_.lock();
}

void CaptureOptionView::setDelegate(std::weak_ptr<CaptureOptionViewDelegate> delegate) {
    const std::lock_guard lock(delegateMutex_);
    delegate_ = std::move(delegate);
}

std::shared_ptr<Setting> CaptureOptionView::setting() {
    return Setting::sharedInstance();
}

void CaptureOptionView::updateInitialUI() {
    foundation::assertMainThread();
    // Both labels share one spot in the superview's coordinates, above the panel's horizontal
    // centre: with the panel's top at y 400, they sit at y 330.
    const graphics::Point labelCenter{center().x, frame().origin.y - kValueLabelRise};
    for (const auto& label : {timerLabel_, intervalLabel_}) {
        // An outlet the interface file did not connect stays null and is skipped.
        if (!label) continue;
        label->layer()->setBorderWidth(1);
        label->layer()->setBorderColor(graphics::Color::blackColor());
        label->setCenter(labelCenter);
    }
}

void CaptureOptionView::updateData() {
    runAsynchronouslyOnMainQueue([weak = weak_from_this()] {
        if (auto self = std::static_pointer_cast<CaptureOptionView>(weak.lock())) self->refreshControls();
    });
}

void CaptureOptionView::refreshControls() {
    foundation::assertMainThread();
    const auto store = setting();
    if (timerBarSlider_) {
        timerBarSlider_->setMinimumValue(kMinimumCaptureDelay);
        timerBarSlider_->setMaximumValue(kMaximumCaptureDelay);
        // The stored delay is clamped before it reaches the slider, so a damaged value cannot push
        // the thumb past the ends.
        timerBarSlider_->setValue(static_cast<float>(clampedCaptureDelay(store->captureDelay())));
    }
    if (intervalBarSlider_) {
        intervalBarSlider_->setMinimumValue(kMinimumCaptureInterval);
        intervalBarSlider_->setMaximumValue(kMaximumCaptureInterval);
        intervalBarSlider_->setValue(static_cast<float>(store->captureInterval()));
    }
    const std::int32_t borderStep = store->captureFrameBorderWidth();
    const std::int32_t borderColor = store->captureFrameBorderColor();
    const std::int32_t captureFrame = store->captureFrame();
    for (const auto& subview : subviews()) {
        const auto button = std::dynamic_pointer_cast<ui::Button>(subview);
        if (!button) continue;
        const int tag = button->tag();
        // Width tags are checked first: they are the highest, so the colour tag and every frame
        // tag fall through to the later branches. A stored step of 1 selects only tag 29001.
        if (tag >= kBorderWidthButtonTag) {
            button->setSelected(tag == borderStep + kBorderWidthButtonTag);
        } else if (tag == kBorderColorButtonTag) {
            // Without a border its colour means nothing, but the choice is kept for the next border.
            button->setSelected(borderColor != 0);
            button->setEnabled(borderStep != 0);
        } else {
            // Frame buttons carry the packed frame as their tag, so a 2x2 button (514) is selected
            // only when the store holds 514.
            button->setSelected(tag == captureFrame);
        }
    }
}

void CaptureOptionView::adjustPositionShowFrom(const std::shared_ptr<ui::View>& anchor) {
    runAsynchronouslyOnMainQueue([weak = weak_from_this(), anchor] {
        auto self = std::static_pointer_cast<CaptureOptionView>(weak.lock());
        if (self && anchor) self->placeAgainst(*anchor);
    });
}

void CaptureOptionView::placeAgainst(const ui::View& anchor) {
    foundation::assertMainThread();
    const auto holder = superview();
    if (!holder) return;
    const graphics::Rect anchorRect = anchor.convertRectToView(anchor.bounds(), holder.get());
    // The new centre lies half the panel's height above the anchor's middle line: with the
    // anchor's middle at y 500 and a panel 120 high, the centre goes to y 440 and the bottom edge
    // to y 500.
    setCenter({holder->center().x, anchorRect.midY() - frame().size.height / 2});
}

void CaptureOptionView::showFrom(const std::shared_ptr<ui::View>& anchor, bool animate) {
    foundation::assertMainThread();
    // Both steps are queued, so the fade below starts on this turn while placement and the control
    // refresh follow on later turns.
    adjustPositionShowFrom(anchor);
    updateData();
    if (animate) {
        ui::ViewAnimation::animate(kFadeDuration, 0, ui::AnimationOptionNone, [this] { setAlpha(1); });
    } else {
        setAlpha(1);
    }
}

void CaptureOptionView::hide(bool animated) {
    foundation::assertMainThread();
    if (animated) {
        ui::ViewAnimation::animate(kFadeDuration, 0, ui::AnimationOptionNone, [this] { setAlpha(0); });
    } else {
        setAlpha(0);
    }
}

void CaptureOptionView::timerBarSliderValueChaged(ui::Control& sender) {
    const auto* slider = dynamic_cast<BarSlider*>(&sender);
    if (!slider) return;
    const auto store = setting();
    // Whole seconds, halves away from zero: the slider glides, the delay does not.
    store->setCaptureDelay(std::round(slider->value()));
    // The stored value is read back through the clamp, so the label and the timer choice follow
    // what the store actually keeps.
    const double delay = clampedCaptureDelay(store->captureDelay());
    storeTimerChoice(*store, delay);
    if (timerLabel_) {
        // A delay of 3 reads "3 secs"; zero reads "OFF".
        timerLabel_->setText(delay > 0 ? foundation::format(foundation::localizedString("%1.0f secs"), delay)
                                       : foundation::localizedString("OFF"));
    }
}

void CaptureOptionView::storeTimerChoice(Setting& store, double delay) {
    // The self-timer is on for any delay; the table's own choice stays one of its segments' seconds,
    // so only a delay the table offers becomes it.
    if (delay == kTimerSegmentDelays[0]) {
        // A delay of zero turns the self-timer off.
        store.setCameraMode(0);
        return;
    }
    // With a slider rounded to 3, the self-timer turns on, no segment matches, and the timer's
    // seconds keep their earlier value.
    store.setCameraMode(1);
    for (const double offered : kTimerSegmentDelays)
        if (delay == offered) store.setCameraTimerDelaySeconds(static_cast<std::int32_t>(offered));
}

void CaptureOptionView::intervalBarSliderValueChanged(ui::Control& sender) {
    const auto* slider = dynamic_cast<BarSlider*>(&sender);
    if (!slider) return;
    const auto store = setting();
    store->setCaptureInterval(slider->value());
    // The label shows the value as the store returns it, to two decimals.
    if (intervalLabel_)
        intervalLabel_->setText(
            foundation::format(foundation::localizedString("%1.2f secs"), store->captureInterval()));
}

void CaptureOptionView::timerBarSliderTouchDown(ui::Control&) {
    // The value label shows only while a finger is on its slider and hides again on release.
    if (timerLabel_) timerLabel_->setAlpha(1);
}
void CaptureOptionView::timerBarSliderTouchMove(ui::Control&) {
    if (timerLabel_) timerLabel_->setAlpha(1);
}
void CaptureOptionView::timerBarSliderTouchUp(ui::Control&) {
    if (timerLabel_) timerLabel_->setAlpha(0);
}
void CaptureOptionView::intervalBarSliderTouchDown(ui::Control&) {
    if (intervalLabel_) intervalLabel_->setAlpha(1);
}
void CaptureOptionView::intervalBarSliderTouchMove(ui::Control&) {
    if (intervalLabel_) intervalLabel_->setAlpha(1);
}
void CaptureOptionView::intervalBarSliderTouchUp(ui::Control&) {
    if (intervalLabel_) intervalLabel_->setAlpha(0);
}

void CaptureOptionView::multiShotButtonTouched(ui::Control& sender) {
    // The tag is stored unchanged as the packed frame; the refresh then moves the selection to
    // this button.
    setting()->setCaptureFrame(sender.tag());
    updateData();
}

void CaptureOptionView::frameBorderWidthButtonTouched(ui::Control& sender) {
    // The step is the tag's offset from the base tag, so 29002 stores 2, the thick border.
    setting()->setCaptureFrameBorderWidth(sender.tag() - kBorderWidthButtonTag);
    updateData();
}

void CaptureOptionView::frameBorderColorButtonTouched(ui::Control& sender) {
    // The toggled state decides the stored colour, 1 or 0; the queued refresh then sets the
    // selection again from the store.
    sender.setSelected(!sender.isSelected());
    setting()->setCaptureFrameBorderColor(sender.isSelected() ? 1 : 0);
    updateData();
}

void CaptureOptionView::doneButtonTouched(ui::Control& sender) {
    if (auto d = delegate()) {
        // The button is null when the sender is not a ui::Button. Once a delegate handles Done,
        // the panel does not hide itself.
        d->captureOptionViewDoneButtonTouched(
            std::static_pointer_cast<CaptureOptionView>(shared_from_this()),
            std::dynamic_pointer_cast<ui::Button>(sender.shared_from_this()));
        return;
    }
    runAsynchronouslyOnMainQueue([weak = weak_from_this()] {
        if (auto self = std::static_pointer_cast<CaptureOptionView>(weak.lock())) self->hide(true);
    });
}

void CaptureOptionView::playSoundWithTouchDown(ui::Control&) {
    ShutterSound::sharedInstance()->playTouchDown();
}

void CaptureOptionView::bindInterface(ui::InterfaceBinder& binder) {
    binder.outlet("timerLabel", timerLabel_);
    binder.outlet("intervalLabel", intervalLabel_);
    binder.outlet("timerBarSlider", timerBarSlider_);
    binder.outlet("intervalBarSlider", intervalBarSlider_);
    // The outlet reports it as connected only when the bound object is a
    // CaptureOptionViewDelegate.
    binder.outlet("delegate", [this](const ui::InterfaceObject& object) {
        auto d = object.as<CaptureOptionViewDelegate>();
        setDelegate(d);
        return d != nullptr;
    });
    const auto bind = [&](const char* name, void (CaptureOptionView::*action)(ui::Control&)) {
        // Each action name forwards to a member function, called on this panel with the control
        // that sent it.
        binder.action(name, [this, action](ui::Control& sender) { (this->*action)(sender); });
    };
    bind("timerBarSliderValueChaged", &CaptureOptionView::timerBarSliderValueChaged);
    bind("intervalBarSliderValueChanged", &CaptureOptionView::intervalBarSliderValueChanged);
    bind("timerBarSliderTouchDown", &CaptureOptionView::timerBarSliderTouchDown);
    bind("timerBarSliderTouchMove", &CaptureOptionView::timerBarSliderTouchMove);
    bind("timerBarSliderTouchUp", &CaptureOptionView::timerBarSliderTouchUp);
    bind("intervalBarSliderTouchDown", &CaptureOptionView::intervalBarSliderTouchDown);
    bind("intervalBarSliderTouchMove", &CaptureOptionView::intervalBarSliderTouchMove);
    bind("intervalBarSliderTouchUp", &CaptureOptionView::intervalBarSliderTouchUp);
    bind("multiShotButtonTouched", &CaptureOptionView::multiShotButtonTouched);
    bind("frameBorderWidthButtonTouched", &CaptureOptionView::frameBorderWidthButtonTouched);
    bind("frameBorderColorButtonTouched", &CaptureOptionView::frameBorderColorButtonTouched);
    bind("doneButtonTouched", &CaptureOptionView::doneButtonTouched);
    bind("playSoundWithTouchDown", &CaptureOptionView::playSoundWithTouchDown);
}
