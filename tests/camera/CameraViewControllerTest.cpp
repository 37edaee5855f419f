#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <utility>

#include "CameraScreenTestSupport.h"
#include "app/Setting.h"
#include "camera/BarSlider.h"
#include "camera/CameraViewController.h"
#include "camera/CaptureOptionView.h"
#include "camera/LensesView.h"
#include "camera/LensesViewController.h"
#include "imaging/GPUPowerfulImageStillCamera.h"
#include "imaging/GPUPowerfulImageView.h"
#include "imaging/LSLookupLens.h"
#include "imaging/LSSimpleLookupLens.h"
#include "imaging/SourceManager.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/testing/TemporaryFolder.h"
#include "platform/foundation/testing/TemporaryHome.h"
#include "platform/foundation/testing/TestSupport.h"
#include "platform/media/CameraDescriptor.h"
#include "platform/media/CameraDeviceInput.h"
#include "platform/ui/controllers/Application.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/SegmentedControl.h"
#include "platform/ui/controls/Slider.h"
#include "platform/ui/controls/TableView.h"
#include "platform/ui/core/ImageNamed.h"
#include "platform/ui/core/Window.h"
#include "platform/ui/testing/TestDriver.h"

namespace {

using camera_screen_testing::CameraViewControllerTest;
using graphics::Rect;

// A lens that offers a value, kept as the slider gives it.
class ValueLookupLens : public LSSimpleLookupLens {
    TN_OBJECT(ValueLookupLens, LSSimpleLookupLens);

public:
    static std::shared_ptr<ValueLookupLens> create() {
        auto lens = std::shared_ptr<ValueLookupLens>(new ValueLookupLens());
        lens->setImageName("lookup_f_sepia.png");
        return lens;
    }
    bool singleValueChangable() const override { return true; }
    void singleValueChanged(float value) override { value_ = value; }
    float _singleValue() const override { return value_; }

private:
    float value_ = 0.25f;
};

TEST_F(CameraViewControllerTest, LoadsItsViewsAndWiresTheRecentLensToTheRunningCamera) {
    for (const char* outlet :
         {"displayView", "takeButton", "takeButtonImageView", "optionTableView", "captureBar", "topToolbar",
          "valueSlider", "blurGuideView", "focusView", "largeFocusView", "arcProgressView",
          "captureOptionView", "remainSecondsLabel"})
        EXPECT_TRUE(named(outlet)) << outlet;
    ASSERT_TRUE(named("flipCameraButtonInBottomBar") && named("remainSecondsView"));
    EXPECT_FALSE(driver_->find("flipCameraButtonInBottomBar"));
    EXPECT_TRUE(driver_->find("flipCameraButton"));
    EXPECT_TRUE(named("remainSecondsView")->isHidden());
    EXPECT_EQ(screen_->remainSecondsLabel()->font().pointSize, 75);

    // The preview fills the space between the top toolbar and the capture bar.
    const auto preview = driver_->frameOf("displayView");
    EXPECT_EQ(preview, graphics::Rect::make(0, 44, 320, 568 - 44 - 96));

    ASSERT_TRUE(lookupLens());
    EXPECT_TRUE(screen_->isAttachedToSource());
    EXPECT_TRUE(SourceManager::defaultManager()->videoCamera()->isRunning());
    // The capture options panel lives in its host, hidden until asked for.
    EXPECT_EQ(screen_->captureOptionView()->alpha(), 0);
}

TEST_F(CameraViewControllerTest, SwitchesStoreTheirSettingAndChangeTheLensChain) {
    auto lens = lookupLens();
    ASSERT_TRUE(lens);
    struct Case {
        const char* button;
        bool (Setting::*setting)() const;
        bool (LSLookupLens::*lensSwitch)() const;
    };
    for (const Case& c : {Case{"cropSquareButton", &Setting::useCrop, &LSLookupLens::useCropFilter},
                          Case{"vignetteButton", &Setting::useVignette, &LSLookupLens::useVignetteFilter},
                          Case{"blurButton", &Setting::useBlur, &LSLookupLens::useBlurFilter}}) {
        SCOPED_TRACE(c.button);
        const bool before = ((*Setting::sharedInstance()).*c.setting)();
        ASSERT_TRUE(driver_->tap(c.button));
        driver_->pump();
        EXPECT_EQ(((*Setting::sharedInstance()).*c.setting)(), !before);
        EXPECT_EQ(((*lens).*c.lensSwitch)(), !before);
        EXPECT_EQ(driver_->find<ui::Button>(c.button)->isSelected(), !before);
        // The edit wires the same lens again.
        EXPECT_EQ(screen_->selectedLens(), lens);
        EXPECT_TRUE(screen_->isAttachedToSource());
    }
}

// Over the preview the guide is seen and takes touches only while blur is on: otherwise a tap meant
// for focusing would move a blur centre nobody can see.
TEST_F(CameraViewControllerTest, TheBlurGuideShowsAndTakesTouchesOnlyWhileBlurIsOn) {
    ASSERT_FALSE(Setting::sharedInstance()->useBlur());
    const graphics::Point onThePreview{80, 150};
    const auto tapMovesTheBlurCentre = [&] {
        const auto lens = lookupLens();
        lens->setBlurCenter({0.5f, 0.5f});
        driver_->tapAt(onThePreview);
        driver_->pump();
        const auto centre = lens->getBlurCenterValue();
        return centre.x != 0.5f || centre.y != 0.5f;
    };
    for (const bool blur : {false, true, false}) {
        SCOPED_TRACE(blur ? "blur on" : "blur off");
        if (blur != Setting::sharedInstance()->useBlur()) {
            ASSERT_TRUE(driver_->tap("blurButton"));
            driver_->pump();
        }
        EXPECT_EQ(driver_->isVisible("blurGuideView"), blur);
        EXPECT_EQ(tapMovesTheBlurCentre(), blur);
    }
}

// What lies over the preview starts out of sight as the screen loads, before any appearance: a camera
// that refuses to focus never reaches the focus frames. A blur left on shows its guide on appearing.
TEST_F(CameraViewControllerTest, AtLaunchOnlyAStoredBlurShowsSomethingOverThePreview) {
    const auto loaded = CameraViewController::create();
    ASSERT_TRUE(loaded->view());
    for (const char* overlay : {"blurGuideView", "focusView", "largeFocusView"}) {
        const auto view = findIn(loaded->view(), overlay);
        ASSERT_TRUE(view) << overlay;
        EXPECT_FALSE(view->isVisible()) << overlay;
    }
    EXPECT_TRUE(findIn(loaded->view(), "blurGuideView")->isHidden()) << "a hidden guide takes no touch";

    Setting::sharedInstance()->setUseBlur(true);
    window_->setRootViewController(nullptr);
    driver_->pump();
    screen_ = CameraViewController::create();
    window_->setRootViewController(screen_);
    driver_->pump();
    EXPECT_TRUE(driver_->isVisible("blurGuideView"));
    EXPECT_TRUE(driver_->find<ui::Button>("blurButton")->isSelected());
}

// Lens values run from -1 to 1; the slider shows only for a lens that offers one, starts at its
// value and passes the whole range on.
TEST_F(CameraViewControllerTest, TheValueSliderDrivesALensThatOffersAValueOverItsWholeRange) {
    const auto slider = std::dynamic_pointer_cast<ui::Slider>(named("valueSlider"));
    ASSERT_TRUE(slider);
    EXPECT_TRUE(slider->isHidden()) << "catalogue lenses offer no value";
    const auto lens = ValueLookupLens::create();
    screen_->setCurrentLens(lens, false);
    EXPECT_FALSE(slider->isHidden());
    EXPECT_FLOAT_EQ(slider->value(), 0.25f);
    for (const float value : {-1.0f, 1.0f}) {
        slider->setValue(value);
        screen_->valueSliderValueChanged();
        EXPECT_FLOAT_EQ(lens->singleValue(), value);
    }
}

TEST_F(CameraViewControllerTest, FlipSwitchesToTheFrontCameraAndBackAndStoresIt) {
    ASSERT_TRUE(driver_->tap("flipCameraButton"));
    driver_->pump();
    EXPECT_TRUE(screen_->useFrontCamera());
    EXPECT_TRUE(Setting::sharedInstance()->useFrontCamera());
    EXPECT_EQ(SourceManager::defaultManager()->videoCamera()->cameraPosition(), media::CameraPosition::Front);
    EXPECT_TRUE(screen_->displayView()->flipInputSize());
    ASSERT_TRUE(driver_->tap("flipCameraButton"));
    driver_->pump();
    EXPECT_FALSE(screen_->useFrontCamera());
    EXPECT_FALSE(Setting::sharedInstance()->useFrontCamera());
}

// A camera that does not start leaves the preview black: the preview says why, the other screens
// still open, and each later start tries again (a flip, a return to the screen or to the foreground).
TEST_F(CameraViewControllerTest, ACameraThatDoesNotStartSaysWhyInThePreviewAndIsTriedAgain) {
    const foundation::testing::TemporaryFolder folder("tn-camera-failure");
    const std::string clip = folder.file("clip.avi");
    // The back camera is a video file not there yet; the front one, the test pattern.
    media::CameraSelection::setOption(clip + ",test");
    screen_->loadCamera();
    driver_->pump();
    const auto camera = SourceManager::defaultManager()->videoCamera();
    const auto label = screen_->cameraFailureLabel();
    ASSERT_TRUE(label);
    const std::string missing = "No video file found at " + clip + ".";
    EXPECT_TRUE(driver_->isVisible(missing));
    EXPECT_FALSE(camera->isRunning());

    // The album opens over it, and coming back tries the camera again.
    ASSERT_TRUE(driver_->tap("showAlbumButton"));
    driver_->advance(1);
    ASSERT_TRUE(screen_->presentedViewController());
    EXPECT_FALSE(driver_->isVisible(missing));
    screen_->dismissViewController(false);
    driver_->advance(1);
    EXPECT_TRUE(driver_->isVisible(missing));

    ASSERT_TRUE(driver_->tap("flipCameraButton"));
    driver_->pump();
    EXPECT_TRUE(camera->isRunning());
    EXPECT_TRUE(label->isHidden());
    ASSERT_TRUE(driver_->tap("flipCameraButton"));
    driver_->pump();
    EXPECT_FALSE(camera->isRunning());
    EXPECT_TRUE(driver_->isVisible(missing));

    // Something is there now, though not a video: back in the foreground, the camera is tried again.
    std::ofstream(clip) << "not a video\n";
    screen_->applicationWillEnterForeground();
    driver_->pump();
    EXPECT_TRUE(driver_->isVisible("The file " + clip + " cannot be played as a video."));
    EXPECT_FALSE(driver_->isVisible(missing));
}

// The picture the preview shows is the sensor's picture, turned upright: its corners are the
// sensor's corners, on either camera, and a tap beside the picture is held to its edge.
// The corners of what the preview shows are the corners of that part of the sensor: the whole
// picture, or with the square crop the centred square of it (the middle three quarters of the test
// pattern's 4 × 3 width). Taps beside it are held to its edge.
TEST_F(CameraViewControllerTest, TheCornersOfTheShownPictureAreThoseOfItsPartOfTheSensor) {
    for (const bool front : {false, true}) {
        if (front) {
            ASSERT_TRUE(driver_->tap("flipCameraButton"));
            driver_->pump();
        }
        for (const bool crop : {false, true}) {
            SCOPED_TRACE(std::string(front ? "front" : "back") + (crop ? ", crop on" : ", crop off"));
            if (crop != Setting::sharedInstance()->useCrop()) {
                ASSERT_TRUE(driver_->tap("cropSquareButton"));
            }
            driver_->pump();
            ASSERT_TRUE(reattachLensAndWaitForItsFrameSize());
            ASSERT_EQ(screen_->selectedLens()->inputSize(), (graphics::Size{1280, 960}));
            // Either shape fills the width of the portrait preview.
            const auto frame = screen_->previewFrame();
            const float w = frame.size.width, h = frame.size.height;
            const float boxHeight = crop ? w : 480.0f * w / 640.0f;
            const float top = (h - boxHeight) / 2, bottom = top + boxHeight;
            const float left = crop ? 0.125f : 0, right = 1 - left;
            struct Case {
                graphics::Point tap;
                graphics::Point expected;
            };
            for (const Case& c :
                 {Case{{0, top}, {left, 0}}, Case{{w, top}, {right, 0}}, Case{{0, bottom}, {left, 1}},
                  Case{{w, bottom}, {right, 1}}, Case{{w / 2, h / 2}, {0.5f, 0.5f}},
                  Case{{w / 4, top + boxHeight / 4}, {0.25f + left / 2, 0.25f}}, Case{{-50, -50}, {left, 0}},
                  Case{{w + 50, h + 80}, {right, 1}}}) {
                const auto p = screen_->convertToPointOfInterestFromViewCoordinates2(c.tap);
                EXPECT_NEAR(p.x, c.expected.x, 1e-4) << c.tap.x << "," << c.tap.y;
                EXPECT_NEAR(p.y, c.expected.y, 1e-4) << c.tap.x << "," << c.tap.y;
            }
        }
    }
}

TEST_F(CameraViewControllerTest, TapFocusesTheDeviceAndARefusedLockLeavesItAlone) {
    ASSERT_TRUE(reattachLensAndWaitForItsFrameSize());
    const auto preview = driver_->frameOf("displayView");
    screen_->focusViewWithDisplayViewTouchPoint({preview.size.width / 2, preview.size.height / 2});
    EXPECT_EQ(device()->focusMode(), media::FocusMode::AutoFocus);
    EXPECT_NEAR(device()->focusPointOfInterest().x, 0.5f, 1e-4);

    screen_->setCaptureInputDeviceContinuousAutoFocusAtCenter();
    EXPECT_EQ(device()->focusMode(), media::FocusMode::ContinuousAutoFocus);
    device()->setRefusesConfigurationLock(true);
    screen_->focusViewWithDisplayViewTouchPoint({0, 0});
    EXPECT_EQ(device()->focusMode(), media::FocusMode::ContinuousAutoFocus);
    device()->setRefusesConfigurationLock(false);
}

// The focus marks lie over the whole screen and the preview between the bars: at any window size the
// square shows under the finger, on the preview or on the blur guide over it (also over a library
// photo, whose preview is fitted inside the guide), and the large frame in the middle of the picture
// on the return from the background.
TEST_F(CameraViewControllerTest, TheFocusMarksShowUnderTheFingerAndInTheMiddleOfThePreview) {
    const auto centreOf = [&](const char* name) {
        const auto f = named(name)->frameInWindow();
        return graphics::Point{f.midX(), f.midY()};
    };
    const auto expectAt = [&](const char* name, graphics::Point expected) {
        const auto centre = centreOf(name);
        EXPECT_NEAR(centre.x, expected.x, 0.01) << name;
        EXPECT_NEAR(centre.y, expected.y, 0.01) << name;
    };
    const auto tapTwice = [&] {
        const auto preview = named("displayView")->frameInWindow();
        for (const graphics::Point finger : {graphics::Point{preview.minX() + 60, preview.minY() + 50},
                                             graphics::Point{preview.maxX() - 30, preview.maxY() - 40}}) {
            driver_->tapAt(finger);
            driver_->pump();
            expectAt("focusView", finger);
        }
    };
    screen_->selectedLens()->setInputSize({640, 480});
    for (const auto& size : {graphics::Size{320, 568}, graphics::Size{768, 1024}}) {
        SCOPED_TRACE(std::to_string(int(size.width)) + "x" + std::to_string(int(size.height)));
        window_->setFrame(Rect::make(0, 0, size.width, size.height));
        driver_->pump();
        const auto preview = named("displayView")->frameInWindow();
        screen_->applicationWillEnterForeground();
        driver_->pump();
        expectAt("largeFocusView", {preview.midX(), preview.midY()});
        for (const bool blur : {false, true}) {
            SCOPED_TRACE(blur ? "on the blur guide" : "on the preview");
            if (blur != Setting::sharedInstance()->useBlur()) {
                ASSERT_TRUE(driver_->tap("blurButton"));
            }
            driver_->advance(1);
            tapTwice();
        }
    }
    SCOPED_TRACE("on the blur guide over a library photo");
    auto photo = graphics::Image::create(480, 320, graphics::PixelFormat::RGBA);
    std::fill_n(photo->mutablePixels(), 480 * 320 * 4, uint8_t{160});
    screen_->loadSavedPhotoWithImage(photo);
    driver_->advance(1);
    ASSERT_TRUE(driver_->isVisible("blurGuideView"));
    ASSERT_NE(named("displayView")->frameInWindow(), named("blurGuideView")->frameInWindow());
    tapTwice();
}

TEST_F(CameraViewControllerTest, TimerSegmentSetsTheDelayAndTheTakeIconAndIsKeptForLaterAppearances) {
    ASSERT_TRUE(driver_->tap("optionButton"));
    driver_->pump();
    EXPECT_TRUE(driver_->find<ui::Button>("optionButton")->isSelected());
    auto segments = driver_->find<ui::SegmentedControl>("optionTimerSegmentedControl");
    ASSERT_TRUE(segments);
    const auto setting = Setting::sharedInstance();
    struct Case {
        int segment;
        int32_t mode, segmentSeconds;
        double delay;
        const char* icon;
    };
    for (const auto& c : {Case{2, 1, 4, 4, "btn_selftimer.png"}, Case{1, 1, 2, 2, "btn_selftimer.png"},
                          Case{0, 0, 2, 0, "btn_camera.png"}, Case{2, 1, 4, 4, "btn_selftimer.png"}}) {
        SCOPED_TRACE(c.segment);
        segments->setSelectedSegmentIndex(c.segment);
        segments->sendActionsForControlEvents(ui::ControlEventValueChanged);
        driver_->pump();
        EXPECT_EQ(setting->cameraMode(), c.mode);
        EXPECT_EQ(setting->cameraTimerDelaySeconds(), c.segmentSeconds);
        EXPECT_EQ(setting->captureDelay(), c.delay);
        EXPECT_EQ(driver_->find<ui::ImageView>("takeButtonImageView")->image(), ui::imageNamed(c.icon));
    }
    segments->setSelectedSegmentIndex(0);
    screen_->updateViewsForOptions();
    EXPECT_EQ(segments->selectedSegmentIndex(), 2);
}

// The capture options panel sets the same self-timer: once it closes, the take button's icon and the
// options table's segment show the delay chosen there, and no segment a delay the table does not offer.
TEST_F(CameraViewControllerTest, ThePanelsTimerShowsOnTheTakeButtonAndInTheOptionsTable) {
    const auto panel = screen_->captureOptionView();
    ASSERT_TRUE(panel && panel->timerBarSlider());
    const auto segments =
        std::dynamic_pointer_cast<ui::SegmentedControl>(named("optionTimerSegmentedControl"));
    ASSERT_TRUE(segments);
    struct Case {
        float seconds;
        int segment;
        const char* icon;
    };
    constexpr int none = ui::SegmentedControl::kNoSegment;
    // After 2 seconds, 3 leaves the table's own choice at 2 seconds: it must not show as "2 secs".
    for (const auto& c : {Case{4, 2, "btn_selftimer.png"}, Case{0, 0, "btn_camera.png"},
                          Case{2, 1, "btn_selftimer.png"}, Case{3, none, "btn_selftimer.png"},
                          Case{1, none, "btn_selftimer.png"}, Case{4, 2, "btn_selftimer.png"}}) {
        SCOPED_TRACE(c.seconds);
        ASSERT_TRUE(driver_->tap("captureOptionButton"));
        driver_->advance(1);
        panel->timerBarSlider()->setValue(c.seconds);
        panel->timerBarSlider()->sendActionsForControlEvents(ui::ControlEventValueChanged);
        ASSERT_TRUE(driver_->tap("doneButton"));
        driver_->advance(1);
        EXPECT_EQ(Setting::sharedInstance()->captureDelay(), c.seconds);
        EXPECT_EQ(driver_->find<ui::ImageView>("takeButtonImageView")->image(), ui::imageNamed(c.icon));
        EXPECT_EQ(segments->selectedSegmentIndex(), c.segment);
    }

    // Settings from before both timers shared the delay: the self-timer's mode without its delay.
    const auto setting = Setting::sharedInstance();
    setting->setCameraMode(1);
    setting->setCameraTimerDelaySeconds(4);
    setting->setCaptureDelay(0);
    screen_->updateViewsForOptions();
    EXPECT_EQ(driver_->find<ui::ImageView>("takeButtonImageView")->image(), ui::imageNamed("btn_camera.png"));
    EXPECT_EQ(segments->selectedSegmentIndex(), 0);
}

// The picker answers the screen that opened it: it opens at the lens in use, a tapped preview
// replaces the screen's lens and closes the picker, and cancel closes it keeping the lens.
TEST_F(CameraViewControllerTest, ChoosingALensInThePickerReplacesTheScreensLens) {
    const auto before = screen_->selectedLens();
    ASSERT_TRUE(before);
    const auto openPicker = [&] {
        EXPECT_TRUE(driver_->tap("showLensesButton"));
        driver_->pump();
        const auto picker =
            std::dynamic_pointer_cast<LensesViewController>(screen_->presentedViewController());
        EXPECT_TRUE(picker);
        if (!picker) return picker;
        EXPECT_TRUE(foundation::testing::pumpMainQueueUntil([&] {
            const auto hud = picker->progressHud();
            return picker->lensesView() && picker->lensesView()->isLensViewsLoaded() && hud &&
                   !hud->isRunningTask();
        }));
        driver_->advance(1);
        return picker;
    };

    auto picker = openPicker();
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->delegate().get(), static_cast<LensesViewControllerDelegate*>(screen_.get()));
    const auto& lenses = picker->lensesView()->lenses();
    std::shared_ptr<LSLens> other;
    for (const auto& lens : lenses)
        if (!lens->isEqualToLens(*before)) other = lens;
    ASSERT_TRUE(other);
    picker->lensesView(*picker->lensesView(), other);
    driver_->advance(1);
    EXPECT_FALSE(screen_->presentedViewController());
    const auto after = screen_->selectedLens();
    ASSERT_TRUE(after);
    EXPECT_TRUE(after->isEqualToLens(*other));
    EXPECT_NE(after, other) << "the screen works on its own copy, not the picker's prototype";

    picker = openPicker();
    ASSERT_TRUE(picker);
    ASSERT_TRUE(driver_->tap("cancelButton"));
    driver_->advance(1);
    EXPECT_FALSE(screen_->presentedViewController());
    EXPECT_EQ(screen_->selectedLens(), after);
}

TEST_F(CameraViewControllerTest, CopyingALensConfigurationCarriesEverySwitchAndTheBlurCircle) {
    auto from = LSSimpleLookupLens::createWithImageName("lookup_f_sepia.png");
    from->setUseCropFilter(true);
    from->setUseVignetteFilter(true);
    // Blur off: the circle still goes, ready for when the switch is turned on.
    from->setUseBlurFilter(false);
    from->setBlurCenter({0.2f, 0.7f});
    from->setBlurRadius(0.3f);
    auto to = LSSimpleLookupLens::createWithImageName("lookup_f_sepia.png");
    to->setUseBlurFilter(true);
    CameraViewController::copyLensConfiguration(from, to);
    EXPECT_TRUE(to->useCropFilter());
    EXPECT_TRUE(to->useVignetteFilter());
    EXPECT_FALSE(to->useBlurFilter());
    EXPECT_EQ(to->getBlurCenterValue(), (graphics::Point{0.2f, 0.7f}));
    EXPECT_FLOAT_EQ(to->getBlurRadiusValue(), 0.3f);

    auto untouched = LSSimpleLookupLens::createWithImageName("lookup_f_sepia.png");
    CameraViewController::copyLensConfiguration(nullptr, untouched);
    EXPECT_FALSE(untouched->useCropFilter());
}

// A memory warning lets go of the lens picker only while it is off screen; caught while it slides
// in, the picker stays and still answers the screen.
TEST_F(CameraViewControllerTest, AMemoryWarningReleasesTheLensPickerOnlyWhenItIsNotShown) {
    ASSERT_TRUE(driver_->tap("showLensesButton"));
    driver_->pump();
    const auto picker = std::dynamic_pointer_cast<LensesViewController>(screen_->presentedViewController());
    ASSERT_TRUE(picker);
    ASSERT_FALSE(picker->isAppeared()) << "still sliding in";
    screen_->didReceiveMemoryWarning();
    EXPECT_EQ(screen_->lensesViewController(), picker);
    EXPECT_EQ(picker->delegate().get(), static_cast<LensesViewControllerDelegate*>(screen_.get()));

    ASSERT_TRUE(foundation::testing::pumpMainQueueUntil([&] {
        const auto hud = picker->progressHud();
        return picker->lensesView() && picker->lensesView()->isLensViewsLoaded() && hud &&
               !hud->isRunningTask();
    }));
    driver_->advance(1);
    ASSERT_TRUE(driver_->tap("cancelButton"));
    driver_->advance(1);
    EXPECT_FALSE(screen_->presentedViewController());
    screen_->didReceiveMemoryWarning();
    EXPECT_FALSE(screen_->lensesViewController());
}

// The library button opens the photo-library picker with the screen as its delegate; cancelling it
// closes the picker and leaves the camera running again.
TEST_F(CameraViewControllerTest, LibraryButtonOpensThePickerThatAnswersTheScreen) {
    ASSERT_TRUE(driver_->tap("loadPhotoButton"));
    driver_->advance(1);
    auto picker =
        std::dynamic_pointer_cast<services::ImagePickerController>(screen_->presentedViewController());
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->delegate().get(), static_cast<services::ImagePickerControllerDelegate*>(screen_.get()));

    picker->cancel();
    driver_->advance(1);
    EXPECT_FALSE(screen_->presentedViewController());
    EXPECT_TRUE(screen_->isAttachedToSource());
}

TEST_F(CameraViewControllerTest, ProcessImageGivesAPictureTheLensLookInItsOwnSizeAndOrientation) {
    // Two bands of colour: upright for the library picker, which shows it through the lens as the
    // reference, and turned for processImage, which must keep the picture's own orientation.
    constexpr int width = 960, height = 640;
    const auto upright = graphics::Image::create(width, height, graphics::PixelFormat::RGBA);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            uint8_t* p =
                upright->mutablePixels() + std::size_t(y) * upright->bytesPerRow() + std::size_t(x) * 4;
            const bool top = y < height / 2;
            p[0] = top ? 200 : 40, p[1] = top ? 120 : 160, p[2] = top ? 40 : 220, p[3] = 255;
        }
    const auto turned = graphics::Image::create(width, height, graphics::PixelFormat::RGBA, 1,
                                                graphics::ImageOrientation::Right);
    std::copy_n(upright->pixels(), upright->bytesPerRow() * height, turned->mutablePixels());

    const auto current = screen_->selectedLens();
    const auto result = screen_->processImage(turned, current->duplicate(), current);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->orientation(), graphics::ImageOrientation::Right);
    ASSERT_EQ(result->pixelWidth(), width);
    ASSERT_EQ(result->pixelHeight(), height);

    screen_->imagePickerControllerDidFinishPickingImage(nullptr, upright);
    driver_->pump();
    const auto reference =
        screen_->selectedLens()->destinationTarget()->newImageFromCurrentlyProcessedOutput();
    ASSERT_TRUE(reference);
    ASSERT_EQ(reference->pixelWidth(), width);
    ASSERT_EQ(reference->pixelHeight(), height);
    for (const int y : {height / 4, 3 * height / 4}) {
        SCOPED_TRACE(y);
        const std::size_t offset = std::size_t(y) * result->bytesPerRow() + std::size_t(width / 2) * 4;
        const uint8_t* got = result->pixels() + offset;
        const uint8_t* want =
            reference->pixels() + std::size_t(y) * reference->bytesPerRow() + (width / 2) * 4;
        const uint8_t* input = upright->pixels() + std::size_t(y) * upright->bytesPerRow() + (width / 2) * 4;
        int changed = 0;
        for (int c = 0; c < 3; ++c) {
            EXPECT_NEAR(got[c], want[c], 3) << "channel " << c;
            changed += std::abs(int(got[c]) - int(input[c]));
        }
        EXPECT_GT(changed, 12) << "the lens leaves its look on the picture";
    }
}

TEST_F(CameraViewControllerTest, AfterTakenBouncesTheAlbumButtonOnTheClockAndStartsTheCamera) {
    const auto camera = SourceManager::defaultManager()->videoCamera();
    const auto album = named("showAlbumButton");
    ASSERT_TRUE(album);
    camera->stopCameraCapture();
    screen_->afterTakenWithAnimate(false);
    EXPECT_TRUE(camera->isRunning());
    EXPECT_TRUE(album->transform().isIdentity());

    camera->stopCameraCapture();
    screen_->afterTaken();
    driver_->pump();
    EXPECT_TRUE(camera->isRunning());
    // Each step's scale is the button's at once; the next begins when the clock passes the step.
    for (const auto& [scale, duration] : {std::pair{2.0f, 0.2}, {0.5f, 0.2}, {1.5f, 0.15}, {1.0f, 0.1}}) {
        EXPECT_EQ(album->transform(), graphics::AffineTransform::makeScale(scale, scale)) << scale;
        driver_->advance(duration + 0.01);
    }
    EXPECT_TRUE(album->transform().isIdentity());
}

class CameraViewControllerOnTabletTest : public CameraViewControllerTest {
protected:
    ui::DeviceProfile profile() const override { return ui::DeviceProfile::tablet(); }

    std::shared_ptr<services::ImagePickerController> openPickerInPopover() {
        EXPECT_TRUE(driver_->tap("loadPhotoButton"));
        driver_->advance(1);
        const auto popover = screen_->popoverController();
        EXPECT_TRUE(popover && popover->isPopoverVisible());
        EXPECT_FALSE(screen_->presentedViewController()) << "a tablet shows the picker beside its button";
        EXPECT_FALSE(SourceManager::defaultManager()->videoCamera()->isRunning());
        EXPECT_FALSE(screen_->isAttachedToSource());
        return popover ? std::dynamic_pointer_cast<services::ImagePickerController>(
                             popover->contentViewController())
                       : nullptr;
    }
    bool cameraRunsAttached() const {
        return SourceManager::defaultManager()->videoCamera()->isRunning() && screen_->isAttachedToSource();
    }
};

// The capture bar's gradient fills the bar once, as on the tall phone, leaving no seam across it.
TEST_F(CameraViewControllerOnTabletTest, TheCaptureBarsBackgroundIsOneTileHigh) {
    const auto bar = named("captureBar");
    ASSERT_TRUE(bar->backgroundPatternImage());
    EXPECT_EQ(bar->backgroundPatternImage()->size().height, bar->bounds().size.height);
}

// On a tablet the picker sits in a popover over the running screen, which never disappears: however
// the popover closes, the camera must run again or the screen stays frozen.
TEST_F(CameraViewControllerOnTabletTest, ThePickersPopoverLeavesTheCameraRunningWhenClosedWithoutAPick) {
    auto picker = openPickerInPopover();
    ASSERT_TRUE(picker);
    EXPECT_EQ(picker->delegate().get(), static_cast<services::ImagePickerControllerDelegate*>(screen_.get()));
    // It opens next to the library button.
    const auto panel = screen_->popoverController()->panelView()->frame();
    const auto button = driver_->frameOf("loadPhotoButton");
    EXPECT_LE(panel.maxY(), button.minY()) << "above the button at the bottom of the screen";

    picker->cancel();
    driver_->advance(1);
    EXPECT_FALSE(screen_->popoverController()->isPopoverVisible());
    EXPECT_TRUE(cameraRunsAttached());

    // A touch outside closes it too, and forgets it.
    ASSERT_TRUE(openPickerInPopover());
    driver_->tapAt({20, 20});
    driver_->advance(1);
    EXPECT_FALSE(screen_->popoverController());
    EXPECT_TRUE(cameraRunsAttached());
}

TEST_F(CameraViewControllerOnTabletTest, APhotoPickedInThePopoverShowsThroughTheLens) {
    auto picker = openPickerInPopover();
    ASSERT_TRUE(picker);
    const auto popover = screen_->popoverController();
    services::ImagePickerMediaInfo info;
    info.originalImage = graphics::Image::create(480, 320, graphics::PixelFormat::RGBA);
    std::fill_n(info.originalImage->mutablePixels(), 480 * 320 * 4, uint8_t{160});
    screen_->imagePickerController(*picker, info);
    driver_->advance(1);
    EXPECT_FALSE(popover->isPopoverVisible());
    EXPECT_EQ(screen_->popoverController(), popover) << "kept until the next load replaces it";
    EXPECT_EQ(SourceManager::defaultManager()->mode(), 1);
    EXPECT_TRUE(screen_->isAttachedToSource());
    EXPECT_FALSE(SourceManager::defaultManager()->videoCamera()->isRunning());
}

}  // namespace
