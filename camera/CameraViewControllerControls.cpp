// The camera screen's controls: the options table, the lens switches with the blur guide, the capture
// options panel, the buttons that open other screens, flipping, and focusing where the user taps.
#include <algorithm>

#include "app/Setting.h"
#include "app/ShutterSound.h"
#include "camera/BlurGuideView.h"
#include "camera/CameraViewController.h"
#include "camera/CaptureOptionLimits.h"
#include "camera/CaptureOptionView.h"
#include "camera/FocusView.h"
#include "imaging/GPUPowerfulImageStillCamera.h"
#include "imaging/GPUPowerfulImageView.h"
#include "imaging/LSLookupLens.h"
#include "imaging/SourceManager.h"
#include "platform/foundation/ClassRegistry.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/ThreadChecks.h"
#include "platform/gpu/Rotation.h"
#include "platform/media/CameraDeviceInput.h"
#include "platform/services/UsageAnalytics.h"
#include "platform/ui/controllers/NavigationController.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/SegmentedControl.h"
#include "platform/ui/controls/Switch.h"
#include "platform/ui/controls/TableViewCell.h"
#include "platform/ui/core/ImageNamed.h"
#include "platform/ui/core/ViewAnimation.h"

using graphics::Color;
using graphics::Point;

// --- Options table ---

void CameraViewController::optionButtonTouched() {
    if (optionButton_ && optionButton_->isSelected()) {
        hideOptionsWithAnimated(true);
    } else {
        showOptionsWithAnimated(true);
        services::UsageAnalytics::shared().logEvent("Show Option");
    }
}

void CameraViewController::showOptionsWithAnimated(bool animated) {
    setOptionsShown(true, animated);
}

void CameraViewController::hideOptionsWithAnimated(bool animated) {
    setOptionsShown(false, animated);
}

void CameraViewController::setOptionsShown(bool shown, bool animated) {
    if (optionButton_) optionButton_->setSelected(shown);
    // The container covers the screen: it takes touches only while the table shows over it.
    if (optionView_) optionView_->setUserInteractionEnabled(shown);
    if (!optionTableView_) return;
    auto table = optionTableView_;
    const float alpha = shown ? 1 : 0;
    if (animated)
        ui::ViewAnimation::animate(0.2, [table, alpha] { table->setAlpha(alpha); });
    else
        table->setAlpha(alpha);
}

void CameraViewController::optionViewTapped() {
    if (optionTableView_ && optionTableView_->alpha() > 0) hideOptionsWithAnimated(true);
}

std::shared_ptr<ui::TableViewCell> CameraViewController::tableViewCellForRowAtIndexPath(
    ui::TableView& tableView, const ui::IndexPath& path) {
    static const std::string kIdentifier = "OptionTableViewCell";
    auto cell = tableView.dequeueReusableCellWithIdentifier(kIdentifier);
    if (!cell) {
        cell = ui::TableViewCell::create(ui::TableViewCellStyle::Default, kIdentifier);
        cell->setSelectionStyle(ui::TableViewCellSelectionStyle::None);
        cell->setBackgroundColor(Color::rgba(1, 1, 1, 0.75f));
        const auto& label = cell->textLabel();
        label->setTextColor(Color::blackColor());
        label->setShadowColor(Color::whiteColor());
        label->setShadowOffset({0, 1});
        label->setBackgroundColor(Color::clearColor());
        label->setFont(ui::Font::boldSystemFont(14));
        label->setAdjustsFontSizeToFitWidth(true);
    }
    if (path.row == 0) {
        cell->textLabel()->setText(foundation::localizedString("Timer"));
        cell->setAccessoryView(optionTimerSegmentedControl_);
    } else {
        optionAlsoSaveToCameraRollSwitch_->setOn(Setting::sharedInstance()->alsoSaveToPhotoAlbum());
        cell->textLabel()->setText(foundation::localizedString("Also Save to PhotoAlbum"));
        cell->setAccessoryView(optionAlsoSaveToCameraRollSwitch_);
    }
    return cell;
}

void CameraViewController::optionTimerSegmentedControlValueChanged() {
    const auto setting = Setting::sharedInstance();
    const int segment = optionTimerSegmentedControl_->selectedSegmentIndex();
    if (segment < 0 || segment >= int(kTimerSegmentDelays.size())) return;
    const double delay = kTimerSegmentDelays[size_t(segment)];
    if (segment == 0) {
        setting->setCameraMode(0);
    } else {
        setting->setCameraMode(1);
        setting->setCameraTimerDelaySeconds(static_cast<int32_t>(delay));
    }
    // The shot waits for captureDelay: without it the segment would change the icon and nothing else.
    setting->setCaptureDelay(delay);
    onMain([](CameraViewController& screen) { screen.updateViewsForOptions(); });
}

void CameraViewController::optionAlsoSaveToCameraRollSwitchValueChanged() {
    Setting::sharedInstance()->setAlsoSaveToPhotoAlbum(optionAlsoSaveToCameraRollSwitch_->isOn());
}

void CameraViewController::updateViewsForOptions() {
    const auto setting = Setting::sharedInstance();
    // The icon and the segment show the delay a shot waits for, captureDelay, which both timers (the
    // table's and the capture options panel's) set. cameraMode and cameraTimerDelaySeconds keep their
    // own meaning, but after the panel's 1 or 3 seconds, or in settings older than the shared delay,
    // they name another delay. A delay the table does not offer selects no segment.
    const double delay = clampedCaptureDelay(setting->captureDelay());
    if (takeButtonImageView_)
        takeButtonImageView_->setImage(ui::imageNamed(delay > 0 ? "btn_selftimer.png" : "btn_camera.png"));
    if (optionTimerSegmentedControl_) {
        const auto offered = std::find(kTimerSegmentDelays.begin(), kTimerSegmentDelays.end(), delay);
        optionTimerSegmentedControl_->setSelectedSegmentIndex(
            offered == kTimerSegmentDelays.end() ? ui::SegmentedControl::kNoSegment
                                                 : int(offered - kTimerSegmentDelays.begin()));
    }
    if (optionAlsoSaveToCameraRollSwitch_)
        optionAlsoSaveToCameraRollSwitch_->setOn(setting->alsoSaveToPhotoAlbum());
    if (takeButtonImageView_ && takeButton_) {
        takeButtonImageView_->sizeToFit();
        const auto c = takeButton_->center();
        takeButtonImageView_->setCenter({c.x, c.y - 1});
    }
}

// --- Lens switches and blur guide ---

bool CameraViewController::toggleSwitch(ui::Button& button, void (Setting::*store)(bool)) {
    const bool on = !button.isSelected();
    button.setSelected(on);
    (Setting::sharedInstance().get()->*store)(on);
    return on;
}

void CameraViewController::editSelectedLookupLens(std::function<void(LSLookupLens&)> edit) {
    if (!std::dynamic_pointer_cast<LSLookupLens>(selectedLens())) return;
    // The edit runs later, under the lens lock: it is for the lens selected by then, which the
    // picker may have replaced since the press.
    editSelectedLensWithBlock([this, edit = std::move(edit)] {
        if (auto lookup = std::dynamic_pointer_cast<LSLookupLens>(selectedLens_)) edit(*lookup);
    });
}

void CameraViewController::cropSquareButtonTouched() {
    toggleSwitch(*cropSquareButton_, &Setting::setUseCrop);
    editSelectedLookupLens(
        [](LSLookupLens& lens) { lens.setCropFilterOn(Setting::sharedInstance()->useCrop()); });
}

void CameraViewController::vignetteButtonTouched() {
    toggleSwitch(*vignetteButton_, &Setting::setUseVignette);
    editSelectedLookupLens(
        [](LSLookupLens& lens) { lens.setVignetteFilterOn(Setting::sharedInstance()->useVignette()); });
}

void CameraViewController::blurButtonTouched() {
    const bool on = toggleSwitch(*blurButton_, &Setting::setUseBlur);
    onMain([on](CameraViewController& screen) {
        if (!screen.blurGuideView_) return;
        if (on)
            screen.blurGuideView_->show(true);
        else
            screen.blurGuideView_->hide(true);
    });
    editSelectedLookupLens([guide = blurGuideView_](LSLookupLens& lens) {
        lens.setBlurFilterOn(Setting::sharedInstance()->useBlur());
        if (!guide) return;
        lens.setBlurCenter(guide->center());
        lens.setBlurRadius(guide->radius());
    });
}

void CameraViewController::blurGuideViewCenterChanged(const std::shared_ptr<BlurGuideView>&, Point center,
                                                      bool) {
    if (auto lookup = std::dynamic_pointer_cast<LSLookupLens>(selectedLens())) lookup->setBlurCenter(center);
}

void CameraViewController::blurGuideViewRadiusChanged(const std::shared_ptr<BlurGuideView>&, float radius,
                                                      bool) {
    if (auto lookup = std::dynamic_pointer_cast<LSLookupLens>(selectedLens())) lookup->setBlurRadius(radius);
}

void CameraViewController::blurGuideViewTap(const std::shared_ptr<BlurGuideView>& view, Point center,
                                            Point pointOfView) {
    if (auto lookup = std::dynamic_pointer_cast<LSLookupLens>(selectedLens())) lookup->setBlurCenter(center);
    // The guide lies over the preview, but a library photo's preview is fitted inside it.
    if (view && displayView_) pointOfView = view->convertPointToView(pointOfView, displayView_.get());
    focusViewWithDisplayViewTouchPoint(pointOfView);
}

// --- Capture options panel ---

void CameraViewController::showCaptureOptionView() {
    onMain([](CameraViewController& screen) {
        if (screen.captureOptionView_) screen.captureOptionView_->showFrom(screen.captureOptionButton_, true);
        if (screen.captureOptionAlphaView_) screen.captureOptionAlphaView_->setUserInteractionEnabled(true);
    });
}

void CameraViewController::hideCaptureOptionView() {
    onMain([](CameraViewController& screen) {
        if (screen.captureOptionView_) screen.captureOptionView_->hide(true);
        if (screen.captureOptionAlphaView_) screen.captureOptionAlphaView_->setUserInteractionEnabled(false);
        // The panel's timer may have switched the self-timer on or off: the take button says so now.
        screen.updateViewsForOptions();
    });
}

void CameraViewController::captureOptionViewDoneButtonTouched(const std::shared_ptr<CaptureOptionView>&,
                                                              const std::shared_ptr<ui::Button>&) {
    hideCaptureOptionView();
    // A fresh duplicate is wired anew, and keeps its output for read-back when one photo is taken.
    if (auto current = selectedLens())
        if (auto lens = current->duplicate()) setCurrentLens(lens, false);
}

// --- Other screens, flip, face detection, touch sound ---

void CameraViewController::presentNamed(const char* className, const char* event, bool wrapInNavigation) {
    // Screens that live in other parts of the application are made by name, so this screen does not
    // depend on how they are built.
    auto controller =
        std::dynamic_pointer_cast<ui::ViewController>(foundation::ClassRegistry::shared().make(className));
    if (!controller) return;
    std::shared_ptr<ui::ViewController> presented = controller;
    if (wrapInNavigation) {
        controller->setModalPresentationStyle(ui::ModalPresentationStyle::FormSheet);
        controller->setModalTransitionStyle(ui::ModalTransitionStyle::FlipHorizontal);
        auto navigation = ui::NavigationController::create(controller);
        navigation->setModalPresentationStyle(ui::ModalPresentationStyle::FormSheet);
        navigation->setModalTransitionStyle(ui::ModalTransitionStyle::FlipHorizontal);
        presented = navigation;
    }
    onMain([presented](CameraViewController& screen) { screen.presentViewController(presented, true); });
    services::UsageAnalytics::shared().logEvent(event);
}

void CameraViewController::infoButtonTouched() {
    presentNamed("InfoViewController", "Show Info", true);
}

void CameraViewController::infoViewControllerDidDoneButtonTouched(InfoViewController&, ui::BarButtonItem&) {
    onMain([](CameraViewController& screen) { screen.dismissViewController(true); });
    startCaptureAndAttach();
    updateViewsForOptions();
}

void CameraViewController::showAlbumButtonTouched() {
    presentNamed("AlbumViewController", "Show Album", false);
}

void CameraViewController::showLensesButtonTouched() {
    showLensesViewWithAnimated(true);
    services::UsageAnalytics::shared().logEvent("Show Lenses");
}

void CameraViewController::flipCameraPositionButtonTouched() {
    if (displayView_)
        ui::ViewAnimation::transition(displayView_, 0.2, ui::AnimationOptionTransitionFlipFromLeft, [] {});
    useFrontCamera_.store(!useFrontCamera_.load());
    const auto camera = sourceManager()->videoCamera();
    const bool wasRunning = camera->isRunning();
    sourceManager()->rotateCamera();
    updateAfterVideoCameraFlip();
    // A camera that did not start is tried again on the other side, and one that does not start on
    // the flip says why.
    if (!inPictureMode() && (cameraFailure_ || (wasRunning && !camera->isRunning()))) startCaptureAndAttach();
}

void CameraViewController::faceDetectionSwitchValueChanged(bool on) {
    sourceManager()->videoCamera()->setFaceDetectionDisabled(!on);
}

void CameraViewController::playTouchDown() {
    ShutterSound::sharedInstance()->playTouchDown();
}

// --- Focus ---

void CameraViewController::displayViewTapped(ui::GestureRecognizer& recognizer) {
    focusViewWithDisplayViewTouchPoint(recognizer.locationInView(displayView_.get()));
}

Point CameraViewController::previewPointInSuperviewOf(const ui::View& view, Point previewPoint) const {
    // The focus marks lie over the whole screen, the preview between the bars: a point of one is not
    // the same point of the other.
    const auto parent = view.superview();
    if (!parent || !displayView_) return previewPoint;
    return displayView_->convertPointToView(previewPoint, parent.get());
}

void CameraViewController::focusViewWithDisplayViewTouchPoint(Point point) {
    setCaptureInputDevicePoint(point, true, false);
    if (focusView_) focusView_->showFocusAtPoint(previewPointInSuperviewOf(*focusView_, point));
    if (largeFocusView_) largeFocusView_->hideAnimated(false);
}

void CameraViewController::setCaptureInputDevicePoint(Point point, bool focus, bool /*exposure*/) {
    const auto device = sourceManager()->videoCamera()->videoInput();
    if (!device || !device->lockForConfiguration()) return;
    const Point interest = convertToPointOfInterestFromViewCoordinates2(point);
    if (focus) focusAtPoint(interest, *device);
    device->unlockForConfiguration();
}

bool CameraViewController::focusAtPoint(Point pointOfInterest, media::CameraDeviceInput& device) {
    if (!device.isFocusPointOfInterestSupported()) return false;
    media::FocusMode mode;
    if (device.isFocusModeSupported(media::FocusMode::AutoFocus))
        mode = media::FocusMode::AutoFocus;
    else if (device.isFocusModeSupported(media::FocusMode::ContinuousAutoFocus))
        mode = media::FocusMode::ContinuousAutoFocus;
    else
        return false;
    device.setFocusPointOfInterest(pointOfInterest);
    device.setFocusMode(mode);
    return true;
}

void CameraViewController::setCaptureInputDeviceContinuousAutoFocusAtCenter() {
    const auto device = sourceManager()->videoCamera()->videoInput();
    if (!device || !device->lockForConfiguration()) return;
    if (device->isFocusPointOfInterestSupported()) device->setFocusPointOfInterest({0.5f, 0.5f});
    if (device->isFocusModeSupported(media::FocusMode::ContinuousAutoFocus))
        device->setFocusMode(media::FocusMode::ContinuousAutoFocus);
    else if (device->isFocusModeSupported(media::FocusMode::AutoFocus))
        device->setFocusMode(media::FocusMode::AutoFocus);
    device->unlockForConfiguration();
    if (focusView_) focusView_->hideAnimated(false);
    if (largeFocusView_ && largeFocusView_->superview()) {
        // The middle of the picture the camera focuses on, which is not the middle of the screen.
        const auto preview =
            displayView_ ? displayView_->bounds().size : largeFocusView_->superview()->bounds().size;
        largeFocusView_->highlightLargeFocusAtPoint(
            previewPointInSuperviewOf(*largeFocusView_, {preview.width / 2, preview.height / 2}));
    }
}

graphics::Rect CameraViewController::previewFrame() const {
    return displayView_ ? displayView_->frame() : graphics::Rect{};
}

Point CameraViewController::convertToPointOfInterestFromViewCoordinates2(Point viewPoint) const {
    const auto frameSize = previewFrame().size;
    if (frameSize.width <= 0 || frameSize.height <= 0) return {0.5f, 0.5f};
    const float fw = frameSize.width, fh = frameSize.height;
    float x = viewPoint.x;
    const float y = viewPoint.y;
    if (isPreviewMirrored()) x = fw - x;
    // The camera's frames stand upright as the preview shows them; the lens hears their size with
    // every frame.
    const auto lens = selectedLens();
    const graphics::Size picture = lens ? lens->inputSize() : graphics::Size{};
    if (picture.width <= 0 || picture.height <= 0) return {0.5f, 0.5f};
    // The preview shows the part of the frame the lens keeps (with the square crop, the centred
    // square), not the whole sensor.
    const auto region = lens->regionShownOfInput(picture);
    const graphics::Size shown{picture.width * region.size.width, picture.height * region.size.height};
    if (shown.width <= 0 || shown.height <= 0) return {0.5f, 0.5f};
    // The box the shown part fills inside the preview: stretched over it, fitted inside it, or
    // filling it and cut.
    float w = fw, h = fh;
    const auto gravity = previewVideoGravity();
    if (gravity != VideoGravity::Resize) {
        const float fit = std::min(fw / shown.width, fh / shown.height);
        const float fill = std::max(fw / shown.width, fh / shown.height);
        const float scale = gravity == VideoGravity::ResizeAspect ? fit : fill;
        w = shown.width * scale;
        h = shown.height * scale;
    }
    // A tap on the bars beside the picture would name a point off the sensor, or one the preview
    // does not show, which the device cannot focus on: it is held to the shown part's edge.
    const Point inShown{std::clamp((x - (fw - w) / 2) / w, 0.0f, 1.0f),
                        std::clamp((y - (fh - h) / 2) / h, 0.0f, 1.0f)};
    const Point upright{region.origin.x + inShown.x * region.size.width,
                        region.origin.y + inShown.y * region.size.height};
    return gpu::rotatedPoint(upright, sourceManager()->videoCamera()->sensorRotation());
}
