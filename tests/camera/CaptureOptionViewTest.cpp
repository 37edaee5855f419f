/*
 * Drives the capture option panel, loaded from its interface file, the way a user would: touching
 * its two bar sliders, tapping the layout, border and Done buttons. It then checks what the shared
 * Setting stores and what the panel shows. Each test installs a fresh defaults store from a
 * temporary folder into the shared Setting in SetUp and puts the earlier one back in TearDown, so
 * stored values never carry from one test to the next. PanelOwner is both the loader's owner and
 * the panel's delegate. Slider values become window points through the slider's value bar.
 * BarSlider is also tested on its own for geometry, clamping, change events and drawing.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

#include "app/Setting.h"
#include "app/ShutterSound.h"
#include "camera/BarSlider.h"
#include "camera/CaptureOptionView.h"
#include "camera/CaptureOptionViewDelegate.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/testing/TemporaryFolder.h"
#include "platform/media/SoundPlayer.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/interface/InterfaceLoader.h"
#include "tests/camera/CameraViewTestSupport.h"

namespace {

using camera_testing::pixelAt;
using camera_testing::Rgb;
using graphics::Point;
using graphics::Rect;

// Tests never make noise on the developer's speakers.
const bool kSilentOutput = setenv("SDL_AUDIODRIVER", "dummy", 0) == 0;

// Stands in for the camera screen: it owns the panel's file and hears the Done button.
class PanelOwner : public ui::Responder, public CaptureOptionViewDelegate {
public:
    // Counts the touches and keeps the last arguments, so the Done test can check that the
    // delegate received this panel and its done button.
    void captureOptionViewDoneButtonTouched(const std::shared_ptr<CaptureOptionView>& view,
                                            const std::shared_ptr<ui::Button>& button) override {
        ++dones;
        lastView = view;
        lastButton = button;
    }
    int dones = 0;
    std::shared_ptr<CaptureOptionView> lastView;
    std::shared_ptr<ui::Button> lastButton;
};

class CaptureOptionViewTest : public camera_testing::CameraViewTest {
protected:
    void SetUp() override {
        // Stops the test before anything can play if the audio driver variable could not be set.
        ASSERT_TRUE(kSilentOutput);
        CameraViewTest::SetUp();
        // Kept so that TearDown can give the shared Setting back the store it had before this
        // test.
        previousDefaults_ = setting->userDefaults();
        // A store of our own, with the registered defaults of a first launch.
        auto defaults = foundation::UserDefaults::create(folder_.file("defaults.json"));
        Setting::create(defaults);
        setting->setUserDefaults(defaults);
        // The holder covers the whole window from its origin, so frames in holder coordinates are
        // also window coordinates.
        holder->addSubview(anchor);
        window->addSubview(holder);
        // The panel is still null here, so load removes nothing.
        panel = load();
    }
    void TearDown() override {
        // Restored before the base TearDown switches back to the system clock.
        setting->setUserDefaults(previousDefaults_);
        CameraViewTest::TearDown();
    }

    // Loads the panel as the camera screen does, into the holder, and shows it over the anchor.
    std::shared_ptr<CaptureOptionView> load() {
        foundation::ErrorPtr error;
        // The owner passed here becomes the panel's delegate, as the first test checks.
        const auto objects = ui::InterfaceLoader::loadNamed("CaptureOptionView", owner, &error);
        EXPECT_EQ(error, nullptr) << (error ? error->localizedDescription() : "");
        // Only a first top-level object that is a CaptureOptionView counts; otherwise tests get
        // null and fail on their ASSERT_NE.
        auto view = objects.empty() ? nullptr : objects.front().as<CaptureOptionView>();
        if (!view) return nullptr;
        // Drops the earlier panel, so lookups by name and selectedButtons only ever see one panel.
        if (panel) panel->removeFromSuperview();
        // Starts transparent, so the tests show that showFrom(anchor, false) sets the alpha to 1
        // at once.
        view->setAlpha(0);
        holder->addSubview(view);
        view->showFrom(anchor, false);
        driver->pump();
        return view;
    }

    std::shared_ptr<ui::Button> button(const std::string& name) const {
        return driver->find<ui::Button>(name);
    }

    // Window point on a slider's value bar where the value is `value`.
    Point pointFor(const BarSlider& slider, float value) const {
        const Rect bar = slider.realValueRect();
        // For example, the interval slider (0.25 to 2) at 0.73 gives f = 0.48 / 1.75 ≈ 0.274 of
        // the bar's width, measured from its left edge, at its vertical middle.
        const float f = (value - slider.minimumValue()) / (slider.maximumValue() - slider.minimumValue());
        // Converting to a null view gives window coordinates, which the driver's touches use.
        return slider.convertPointToView({bar.origin.x + f * bar.size.width, bar.midY()}, nullptr);
    }

    // Puts a finger on the slider at `value`, checks the label shows while touched, and lifts it.
    std::string touchSlider(const BarSlider& slider, const ui::Label& label, float value) {
        const Point p = pointFor(slider, value);
        driver->touchDown(p);
        EXPECT_EQ(label.alpha(), 1.0f);
        // The label is shown only while the finger is down; its text is read after the lift.
        driver->touchUp(p);
        EXPECT_EQ(label.alpha(), 0.0f);
        return label.text();
    }

    std::vector<std::string> selectedButtons() const {
        std::vector<std::string> names;
        // Looks only at the panel's direct subviews, in subview order, so the expected lists below
        // follow that order.
        for (const auto& v : panel->subviews()) {
            auto b = std::dynamic_pointer_cast<ui::Button>(v);
            if (b && b->isSelected()) names.push_back(b->accessibilityIdentifier());
        }
        return names;
    }

    // The same shared object throughout; SetUp only replaces its store.
    const std::shared_ptr<Setting> setting = Setting::sharedInstance();
    const std::shared_ptr<PanelOwner> owner = std::make_shared<PanelOwner>();
    const ui::ViewPtr holder = ui::View::create(Rect::make(0, 0, 320, 480));
    // Middle line y = 420 + 40 / 2 = 440 and centre x = 140 + 40 / 2 = 160, which the first test
    // expects of the panel.
    const ui::ViewPtr anchor = ui::View::create(Rect::make(140, 420, 40, 40));
    std::shared_ptr<CaptureOptionView> panel;

private:
    // A folder of its own for each test, holding the defaults file.
    foundation::testing::TemporaryFolder folder_{"tn-capture-options"};
    std::shared_ptr<foundation::UserDefaults> previousDefaults_;
};

TEST_F(CaptureOptionViewTest, LoadsWithItsControlsAndSitsOnTheAnchorsMiddleLine) {
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(panel->timerBarSlider(), nullptr);
    ASSERT_NE(panel->intervalBarSlider(), nullptr);
    ASSERT_NE(panel->timerLabel(), nullptr);
    ASSERT_NE(panel->intervalLabel(), nullptr);
    EXPECT_EQ(panel->delegate(), owner);
    EXPECT_EQ(panel->alpha(), 1.0f);
    // Bottom edge on the anchor's middle line, centred across the holder.
    EXPECT_FLOAT_EQ(panel->frame().maxY(), 440);
    EXPECT_FLOAT_EQ(panel->center().x, 160);
    // The value labels wait, hidden and outlined, above the panel.
    for (const auto& label : {panel->timerLabel(), panel->intervalLabel()}) {
        EXPECT_EQ(label->alpha(), 0.0f);
        EXPECT_EQ(label->layer()->borderWidth(), 1.0f);
        EXPECT_EQ(label->layer()->borderColor(), graphics::Color::blackColor());
        // Negative y in the panel's superview coordinates puts the labels above the panel.
        EXPECT_EQ(label->center(), (Point{150, -70}));
    }
    // A first launch: no timer, half-second interval, one photo, no border.
    EXPECT_EQ(panel->timerBarSlider()->minimumValue(), 0.0f);
    EXPECT_EQ(panel->timerBarSlider()->maximumValue(), 4.0f);
    EXPECT_EQ(panel->timerBarSlider()->value(), 0.0f);
    EXPECT_EQ(panel->intervalBarSlider()->minimumValue(), 0.25f);
    EXPECT_EQ(panel->intervalBarSlider()->maximumValue(), 2.0f);
    EXPECT_EQ(panel->intervalBarSlider()->value(), 0.5f);
    EXPECT_EQ(selectedButtons(), (std::vector<std::string>{"layout1x1Button", "borderNoneButton"}));
    // Passes when the white button is missing or disabled.
    EXPECT_FALSE(button("borderWhiteButton") && button("borderWhiteButton")->isEnabled());
}

// Whole seconds, halves away from zero; the slider keeps where the finger left it.
TEST_F(CaptureOptionViewTest, TimerSliderStoresWholeSecondsAndShowsThem) {
    struct Case {
        float value;
        double stored;
        std::string text;
    };
    const auto& slider = *panel->timerBarSlider();
    // 1.4 is stored as 1, 2.5 as 3 (half away from zero) and 0.4 as 0, shown as "OFF"; the slider
    // itself keeps 1.4 within float error of the touch point.
    for (const auto& c : {Case{1.4f, 1, "1 secs"}, Case{2.5f, 3, "3 secs"}, Case{0.4f, 0, "OFF"}}) {
        EXPECT_EQ(touchSlider(slider, *panel->timerLabel(), c.value), c.text) << c.value;
        EXPECT_EQ(setting->captureDelay(), c.stored) << c.value;
        EXPECT_NEAR(slider.value(), c.value, 1e-4) << c.value;
    }
    // The next showing reads the stored whole number back.
    touchSlider(slider, *panel->timerLabel(), 1.6f);
    // Showing again reads the 2 stored for the 1.6 touch and moves the slider to it.
    panel->showFrom(anchor, false);
    driver->pump();
    EXPECT_EQ(slider.value(), 2.0f);
}

// The delay chosen here keeps cameraMode telling whether the self-timer is on, and
// cameraTimerDelaySeconds one of the options table's own seconds.
TEST_F(CaptureOptionViewTest, TimerSliderKeepsTheTimerModeInStepWithTheDelay) {
    struct Case {
        float value;
        std::int32_t mode, segmentSeconds;
    };
    // A first launch: plain camera, the control's 2 seconds.
    ASSERT_EQ(setting->cameraMode(), 0);
    ASSERT_EQ(setting->cameraTimerDelaySeconds(), 2);
    // 1 and 3 seconds have no segment: the self-timer is on, the segment's seconds stay.
    for (const auto& c : {Case{4, 1, 4}, Case{1, 1, 4}, Case{2, 1, 2}, Case{3, 1, 2}, Case{0, 0, 2}}) {
        touchSlider(*panel->timerBarSlider(), *panel->timerLabel(), c.value);
        EXPECT_EQ(setting->captureDelay(), c.value);
        EXPECT_EQ(setting->cameraMode(), c.mode) << c.value;
        EXPECT_EQ(setting->cameraTimerDelaySeconds(), c.segmentSeconds) << c.value;
    }
}

// A damaged settings file shows as a delay the panel offers.
TEST_F(CaptureOptionViewTest, AStoredDelayOutsideTheSliderShowsWithinIt) {
    struct Case {
        double stored;
        float shown;
    };
    // 1e12 clamps to the maximum 4 and -3 to the minimum 0, while NaN and infinity both show as 0.
    for (const auto& c : {Case{1e12, 4}, Case{-3, 0}, Case{std::nan(""), 0},
                          Case{std::numeric_limits<double>::infinity(), 0}}) {
        setting->setCaptureDelay(c.stored);
        panel->showFrom(anchor, false);
        driver->pump();
        EXPECT_EQ(panel->timerBarSlider()->value(), c.shown) << c.stored;
    }
}

TEST_F(CaptureOptionViewTest, IntervalSliderStoresItsValueUnrounded) {
    const auto& slider = *panel->intervalBarSlider();
    const auto& label = *panel->intervalLabel();
    const Rect frame = slider.frameInWindow();
    struct Case {
        Point at;
        double stored;
        std::string text;
    };
    // Each drag starts mid-bar and ends 30 points past one end; the value clamps to 2.00 or 0.25
    // and is shown with two decimals.
    for (const auto& c : {Case{{frame.maxX() + 30, frame.midY()}, 2.0, "2.00 secs"},
                          Case{{frame.minX() - 30, frame.midY()}, 0.25, "0.25 secs"}}) {
        driver->touchDown({frame.midX(), frame.midY()});
        driver->touchMove(c.at);
        EXPECT_EQ(label.alpha(), 1.0f);
        driver->touchUp(c.at);
        EXPECT_EQ(label.text(), c.text);
        EXPECT_EQ(setting->captureInterval(), c.stored);
    }
    touchSlider(slider, label, 0.73f);
    EXPECT_EQ(label.text(), "0.73 secs");
    // The float 0.73 reaches the stored double with float error, so it is compared within a
    // tolerance.
    EXPECT_NEAR(setting->captureInterval(), 0.73, 1e-5);
}

TEST_F(CaptureOptionViewTest, LayoutButtonsStoreTheirFrameAndOnlyTheChosenOneIsSelected) {
    // Without a click player the count check below is skipped.
    auto* click = ShutterSound::sharedInstance()->touchAudioPlayer().get();
    const auto clicks = click ? click->playCount() : 0;
    struct Case {
        std::string name;
        std::int32_t frame;
    };
    for (const auto& c :
         {Case{"layout2x2Button", 514}, Case{"layout2x1Button", 258}, Case{"layout1x2Button", 513},
          Case{"layout3x3Button", 771}, Case{"layout1x1Button", 257}}) {
        // Each tap replaces the previous selection; the cases end on 1x1, the first-launch layout.
        ASSERT_TRUE(driver->tap(c.name)) << c.name;
        EXPECT_EQ(setting->captureFrame(), c.frame) << c.name;
        EXPECT_EQ(selectedButtons(), (std::vector<std::string>{c.name, "borderNoneButton"}));
    }
    // Each touch clicks.
    if (click) {
        // Five taps, one click each.
        EXPECT_EQ(click->playCount(), clicks + 5);
    }
}

TEST_F(CaptureOptionViewTest, BorderWidthEnablesTheWhiteBorderWhichToggles) {
    const auto white = button("borderWhiteButton");
    ASSERT_NE(white, nullptr);
    EXPECT_FALSE(white->isEnabled());
    // Any border width above none enables the white button, which starts unselected.
    ASSERT_TRUE(driver->tap("borderThinButton"));
    EXPECT_EQ(setting->captureFrameBorderWidth(), 1);
    EXPECT_TRUE(white->isEnabled());
    EXPECT_FALSE(white->isSelected());

    ASSERT_TRUE(driver->tap("borderWhiteButton"));
    EXPECT_EQ(setting->captureFrameBorderColor(), 1);
    EXPECT_TRUE(white->isSelected());
    ASSERT_TRUE(driver->tap("borderWhiteButton"));
    EXPECT_EQ(setting->captureFrameBorderColor(), 0);
    EXPECT_FALSE(white->isSelected());
    // A third tap sets the colour back to white, which the selection check below relies on.
    ASSERT_TRUE(driver->tap("borderWhiteButton"));

    ASSERT_TRUE(driver->tap("borderThickButton"));
    EXPECT_EQ(setting->captureFrameBorderWidth(), 2);
    EXPECT_EQ(selectedButtons(),
              (std::vector<std::string>{"layout1x1Button", "borderThickButton", "borderWhiteButton"}));
    // No border: the colour button is off but keeps showing the stored colour.
    ASSERT_TRUE(driver->tap("borderNoneButton"));
    EXPECT_EQ(setting->captureFrameBorderWidth(), 0);
    EXPECT_FALSE(white->isEnabled());
    // Disabling keeps the selection, matching the stored colour 1.
    EXPECT_TRUE(white->isSelected());
    EXPECT_EQ(setting->captureFrameBorderColor(), 1);
}

TEST_F(CaptureOptionViewTest, AReopenedPanelShowsTheStoredValues) {
    // Values are stored before reloading, so load has to read them all back.
    setting->setCaptureDelay(2);
    setting->setCaptureInterval(1.25);
    setting->setCaptureFrame(513);
    setting->setCaptureFrameBorderWidth(1);
    setting->setCaptureFrameBorderColor(1);
    // load removes the earlier panel and returns the new one.
    panel = load();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->timerBarSlider()->value(), 2.0f);
    EXPECT_EQ(panel->intervalBarSlider()->value(), 1.25f);
    EXPECT_EQ(selectedButtons(),
              (std::vector<std::string>{"layout1x2Button", "borderThinButton", "borderWhiteButton"}));
    EXPECT_TRUE(button("borderWhiteButton")->isEnabled());
    // What the bars show: the timer bar half full.
    const auto image = render();
    const auto& slider = *panel->timerBarSlider();
    // With a value of 2 out of 4, 1.9 falls in the white filled part and 2.1 past it.
    EXPECT_EQ(pixelAt(*image, pointFor(slider, 1.9f)), (Rgb{255, 255, 255}));
    EXPECT_NE(pixelAt(*image, pointFor(slider, 2.1f)), (Rgb{255, 255, 255}));
}

TEST_F(CaptureOptionViewTest, DoneTellsTheDelegateOrHidesThePanel) {
    ASSERT_TRUE(driver->tap("Done"));
    EXPECT_EQ(owner->dones, 1);
    EXPECT_EQ(owner->lastView, panel);
    EXPECT_EQ(owner->lastButton, driver->find("doneButton"));
    // With a delegate, Done leaves the panel fully shown.
    EXPECT_EQ(panel->alpha(), 1.0f);

    panel->setDelegate({});
    // With no delegate, Done fades the panel out over kFadeDuration instead.
    ASSERT_TRUE(driver->tap("Done"));
    driver->advance(CaptureOptionView::kFadeDuration);
    EXPECT_EQ(owner->dones, 1);
    EXPECT_EQ(panel->alpha(), 0.0f);
    EXPECT_EQ(panel->superview(), holder);  // only transparent
}

TEST_F(CaptureOptionViewTest, ShowAndHideFade) {
    panel->hide(true);
    driver->advance(0.1);
    // Halfway through the 0.2 s fade the shown opacity is 0.5, while the model value has already
    // changed.
    EXPECT_NEAR(panel->layer()->presentationOpacity(), 0.5f, 1e-3);
    driver->advance(0.1);
    EXPECT_EQ(panel->layer()->presentationOpacity(), 0.0f);
    panel->showFrom(anchor, true);
    driver->advance(0.2);
    EXPECT_EQ(panel->layer()->presentationOpacity(), 1.0f);
}

// A 200-point slider with the default outline and padding has its bar from x 2 to 198.
TEST_F(CaptureOptionViewTest, BarSliderGeometryAndValues) {
    auto slider = BarSlider::create(Rect::make(20, 100, 200, 20));
    EXPECT_EQ(slider->value(), 0.5f);
    EXPECT_FALSE(slider->ceiling());
    EXPECT_EQ(slider->borderWidth(), 1.0f);
    EXPECT_EQ(slider->padding(), 1.0f);
    EXPECT_FALSE(slider->clipsToBounds());
    // A 1-point outline plus 1 point of padding on each side insets the bar by 2: 200 - 4 = 196
    // wide and 20 - 4 = 16 tall, in the slider's own coordinates.
    EXPECT_EQ(slider->realValueRect(), Rect::make(2, 2, 196, 16));
    slider->setMinimumValue(0.25f);
    slider->setMaximumValue(2.0f);
    const Rect bar = slider->realValueRect();
    struct Case {
        float x, value;
    };
    // x = 100 lies 98 points into the bar, giving 0.25 + 98 / 196 × 1.75; points outside 2 to 198
    // clamp to the ends.
    for (const Case c : {Case{100, 0.25f + 98.0f / 196 * 1.75f}, Case{2, 0.25f}, Case{-5, 0.25f},
                         Case{198, 2.0f}, Case{250, 2.0f}}) {
        // The y of 500 lies outside the bar, and the expected values depend on x alone.
        EXPECT_FLOAT_EQ(slider->valueOfLocation({c.x, 500}, bar), c.value) << c.x;
    }
    // setValue clamps to the range: 7 becomes 2.0 and -1 becomes 0.25.
    slider->setValue(7);
    EXPECT_EQ(slider->value(), 2.0f);
    slider->setValue(-1);
    EXPECT_EQ(slider->value(), 0.25f);
    slider->setCeiling(true);
    slider->setValue(1.2f);
    // With ceiling on, 1.2 is kept as 2.0.
    EXPECT_EQ(slider->value(), 2.0f);
}

TEST_F(CaptureOptionViewTest, BarSliderSendsValueChangedOnlyForANewValue) {
    auto slider = BarSlider::create(Rect::make(20, 100, 200, 20));
    window->addSubview(slider);
    std::vector<float> changes;
    slider->addAction([&](ui::Control& c) { changes.push_back(static_cast<BarSlider&>(c).value()); },
                      ui::ControlEventValueChanged);
    // Window x 130 is 110 into the slider at x 20, and 108 into the bar, giving 108 / 196 of the
    // default 0-to-1 range.
    driver->touchDown({130, 110});
    driver->touchMove({130, 112});  // the same value again: no event
    // Window x 21 is 1 into the slider, left of the bar's start at 2, so the value clamps to 0.
    driver->touchMove({21, 110});
    driver->touchUp({21, 110});
    ASSERT_EQ(changes.size(), 2u);
    EXPECT_FLOAT_EQ(changes[0], 108.0f / 196);
    EXPECT_EQ(changes[1], 0.0f);
    // Drawn: a white outline around a white bar as long as the value.
    slider->setValue(0.5f);
    const auto image = render();
    // The outline is stroked on the frame's edge, so a pixel on it is half covered at this scale.
    EXPECT_EQ(pixelAt(*image, {20, 110}), (Rgb{128, 128, 128}));
    EXPECT_EQ(pixelAt(*image, {60, 100}), (Rgb{128, 128, 128}));
    // With value 0.5 the bar fills from window x 22 to 120, so x 60 is white and x 180 is black.
    EXPECT_EQ(pixelAt(*image, {60, 110}), (Rgb{255, 255, 255}));
    EXPECT_EQ(pixelAt(*image, {180, 110}), (Rgb{0, 0, 0}));
    // y 101 is 1 into the slider, inside the padding above the bar's start at 2.
    EXPECT_EQ(pixelAt(*image, {60, 101}), (Rgb{0, 0, 0}));  // the padding
}

}  // namespace
