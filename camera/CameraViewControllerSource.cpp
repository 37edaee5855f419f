// The camera screen's source and lens wiring: which source feeds the selected lens, wiring it between
// that source and the preview, replacing it, and the value slider and lens gestures.
#include <algorithm>
#include <cmath>

#include "app/ImageHelpers.h"
#include "app/MotionOrientation.h"
#include "app/Setting.h"
#include "app/ShutterSound.h"
#include "camera/BlurGuideView.h"
#include "camera/CameraViewController.h"
#include "camera/FocusView.h"
#include "camera/LensesViewController.h"
#include "imaging/GPUPowerfulImageStillCamera.h"
#include "imaging/GPUPowerfulImageView.h"
#include "imaging/LSLens.h"
#include "imaging/LSLensCenter.h"
#include "imaging/LSLookupLens.h"
#include "imaging/SourceManager.h"
#include "platform/foundation/ClassRegistry.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/ThreadChecks.h"
#include "platform/gpu/PictureSource.h"
#include "platform/services/UsageAnalytics.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/Slider.h"
#include "platform/ui/controls/Toolbar.h"
#include "platform/ui/core/DeviceProfile.h"
#include "platform/ui/core/PanGestureRecognizer.h"
#include "platform/ui/core/PinchGestureRecognizer.h"

bool CameraViewController::inPictureMode() const {
    return sourceManager()->mode() == 1;
}

bool CameraViewController::pictureSourcePresent() const {
    return sourceManager()->pictureSource() != nullptr;
}

void CameraViewController::loadSource() {
    if (inPictureMode())
        loadSavedPhotoWithImage(sourceManager()->pictureSourceImage());
    else
        loadCamera();
}

void CameraViewController::attachToSource() {
    std::lock_guard lock(lensMutex_);
    attachLocked();
}

void CameraViewController::dettachFromSource() {
    std::lock_guard lock(lensMutex_);
    dettachLocked();
}

void CameraViewController::attachLocked() {
    if (attachedToSource_.load() || !selectedLens_) return;
    const auto lens = selectedLens_;
    const auto manager = sourceManager();
    if (numberOfPhotosToTake() < 2) lens->prepareForImageCapture();
    if (manager->mode() == 0) {
        manager->rawSourceOutput()->addTarget(lens);
        manager->sourceOutput()->addTarget(lens->sourceTarget(), 0);
        if (displayView_) lens->destinationTarget()->addTarget(displayView_);
    } else {
        const auto picture = manager->pictureSource();
        if (picture) picture->addTarget(lens->sourceTarget(), 0);
        if (displayView_) lens->destinationTarget()->addTarget(displayView_);
        lens->setInputRotation(gpu::Rotation::None);
        showFacesToLens(manager->pictureSourceImage(), *lens);
        lens->processImage();
        if (picture) picture->processImage();
    }
    attachedToSource_.store(true);
}

void CameraViewController::dettachLocked() {
    if (!attachedToSource_.load() || !selectedLens_) return;
    const auto lens = selectedLens_;
    const auto manager = sourceManager();
    if (manager->mode() == 1) {
        if (auto picture = manager->pictureSource()) picture->removeTarget(lens->sourceTarget());
    } else {
        manager->rawSourceOutput()->removeTarget(lens);
        if (auto output = manager->sourceOutput()) output->removeTarget(lens->sourceTarget());
    }
    if (displayView_) lens->destinationTarget()->removeTarget(displayView_);
    lens->destroyBuffers();
    if (displayView_) displayView_->destroyDFB();
    lens->unloadLens();
    attachedToSource_.store(false);
}

void CameraViewController::showFacesToLens(const graphics::ImagePtr& image, LSLens& lens) const {
    if (!lens.faceDetectionEnabled() || !lens.isFaceDetectionSupported()) return;
    const auto faces = sourceManager()->facesInPicture(image);
    if (!faces.empty()) lens.facesDetected(faces, 1);
}

void CameraViewController::startCaptureAndAttach() {
    if (inPictureMode()) {
        if (!pictureSourcePresent()) loadSavedPhotoWithImage(sourceManager()->pictureSourceImage());
        attachToSource();
        return;
    }
    onMain([](CameraViewController& screen) {
        // Picture mode may have begun between the request and now; the camera is not its source. In
        // the background the camera stays off: the return to the foreground starts it.
        if (screen.inPictureMode() || inBackground()) return;
        auto camera = screen.sourceManager()->videoCamera();
        screen.showCameraFailure(camera->startCameraCapture());
        camera->setFaceDetectionDisabled(false);
        screen.attachToSource();
        screen.sourceManager()->updateAfterVideoCameraFlip();
    });
}

void CameraViewController::showCameraFailure(const foundation::ErrorPtr& error) {
    cameraFailure_ = error;
    if (error && !cameraFailureLabel_ && displayView_) {
        auto label = ui::Label::create();
        label->setAccessibilityIdentifier("cameraFailureLabel");
        label->setNumberOfLines(0);
        label->setTextAlignment(ui::TextAlignment::Center);
        label->setFont(ui::Font::boldSystemFont(15));
        label->setTextColor(graphics::Color::whiteColor());
        label->setBackgroundColor(graphics::Color::gray(0, 0.75f));
        // Taps go through to the preview, where they focus as ever.
        label->setUserInteractionEnabled(false);
        label->setAutoresizingMask(ui::FlexibleWidth | ui::FlexibleTopMargin | ui::FlexibleBottomMargin);
        const auto preview = displayView_->frame();
        constexpr float kMargin = 20, kHeight = 80;
        label->setFrame(graphics::Rect::make(preview.origin.x + kMargin, preview.midY() - kHeight / 2,
                                             preview.size.width - 2 * kMargin, kHeight));
        // Above the preview and what lies on it (the focus frames have nothing to focus on), below
        // the bars and panels.
        std::shared_ptr<ui::View> below = displayView_;
        const auto& siblings = view()->subviews();
        for (const std::shared_ptr<ui::View>& overlay :
             {std::shared_ptr<ui::View>(largeFocusView_), std::shared_ptr<ui::View>(focusView_),
              std::shared_ptr<ui::View>(blurGuideView_)})
            if (overlay && std::find(std::find(siblings.begin(), siblings.end(), below), siblings.end(),
                                     overlay) != siblings.end())
                below = overlay;
        view()->insertSubviewAbove(label, below);
        cameraFailureLabel_ = label;
    }
    if (!cameraFailureLabel_) return;
    cameraFailureLabel_->setText(error ? error->localizedDescription() : std::string());
    // A library photo fills the preview in the camera's stead.
    cameraFailureLabel_->setHidden(!error || inPictureMode());
}

void CameraViewController::stopCaptureAndDettach() {
    // A collage cannot go on without its lens: it is given up whole rather than left hanging.
    if (remainCountToTake_ != 0) cancelMultiShot();
    if (inPictureMode()) {
        dettachFromSource();
        return;
    }
    onMain([](CameraViewController& screen) {
        screen.dettachFromSource();
        screen.sourceManager()->videoCamera()->stopCameraCapture();
        // The reason is the last start's; the next start says it anew.
        if (screen.cameraFailureLabel_) screen.cameraFailureLabel_->setHidden(true);
    });
}

void CameraViewController::updateAfterVideoCameraFlip() {
    if (displayView_) displayView_->setFlipInputSize(useFrontCamera());
    if (auto lens = selectedLens()) lens->setPreviewCameraPositionBack(!useFrontCamera());
}

void CameraViewController::showValueSliderForLens() {
    if (!valueSlider_) return;
    const auto lens = selectedLens();
    if (lens && lens->singleValueChangable()) {
        valueSlider_->setValue(lens->singleValue());
        valueSlider_->setHidden(false);
    } else {
        valueSlider_->setHidden(true);
    }
}

void CameraViewController::loadCamera() {
    foundation::assertMainThread();
    dettachFromSource();
    updateDisplayViewLayout();
    const auto manager = sourceManager();
    manager->loadVideoCamera();
    useFrontCamera_.store(manager->useFrontCamera());
    manager->setSourceModeToCamera();
    startCaptureAndAttach();
    showValueSliderForLens();
    showControlsForSource(false);
}

void CameraViewController::showControlsForSource(bool picture) {
    if (cameraFailureLabel_) cameraFailureLabel_->setHidden(picture || !cameraFailure_);
    // A library photo has its own toolbar; the capture bar, the info and options and flipping belong
    // to the camera. The bottom bar's flip button never shows: the top one serves.
    if (loadPhotoToolBar_) loadPhotoToolBar_->setHidden(!picture);
    for (const auto& view : {captureBar_, std::shared_ptr<ui::View>(infoButton_), optionView_,
                             std::shared_ptr<ui::View>(flipCameraButton_)})
        if (view) view->setHidden(picture);
    if (flipCameraButtonInBottomBar_) flipCameraButtonInBottomBar_->setHidden(true);
}

void CameraViewController::loadSavedPhotoWithImage(const graphics::ImagePtr& image) {
    foundation::assertMainThread();
    dettachFromSource();
    interfaceOrientation_.store(MotionOrientation::sharedInstance()->interfaceOrientation());
    const auto current = selectedLens();
    if (!image || !current) {
        // Nothing to show: the camera is the only source left.
        loadCamera();
        return;
    }
    const auto scaled = scaledImageWithoutScaleWithContentMode(
        image, ui::ContentMode::ScaleAspectFit, {960, 960}, graphics::InterpolationQuality::High);
    auto lens = current->duplicate();
    if (!lens) {
        // No lens to show the photo through: rather the camera than a screen left unwired.
        loadCamera();
        return;
    }
    setUpLensForPicture(*lens, scaled->size());
    setCurrentLens(lens, false);
    sourceManager()->setSourceModeToPictureWithImage(scaled);
    attachToSource();

    showValueSliderForLens();
    showControlsForSource(true);
    hideOptionsWithAnimated(false);
}

void CameraViewController::setUpLensForPicture(LSLens& lens, graphics::Size pictureSize) {
    const bool keepsSize = lens.shouldKeepLensSize();
    // The photo itself is processed at its own size; what shows, and what is saved, is the lens's
    // output of it, which the square crop cuts to the photo's centred square.
    graphics::Size shape = lens.outputSizeForInputSize(pictureSize);
    if (keepsSize && displayView_ && displayView_->superview())
        shape = displayView_->superview()->frame().size;
    pictureViewShape_ = shape;
    layoutDisplayViewForPicture();
    lens.forcelyLoadLens();
    lens.setFlipSizeForRatio(true);
    lens.forceProcessingAtSize(keepsSize ? lens.size() : pictureSize);
    lens.setInputSize(pictureSize, 0);
    lens.setInputRotation(gpu::Rotation::None);
}

void CameraViewController::layoutDisplayViewForPicture() {
    const graphics::Size shape = pictureViewShape_;
    if (!displayView_ || shape.isEmpty()) return;
    // As large as the photo's shape allows between the top bar and the photo's toolbar, clear of both:
    // the bars are opaque, and fitted to the whole screen a photo slides under them on a short window.
    const auto size = view()->bounds().size;
    const float top = (topToolbar_ ? topToolbar_->frame().maxY() : 0) + kPictureMargin;
    const float bottom =
        (loadPhotoToolBar_ ? loadPhotoToolBar_->frame().minY() : size.height) - kPictureMargin;
    const float areaWidth = size.width - 2 * kPictureMargin, areaHeight = bottom - top;
    if (areaWidth <= 0 || areaHeight <= 0) return;
    const float scale = std::min(areaWidth / shape.width, areaHeight / shape.height);
    const float width = std::round(shape.width * scale), height = std::round(shape.height * scale);
    displayView_->setFrame(graphics::Rect::make(std::round(kPictureMargin + (areaWidth - width) / 2),
                                                std::round(top + (areaHeight - height) / 2), width, height));
}

void CameraViewController::setCurrentLens(const std::shared_ptr<LSLens>& lens, bool saveSetting) {
    if (!lens) return;
    if (numberOfPhotosToTake() < 2) lens->prepareForImageCapture();
    {
        std::lock_guard lock(lensMutex_);
        if (attachedToSource_.load()) {
            dettachLocked();
            selectedLens_ = lens;
            attachLocked();
        } else {
            selectedLens_ = lens;
        }
    }
    if (saveSetting) LSLensCenter::setRecentLens(*Setting::sharedInstance(), *lens);
    lens->setPreviewCameraPositionBack(!useFrontCamera());
    showValueSliderForLens();
}

void CameraViewController::setCurrentLensClass(const std::string& className, bool saveSetting) {
    setCurrentLens(LSLensCenter::newLensForClass(className), saveSetting);
}

void CameraViewController::copyLensConfiguration(const std::shared_ptr<LSLens>& from,
                                                 const std::shared_ptr<LSLens>& to) {
    const auto source = std::dynamic_pointer_cast<LSLookupLens>(from);
    const auto target = std::dynamic_pointer_cast<LSLookupLens>(to);
    if (!source || !target) return;
    target->setUseCropFilter(source->useCropFilter());
    target->setUseVignetteFilter(source->useVignetteFilter());
    target->setUseBlurFilter(source->useBlurFilter());
    target->setBlurCenter(source->getBlurCenterValue());
    target->setBlurRadius(source->getBlurRadiusValue());
}

void CameraViewController::editSelectedLensWithBlock(std::function<void()> edit) {
    onMain([edit = std::move(edit)](CameraViewController& screen) {
        std::lock_guard lock(screen.lensMutex_);
        const bool camera = !screen.inPictureMode();
        const auto cameraSource = camera ? screen.sourceManager()->videoCamera() : nullptr;
        if (cameraSource) cameraSource->pauseCameraCapture();
        const bool wasAttached = screen.attachedToSource_.load();
        screen.dettachLocked();
        if (edit) edit();
        // The edit unloaded the lens, and with it the photo's set-up; the square crop also changes
        // the shape the preview must have.
        const auto picture = camera ? nullptr : screen.sourceManager()->pictureSourceImage();
        if (picture && screen.selectedLens_)
            screen.setUpLensForPicture(*screen.selectedLens_, picture->size());
        if (wasAttached) screen.attachLocked();
        if (cameraSource) cameraSource->resumeCameraCapture();
    });
}

void CameraViewController::showLensesViewWithAnimated(bool animated) {
    if (!lensesViewController_) {
        auto picker = LensesViewController::create();
        if (!picker) return;
        picker->setDelegate(std::static_pointer_cast<LensesViewControllerDelegate>(self()));
        picker->setModalTransitionStyle(ui::ModalTransitionStyle::CoverVertical);
        lensesViewController_ = std::move(picker);
    }
    onMain([animated](CameraViewController& screen) {
        if (screen.lensesViewController_)
            screen.presentViewController(screen.lensesViewController_, animated);
    });
}

void CameraViewController::hideLensesViewWithAnimated(bool animated) {
    onMain([animated](CameraViewController& screen) {
        if (screen.lensesViewController_ && screen.presentedViewController() == screen.lensesViewController_)
            screen.dismissViewController(animated);
    });
}

void CameraViewController::clearLensesView() {
    // A picker something else still holds must not call back into this screen.
    if (const auto picker = std::dynamic_pointer_cast<LensesViewController>(lensesViewController_))
        picker->setDelegate({});
    lensesViewController_.reset();
}

void CameraViewController::lensesViewControllerDidSelectLens(const std::shared_ptr<LSLens>& chosen) {
    if (!chosen) return;
    ShutterSound::sharedInstance()->playTouchDown();
    services::UsageAnalytics::shared().logEvent("Lens Selected", {{"lens", chosen->className()}});
    const auto current = selectedLens();
    if (current && chosen->isEqualToLens(*current)) {
        hideLensesViewWithAnimated(true);
        if (inPictureMode() && pictureSourcePresent()) attachToSource();
        return;
    }
    std::shared_ptr<LSLens> lens;
    const auto chosenLookup = std::dynamic_pointer_cast<LSLookupLens>(chosen);
    const auto currentLookup = std::dynamic_pointer_cast<LSLookupLens>(current);
    if (chosenLookup && currentLookup)
        lens = chosenLookup->duplicateWithCopyingConfigurationsOfLens(*currentLookup);
    else
        lens = chosen->duplicate();
    if (!lens) {
        // The choice cannot be made; the picker must still close, as after a cancel.
        lensesViewControllerDidCanceled();
        return;
    }
    setCurrentLens(lens, true);
    hideLensesViewWithAnimated(true);
    if (inPictureMode() && pictureSourcePresent())
        loadSavedPhotoWithImage(sourceManager()->pictureSourceImage());
}

void CameraViewController::lensesViewControllerDidCanceled() {
    ShutterSound::sharedInstance()->playTouchDown();
    hideLensesViewWithAnimated(true);
    if (inPictureMode() && pictureSourcePresent()) attachToSource();
}

std::shared_ptr<LSLens> CameraViewController::lensesViewControllerSelectedLens(
    LensesViewController& /*picker*/) {
    return lensesViewControllerSelectedLens();
}

void CameraViewController::lensesViewController(LensesViewController& /*picker*/,
                                                const std::shared_ptr<LSLens>& lens) {
    lensesViewControllerDidSelectLens(lens);
}

void CameraViewController::lensesViewControllerDidCanceled(LensesViewController& /*picker*/) {
    lensesViewControllerDidCanceled();
}

void CameraViewController::reprocessPicture() {
    if (!inPictureMode()) return;
    if (auto picture = sourceManager()->pictureSource()) picture->processImage();
}

void CameraViewController::valueSliderValueChanged() {
    const auto lens = selectedLens();
    if (!lens || !lens->singleValueChangable() || !valueSlider_) return;
    lens->singleValueChanged(valueSlider_->value());
    reprocessPicture();
}

std::shared_ptr<LSLens> CameraViewController::lensForGestures() const {
    // Only a library photo is moved, scaled and turned under the lens; the camera's frames are not.
    const auto lens = selectedLens();
    if (!lens || !lens->shouldReceiveGestures() || !inPictureMode() || !pictureSourcePresent())
        return nullptr;
    return lens;
}

void CameraViewController::redrawAfterGesture(LSLens& lens) {
    lens.processImage();
    reprocessPicture();
}

void CameraViewController::panGestureRecognized(ui::GestureRecognizer& recognizer) {
    auto* pan = dynamic_cast<ui::PanGestureRecognizer*>(&recognizer);
    const auto lens = pan ? lensForGestures() : nullptr;
    if (!lens) return;
    lens->panReceived(*pan, *displayView_);
    redrawAfterGesture(*lens);
}

void CameraViewController::pinchGestureRecognized(ui::GestureRecognizer& recognizer) {
    auto* pinch = dynamic_cast<ui::PinchGestureRecognizer*>(&recognizer);
    const auto lens = pinch ? lensForGestures() : nullptr;
    if (!lens) return;
    lens->pinchReceived(*pinch);
    redrawAfterGesture(*lens);
}

void CameraViewController::rotationGestureRecognized(ui::GestureRecognizer& recognizer) {
    auto* rotation = dynamic_cast<ui::RotationGestureRecognizer*>(&recognizer);
    const auto lens = rotation ? lensForGestures() : nullptr;
    if (!lens) return;
    lens->rotationReceived(*rotation);
    redrawAfterGesture(*lens);
}

void CameraViewController::cancelFromSavedPhoto() {
    dontStartOnAppear_.store(false);
    services::UsageAnalytics::shared().logEvent("Cancel from CameraRoll");
    loadCamera();
    sourceManager()->clearPictureSource();
}

void CameraViewController::loadPhotoButtonTouched() {
    stopCaptureAndDettach();
    auto picker =
        foundation::ClassRegistry::shared().make<services::ImagePickerController>("ImagePickerController");
    if (!picker) {
        // No picker in this build: the camera must not stay stopped.
        startCaptureAndAttach();
        services::UsageAnalytics::shared().logEvent("Load from CameraRoll");
        return;
    }
    picker->setSourceType(services::ImagePickerControllerSourceType::PhotoLibrary);
    picker->setMediaTypes({services::kImagePickerMediaTypeImage});
    picker->setDelegate(std::static_pointer_cast<CameraViewController>(shared_from_this()));
    if (ui::DeviceProfile::current().isPad()) {
        popoverController_ = ui::PopoverController::create(picker);
        popoverController_->setDelegate(std::static_pointer_cast<CameraViewController>(shared_from_this()));
        // Pointing at the button itself, the popover goes with it when the window changes size.
        std::shared_ptr<ui::View> sender = loadPhotoButton_;
        onMain([popover = popoverController_, sender](CameraViewController& screen) {
            const auto from = sender && sender->window() ? sender : screen.view();
            popover->presentPopoverFromRect(from->bounds(), from, ui::PopoverArrowDirectionAny, true);
        });
    } else {
        onMain([picker](CameraViewController& screen) { screen.presentViewController(picker, true); });
    }
    services::UsageAnalytics::shared().logEvent("Load from CameraRoll");
}

bool CameraViewController::closeImagePicker(const std::shared_ptr<ui::ViewController>& picker,
                                            bool modalAnimated) {
    const auto popover = popoverController_;
    if (popover && picker && popover->contentViewController() == picker) {
        onMain([popover](CameraViewController&) { popover->dismissPopoverAnimated(true); });
        return true;
    }
    onMain([picker, modalAnimated](CameraViewController& screen) {
        if (picker && screen.presentedViewController() == picker) screen.dismissViewController(modalAnimated);
    });
    return false;
}

void CameraViewController::imagePickerControllerDidFinishPickingImage(
    const std::shared_ptr<ui::ViewController>& picker, const graphics::ImagePtr& image) {
    if (!image) {
        imagePickerControllerDidCancel(picker);
        return;
    }
    // Not redrawn upright at its own size first: the fit into 960 by 960 draws the picture as it shows, which
    // gives the picture that fitting an upright copy gives (to the filter's rounding), and such a copy of a
    // large photo costs as much memory again as the photo.
    dontStartOnAppear_.store(true);
    closeImagePicker(picker, false);
    loadSavedPhotoWithImage(image);
}

void CameraViewController::imagePickerController(services::ImagePickerController& picker,
                                                 const services::ImagePickerMediaInfo& info) {
    imagePickerControllerDidFinishPickingImage(
        std::static_pointer_cast<ui::ViewController>(picker.shared_from_this()), info.originalImage);
}

void CameraViewController::imagePickerControllerDidCancel(services::ImagePickerController& picker) {
    imagePickerControllerDidCancel(std::static_pointer_cast<ui::ViewController>(picker.shared_from_this()));
}

void CameraViewController::imagePickerControllerDidCancel(const std::shared_ptr<ui::ViewController>& picker) {
    // A modal picker's screen shows the camera screen again when it closes, and that appearance starts the
    // camera. A popover covers nothing, so no appearance follows: start the camera here.
    if (closeImagePicker(picker, true)) startCaptureAndAttach();
}

void CameraViewController::popoverControllerDidDismissPopover(ui::PopoverController&) {
    popoverController_.reset();
    startCaptureAndAttach();
}
