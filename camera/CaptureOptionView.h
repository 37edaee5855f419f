#pragma once

#include <memory>
#include <mutex>

#include "platform/ui/core/View.h"
#include "platform/ui/interface/InterfaceBinder.h"

class BarSlider;
class CaptureOptionViewDelegate;
class Setting;

namespace ui {
class Button;
class Control;
class Label;
}  // namespace ui

// The floating panel where the user sets up the capture: the self-timer delay, the interval of a
// multi-shot, the collage layout, and the border's width and colour. Every change goes to the
// settings store at once; the panel keeps nothing of its own beyond its controls, and every
// showing reads them back from the store. Its layout comes from the interface file
// "CaptureOptionView", which connects its controls to the actions below.
//
// Buttons are told apart by tag: 29000 plus the border step (0 none, 1 thin, 2 thick), 28000 the
// white border, any other tag a packed capture frame (columns in the low byte, rows in the next).
//
// Threads: a view, used on the main thread; the delegate may be set and read from any thread.
class CaptureOptionView : public ui::View, public ui::InterfaceConnectable {
    TN_OBJECT(CaptureOptionView, ui::View);

public:
    static constexpr int kBorderWidthButtonTag = 29000;
    static constexpr int kBorderColorButtonTag = 28000;
    static constexpr double kFadeDuration = 0.2;

    static std::shared_ptr<CaptureOptionView> create(const graphics::Rect& frame = {});

    std::shared_ptr<CaptureOptionViewDelegate> delegate() const;
    void setDelegate(std::weak_ptr<CaptureOptionViewDelegate> delegate);

    const std::shared_ptr<ui::Label>& timerLabel() const { return timerLabel_; }
    const std::shared_ptr<ui::Label>& intervalLabel() const { return intervalLabel_; }
    const std::shared_ptr<BarSlider>& timerBarSlider() const { return timerBarSlider_; }
    const std::shared_ptr<BarSlider>& intervalBarSlider() const { return intervalBarSlider_; }

    // Places the panel so that its bottom edge lies on the anchor's middle line, reads the
    // controls back from the store and fades the panel in.
    void showFrom(const std::shared_ptr<ui::View>& anchor, bool animate);
    // Transparent only: the panel stays where it is.
    void hide(bool animated);
    // Reads every control back from the store, on a later turn of the main queue.
    void updateData();
    void updateInitialUI();
    // Places the panel against the anchor on a later turn of the main queue, as showFrom does.
    void adjustPositionShowFrom(const std::shared_ptr<ui::View>& anchor);
    // The same at once: the holder calls it when the window's size has moved the anchor, so that an
    // open panel stays over it rather than where the old size put it.
    void placeAgainst(const ui::View& anchor);

    // Actions of the panel's controls (the first keeps the name the interface file uses).
    void timerBarSliderValueChaged(ui::Control& sender);
    void intervalBarSliderValueChanged(ui::Control& sender);
    void timerBarSliderTouchDown(ui::Control& sender);
    void timerBarSliderTouchMove(ui::Control& sender);
    void timerBarSliderTouchUp(ui::Control& sender);
    void intervalBarSliderTouchDown(ui::Control& sender);
    void intervalBarSliderTouchMove(ui::Control& sender);
    void intervalBarSliderTouchUp(ui::Control& sender);
    void multiShotButtonTouched(ui::Control& sender);
    void frameBorderWidthButtonTouched(ui::Control& sender);
    void frameBorderColorButtonTouched(ui::Control& sender);
    void doneButtonTouched(ui::Control& sender);
    void playSoundWithTouchDown(ui::Control& sender);

    void bindInterface(ui::InterfaceBinder& binder) override;
    void awakeFromNib() override;

protected:
    explicit CaptureOptionView(const graphics::Rect& frame) : View(frame) {}

private:
    void setUp();
    void refreshControls();
    static void storeTimerChoice(Setting& store, double delay);
    static std::shared_ptr<Setting> setting();

    std::shared_ptr<ui::Label> timerLabel_;
    std::shared_ptr<ui::Label> intervalLabel_;
    std::shared_ptr<BarSlider> timerBarSlider_;
    std::shared_ptr<BarSlider> intervalBarSlider_;
    mutable std::mutex delegateMutex_;
    std::weak_ptr<CaptureOptionViewDelegate> delegate_;
};

using CaptureOptionViewPtr = std::shared_ptr<CaptureOptionView>;
