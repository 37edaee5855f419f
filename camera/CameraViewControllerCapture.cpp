// The camera screen's capture road: the take button, the self-timer, single, bordered and multi-shot
// pictures, storing them in the album (and optionally the photo library) and opening the quick view.
#include <cmath>

#include "album/AlbumManager.h"
#include "album/AlbumQuickViewController.h"
#include "app/Setting.h"
#include "app/ShutterSound.h"
#include "camera/ArcProgressView.h"
#include "camera/CameraViewController.h"
#include "camera/MultiShotData.h"
#include "imaging/GPUPowerfulImageStillCamera.h"
#include "imaging/LSLens.h"
#include "imaging/SourceManager.h"
#include "platform/foundation/Dispatch.h"
#include "platform/foundation/Localization.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/ThreadChecks.h"
#include "platform/services/DialogPresenter.h"
#include "platform/services/PhotoLibrary.h"
#include "platform/services/UsageAnalytics.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/core/BasicAnimation.h"
#include "platform/ui/core/ViewAnimation.h"

namespace {

void showErrorAlert(const foundation::ErrorPtr& error) {
    const std::string message = error ? error->localizedDescription() : std::string();
    foundation::dispatch::mainQueue().async([message] {
        if (auto presenter = services::DialogPresenter::current())
            presenter->showAlert(foundation::localizedString("Error"), message,
                                 foundation::localizedString("OK"));
    });
}

constexpr const char* kCaptureErrorDomain = "CameraScreen";

}  // namespace

// --- Take button and self-timer ---

void CameraViewController::takeButtonTouched() {
    foundation::assertMainThread();
    if (takeButton_ && takeButton_->isSelected()) {
        if (remainCountToTake_ != 0)
            cancelMultiShot();
        else
            stopSelfTimer();
        return;
    }
    const double delay = Setting::sharedInstance()->captureDelay();
    if (delay > 0) {
        // The fractional part of the delay comes first, so the count shows whole seconds.
        const auto nanoseconds = static_cast<int64_t>((delay - std::floor(delay)) * 1e9);
        foundation::dispatch::mainQueue().after(double(nanoseconds) / 1e9, [weak = weakSelf()] {
            auto screen = weak.lock();
            if (!screen) return;
            if (Setting::sharedInstance()->captureDelay() < 1)
                screen->takePicture();
            else
                screen->startSelfTimer();
        });
        services::UsageAnalytics::shared().logEvent("Take Picture with Timer");
    } else {
        takePicture();
        services::UsageAnalytics::shared().logEvent("Take Picture");
    }
}

void CameraViewController::setOtherButtonsEnabled(bool enabled) {
    for (const auto& button : {loadPhotoButton_, showAlbumButton_, showLensesButton_, infoButton_,
                               optionButton_, flipCameraButton_, flipCameraButtonInBottomBar_})
        if (button) button->setEnabled(enabled);
}

void CameraViewController::startSelfTimer() {
    std::lock_guard lock(lensMutex_);
    if (takeButton_) takeButton_->setSelected(true);
    setOtherButtonsEnabled(false);
    hideOptionsWithAnimated(false);
    if (selfTimer_) selfTimer_->invalidate();
    selfTimer_.reset();
    remainSeconds_ = static_cast<int32_t>(std::floor(Setting::sharedInstance()->captureDelay()));
    updateRemainSecondsViewAnimated(true);
    selfTimer_ = foundation::Timer::scheduledTimer(1.0, true, [weak = weakSelf()](foundation::Timer&) {
        if (auto screen = weak.lock()) screen->selfTimerInvoked();
    });
}

void CameraViewController::selfTimerInvoked() {
    --remainSeconds_;
    updateRemainSecondsViewAnimated(true);
    if (remainSeconds_ <= 0) {
        stopSelfTimer();
        takePicture();
    }
}

void CameraViewController::stopSelfTimer() {
    std::lock_guard lock(lensMutex_);
    if (takeButton_) takeButton_->setSelected(false);
    setOtherButtonsEnabled(true);
    if (selfTimer_ && selfTimer_->isValid()) selfTimer_->invalidate();
    selfTimer_.reset();
    remainSeconds_ = 0;
    updateRemainSecondsViewAnimated(false);
}

void CameraViewController::updateRemainSecondsViewAnimated(bool animated) {
    if (!remainSecondsView_ || !remainSecondsLabel_) return;
    if (remainSeconds_ > 0) {
        remainSecondsView_->setHidden(false);
        remainSecondsLabel_->setText(std::to_string(remainSeconds_));
        if (animated) {
            auto scale = ui::BasicAnimation::create("transform.scale");
            scale->setFromValue(2.0f);
            scale->setToValue(1.0f);
            scale->setDuration(0.2);
            scale->setRemovedOnCompletion(false);
            remainSecondsLabel_->layer()->addAnimation(scale, "remainSecondsScale");
        } else {
            remainSecondsLabel_->setTransform(graphics::AffineTransform::identity());
        }
    } else {
        remainSecondsView_->setHidden(true);
        remainSecondsLabel_->setText("");
    }
}

// --- Pictures ---

void CameraViewController::showOverlay() {
    hud_ = ui::ProgressHud::create(view());
    view()->addSubview(hud_);
    hud_->setDelegate(std::static_pointer_cast<ui::ProgressHudDelegate>(self()));
    hud_->show(true);
    overlays_.push_back(hud_);
}

void CameraViewController::hideOverlay(bool animated) {
    // Two quick presses put two shots on the road: each end takes down its own overlay.
    if (overlays_.empty()) return;
    const auto overlay = overlays_.front();
    overlays_.pop_front();
    overlay->hide(animated);
}

void CameraViewController::hudWasHidden(ui::ProgressHud& hud) {
    hud.removeFromSuperview();
    hud.setDelegate({});
    if (hud_.get() == &hud) hud_ = overlays_.empty() ? nullptr : overlays_.back();
}

void CameraViewController::prepareCollage() {
    const auto setting = Setting::sharedInstance();
    multiShotData_ = MultiShotData::create(setting->captureFrame());
    multiShotData_->setBackgroundColor(setting->captureFrameBorderColorObject());
    multiShotData_->setFrameBorderRatio(setting->captureFrameBorderRatio());
}

void CameraViewController::takePicture() {
    foundation::assertMainThread();
    const auto setting = Setting::sharedInstance();
    const uint32_t photos = Setting::numberOfPhotos_CaptureFrame(setting->captureFrame());
    if (photos < 2) {
        ++singleShotsInFlight_;
        onMain([](CameraViewController& screen) { screen.showTakingEffect(); });
        onMain([](CameraViewController& screen) { screen.showOverlay(); });
        if (setting->captureFrameBorderWidth() != 0) {
            prepareCollage();
            const auto collage = multiShotData_;
            onMain([collage](CameraViewController& screen) {
                screen.takePictureWithFinishCallback(
                    [weak = screen.weakSelf(), collage](bool, const auto& image) {
                        // The still arrives on the still thread; the collage belongs to the main thread.
                        if (auto s = weak.lock())
                            s->onMain([collage, image](CameraViewController& c) {
                                collage->addPhotoImage(image);
                                if (c.multiShotData_ == collage) c.afterMultiShot();
                            });
                    });
            });
        } else {
            onMain([](CameraViewController& screen) { screen.takePictureWithFinishCallback(nullptr); });
        }
        return;
    }
    prepareCollage();
    remainCountToTake_ = photos;
    if (takeButton_) takeButton_->setSelected(true);
    multiShotData_->setDelegate(std::static_pointer_cast<MultiShotTimerDelegate>(self()));
    multiShotData_->startMultiShotTimerWithCount(photos, setting->captureInterval());
}

void CameraViewController::takePictureWithFinishCallback(FinishCallback callback) {
    const auto lens = selectedLens();
    takePictureUseRenderedBuffer(lens && lens->takeRenderedBufferForCamera(), std::move(callback));
}

void CameraViewController::abandonShot(const foundation::ErrorPtr& error) {
    onMain([error](CameraViewController& screen) {
        screen.hideOverlay(true);
        if (screen.singleShotsInFlight_ > 0) --screen.singleShotsInFlight_;
        if (screen.takeButton_ && screen.remainCountToTake_ == 0) screen.takeButton_->setSelected(false);
        screen.multiShotData_.reset();
        if (!screen.inPictureMode() && !screen.presentedViewController())
            screen.sourceManager()->videoCamera()->startCameraCapture();
    });
    showErrorAlert(error);
}

void CameraViewController::storeAndShow(const graphics::ImagePtr& image) {
    storeImage(image,
               [weak = weakSelf()](bool success, const std::string& path, const foundation::ErrorPtr& error) {
                   auto screen = weak.lock();
                   if (!screen) return;
                   screen->onMain([](CameraViewController& s) {
                       s.hideOverlay(true);
                       if (s.singleShotsInFlight_ > 0) --s.singleShotsInFlight_;
                   });
                   if (success)
                       screen->storeImageCompleteWithPath(path);
                   else
                       screen->storeImageFailedWithError(error);
               });
}

void CameraViewController::takePictureUseRenderedBuffer(bool rendered, FinishCallback callback) {
    const auto lens = selectedLens();
    if (!lens || !isAttachedToSource()) {
        // Nothing can be captured without a wired lens; nothing of the shot may stay on screen.
        const auto error = foundation::makeError(kCaptureErrorDomain, 1, "No lens is attached.");
        if (remainCountToTake_ != 0) {
            cancelMultiShot();
            showErrorAlert(error);
        } else {
            abandonShot(error);
        }
        return;
    }
    if (rendered) {
        if (!callback && !inPictureMode()) sourceManager()->videoCamera()->stopCameraCapture();
        ShutterSound::sharedInstance()->play();
        const auto image =
            lens->destinationTarget()->newImageFromCurrentlyProcessedOutput(currentImageOrientation());
        if (!image) {
            if (!callback)
                abandonShot(foundation::makeError(kCaptureErrorDomain, 2, "The picture could not be read."));
            else
                callback(false, nullptr);
            return;
        }
        if (callback)
            callback(true, image);
        else
            storeAndShow(image);
        return;
    }
    // The still stops live capture when it arrives, so a second shot must wait for the first still
    // and then start the camera again; asked at once, it would find the camera stopping under it.
    if (stillInFlight_) {
        queuedStills_.push_back(std::move(callback));
        return;
    }
    stillInFlight_ = true;
    const auto camera = sourceManager()->stillCamera();
    if (!camera->isRunning()) camera->startCameraCapture();
    camera->capturePhotoStartWithLens(
        lens, currentImageOrientation(),
        [weak = weakSelf(), callback](graphics::ImagePtr image, foundation::ErrorPtr error) {
            auto screen = weak.lock();
            if (!screen) return;
            if (!image)
                screen->abandonShot(error ? error
                                          : foundation::makeError(kCaptureErrorDomain, 3, "No picture."));
            else if (callback)
                callback(true, image);
            else
                screen->storeAndShow(image);
            screen->onMain([](CameraViewController& s) { s.stillFinished(); });
        });
}

void CameraViewController::stillFinished() {
    stillInFlight_ = false;
    if (queuedStills_.empty()) return;
    auto next = std::move(queuedStills_.front());
    queuedStills_.pop_front();
    takePictureUseRenderedBuffer(false, std::move(next));
}

void CameraViewController::multiShotData(const std::shared_ptr<MultiShotData>&,
                                         const std::shared_ptr<foundation::Timer>&, bool) {
    invokeMultiShot();
}

void CameraViewController::invokeMultiShot() {
    if (!multiShotData_) return;
    const auto collage = multiShotData_;
    collage->pause();
    onMain([](CameraViewController& screen) { screen.showTakingEffect(); });
    onMain([collage](CameraViewController& screen) {
        screen.takePictureUseRenderedBuffer(
            true, [weak = screen.weakSelf(), collage](bool ok, const auto& image) {
                auto s = weak.lock();
                // A frame of a cancelled or finished collage has nowhere to go.
                if (!s || s->multiShotData_ != collage || s->remainCountToTake_ == 0) return;
                if (!ok || !image) {
                    s->cancelMultiShot();
                    s->storeImageFailedWithError(
                        foundation::makeError(kCaptureErrorDomain, 2, "The picture could not be read."));
                    return;
                }
                collage->addPhotoImage(image);
                collage->resume();
                --s->remainCountToTake_;
                if (s->remainCountToTake_ >= 1 && s->remainCountToTake_ <= 100) {
                    if (s->arcProgressView_)
                        s->arcProgressView_->showFor(Setting::sharedInstance()->captureInterval());
                } else {
                    s->afterMultiShot();
                }
            });
    });
}

void CameraViewController::cancelMultiShot() {
    if (multiShotData_) multiShotData_->cancelMultiShotTimer();
    multiShotData_.reset();
    remainCountToTake_ = 0;
    onMain([](CameraViewController& screen) {
        if (screen.arcProgressView_) screen.arcProgressView_->hide(true);
        if (screen.takeButton_) screen.takeButton_->setSelected(false);
    });
}

void CameraViewController::afterMultiShot() {
    const auto collage = multiShotData_;
    if (!collage) return;
    // A bordered single shot is a collage of one; a multi-shot runs with the take button selected.
    const bool singleShot = !(takeButton_ && takeButton_->isSelected());
    // The collage is finishing: no further frame may count against it.
    remainCountToTake_ = 0;
    onMain([](CameraViewController& screen) {
        if (screen.arcProgressView_) screen.arcProgressView_->hide(true);
        screen.hideOverlay(false);
        screen.showOverlay();
    });
    auto finish = [weak = weakSelf(), collage, singleShot](bool success, const std::string& path,
                                                           const foundation::ErrorPtr& error) {
        auto screen = weak.lock();
        if (!screen) return;
        screen->onMain([collage, singleShot](CameraViewController& s) {
            s.hideOverlay(true);
            if (singleShot && s.singleShotsInFlight_ > 0) --s.singleShotsInFlight_;
            if (s.takeButton_) s.takeButton_->setSelected(false);
            if (s.multiShotData_ == collage) s.multiShotData_.reset();
        });
        if (success)
            screen->storeImageCompleteWithPath(path);
        else
            screen->storeImageFailedWithError(error);
    };
    foundation::dispatch::globalQueue().async([weak = weakSelf(), collage, finish] {
        collage->processImageWithCallback([weak, finish](bool success, const graphics::ImagePtr& image) {
            auto screen = weak.lock();
            if (!screen) return;
            if (!success || !image) {
                // Nothing was composed, so nothing is stored: the store-failure road tidies up.
                finish(false, {},
                       foundation::makeError(kCaptureErrorDomain, 4, "The collage could not be composed."));
                return;
            }
            screen->storeImage(image, finish);
        });
    });
}

void CameraViewController::flickerShutter() {
    if (!shutterFlickeringView_) return;
    auto flicker = shutterFlickeringView_;
    flicker->setHidden(false);
    flicker->setAlpha(0.5f);
    ui::ViewAnimation::animate(
        0.1, [flicker] { flicker->setAlpha(0); }, [flicker](bool) { flicker->setHidden(true); });
}

graphics::ImageOrientation CameraViewController::currentImageOrientation() const {
    switch (interfaceOrientation_.load()) {
        case 2:
            return graphics::ImageOrientation::Down;
        case 3:
            return graphics::ImageOrientation::Right;
        case 4:
            return graphics::ImageOrientation::Left;
        default:
            return graphics::ImageOrientation::Up;
    }
}

// --- Storing ---

void CameraViewController::storeImage(const graphics::ImagePtr& image, StoreCompletion complete) {
    const auto setting = Setting::sharedInstance();
    setting->setIsSaving(true);
    AlbumManager::defaultManager()->writeImage(
        image, nullptr, [&complete](const std::string& path, foundation::ErrorPtr error) {
            if (complete) complete(!error, path, error);
        });
    if (!setting->alsoSaveToPhotoAlbum()) {
        setting->setIsSaving(false);
        return;
    }
    // Exactly one release of the count, whichever way the library answers.
    services::PhotoLibrary::create()->saveImage(image, foundation::localizedString("NUVEL_AppTitle_Full"),
                                                [setting](foundation::ErrorPtr error) {
                                                    if (error) showErrorAlert(error);
                                                    setting->setIsSaving(false);
                                                });
}

void CameraViewController::storeImageCompleteWithPath(const std::string& fullPath) {
    onMain([fullPath](CameraViewController& screen) {
        if (screen.singleShotsInFlight_ > 0) return;
        auto quickView = AlbumQuickViewController::create();
        quickView->setImageFullPath(fullPath);
        screen.presentViewController(quickView, false);
    });
}

void CameraViewController::storeImageFailedWithError(const foundation::ErrorPtr& error) {
    showErrorAlert(error);
}

void CameraViewController::saveFromSavedPhoto() {
    dontStartOnAppear_.store(false);
    services::UsageAnalytics::shared().logEvent("Save from CameraRoll");
    const auto lens = selectedLens();
    const auto image = lens ? lens->destinationTarget()->newImageFromCurrentlyProcessedOutput() : nullptr;
    if (!image) {
        storeImageFailedWithError(
            foundation::makeError(kCaptureErrorDomain, 2, "The picture could not be read."));
        loadCamera();
        sourceManager()->clearPictureSource();
        return;
    }
    storeImage(image,
               [weak = weakSelf()](bool success, const std::string& path, const foundation::ErrorPtr& error) {
                   auto screen = weak.lock();
                   if (!screen) return;
                   // Either way the picture is let go, so the screen returns to the camera rather than stay
                   // in a picture mode with nothing behind it.
                   screen->loadCamera();
                   if (success)
                       screen->storeImageCompleteWithPath(path);
                   else
                       screen->storeImageFailedWithError(error);
                   screen->sourceManager()->clearPictureSource();
               });
}
