// The camera screen's capture road: the take button, the self-timer, single, bordered and multi-shot
// pictures, storing them in the album (and optionally the photo library) and opening the quick view.
#include <cmath>

#include "album/AlbumManager.h"
#include "album/AlbumQuickViewController.h"
#include "app/Setting.h"
#include "app/ShutterSound.h"
#include "camera/ArcProgressView.h"
#include "camera/CameraViewController.h"
#include "camera/CaptureOptionLimits.h"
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

// The settings file may hold any number; a hand-edited one must not count down for ever.
double storedCaptureDelay() {
    return clampedCaptureDelay(Setting::sharedInstance()->captureDelay());
}

}  // namespace

CameraViewController::Shot::Shot() {
    Setting::sharedInstance()->setIsSaving(true);
}

void CameraViewController::Shot::endSaving() {
    if (saving.exchange(false)) Setting::sharedInstance()->setIsSaving(false);
}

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
    const double delay = storedCaptureDelay();
    if (delay > 0) {
        // The fractional part of the delay comes first, so the count shows whole seconds.
        const auto nanoseconds = static_cast<int64_t>((delay - std::floor(delay)) * 1e9);
        foundation::dispatch::mainQueue().after(double(nanoseconds) / 1e9, [weak = weakSelf()] {
            auto screen = weak.lock();
            // Gone to the background during the wait: the press lapses, as a running count stops there.
            if (!screen || inBackground()) return;
            if (storedCaptureDelay() < 1)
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
    if (takeButton_) takeButton_->setSelected(true);
    setOtherButtonsEnabled(false);
    hideOptionsWithAnimated(false);
    if (selfTimer_) selfTimer_->invalidate();
    selfTimer_.reset();
    remainSeconds_ = static_cast<int32_t>(std::floor(storedCaptureDelay()));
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

foundation::ErrorPtr CameraViewController::unreadablePictureError() {
    return foundation::makeError(kCaptureErrorDomain, 2, "The picture could not be read.");
}

uint32_t CameraViewController::numberOfPhotosToTake() {
    // The collage keeps only the layouts the capture options offer, so the count of photos, and with
    // it the choice between a single shot and a multi-shot, comes from the same layout.
    return Setting::numberOfPhotos_CaptureFrame(
        clampedCaptureFrame(Setting::sharedInstance()->captureFrame()));
}

std::shared_ptr<ui::ProgressHud> CameraViewController::showOverlay() {
    auto overlay = ui::ProgressHud::create(view());
    view()->addSubview(overlay);
    overlay->setDelegate(std::static_pointer_cast<ui::ProgressHudDelegate>(self()));
    overlay->show(true);
    hud_ = overlay;
    overlays_.push_back(overlay);
    return overlay;
}

void CameraViewController::removeOverlays() {
    for (const auto& overlay : overlays_) {
        overlay->setDelegate({});
        overlay->removeFromSuperview();
    }
    overlays_.clear();
    hud_.reset();
}

void CameraViewController::hideOverlay(const std::shared_ptr<ui::ProgressHud>& overlay, bool animated) {
    if (!overlay) return;
    std::erase(overlays_, overlay);
    overlay->hide(animated);
}

void CameraViewController::hudWasHidden(ui::ProgressHud& hud) {
    hud.removeFromSuperview();
    hud.setDelegate({});
    if (hud_.get() == &hud) hud_ = overlays_.empty() ? nullptr : overlays_.back();
}

std::shared_ptr<MultiShotData> CameraViewController::newCollage() const {
    const auto setting = Setting::sharedInstance();
    auto collage = MultiShotData::create(setting->captureFrame());
    collage->setBackgroundColor(setting->captureFrameBorderColorObject());
    collage->setFrameBorderRatio(setting->captureFrameBorderRatio());
    return collage;
}

void CameraViewController::takePicture() {
    foundation::assertMainThread();
    const auto setting = Setting::sharedInstance();
    const uint32_t photos = numberOfPhotosToTake();
    if (photos < 2) {
        const auto shot = std::make_shared<Shot>();
        ++singleShotsInFlight_;
        FinishCallback addToCollage;
        if (setting->captureFrameBorderWidth() != 0) {
            // Each bordered shot fills its own collage of one, whatever shot was pressed after it; a
            // multi-shot still running keeps its collage as the current one.
            shot->collage = newCollage();
            if (remainCountToTake_ == 0) multiShotData_ = shot->collage;
            addToCollage = [weak = weakSelf(), shot](bool, const graphics::ImagePtr& image) {
                // The still arrives on the still thread; the collage is finished from the main thread.
                if (auto screen = weak.lock())
                    screen->onMain([shot, image](CameraViewController& s) {
                        shot->collage->addPhotoImage(image);
                        s.finishCollage(shot);
                    });
            };
        }
        onMain([shot, addToCollage](CameraViewController& screen) {
            screen.showTakingEffect();
            shot->overlay = screen.showOverlay();
            const auto lens = screen.selectedLens();
            screen.captureShot(lens && lens->takeRenderedBufferForCamera(), addToCollage, shot);
        });
        return;
    }
    // A second press during the fractional wait reaches here while the first collage runs: that press
    // is neither a cancel nor a second collage, which would throw away the frames taken so far.
    if (remainCountToTake_ != 0) return;
    multiShotData_ = newCollage();
    remainCountToTake_ = photos;
    if (takeButton_) takeButton_->setSelected(true);
    multiShotData_->setDelegate(std::static_pointer_cast<MultiShotTimerDelegate>(self()));
    multiShotData_->startMultiShotTimerWithCount(photos, clampedCaptureInterval(setting->captureInterval()));
}

void CameraViewController::takePictureWithFinishCallback(FinishCallback callback) {
    const auto lens = selectedLens();
    takePictureUseRenderedBuffer(lens && lens->takeRenderedBufferForCamera(), std::move(callback));
}

void CameraViewController::takePictureUseRenderedBuffer(bool rendered, FinishCallback callback) {
    captureShot(rendered, std::move(callback), nullptr);
}

void CameraViewController::endShot(const ShotPtr& shot, bool failed) {
    if (shot) {
        if (shot->ended) return;
        shot->ended = true;
        shot->endSaving();
        hideOverlay(shot->overlay, true);
        if (shot->single && singleShotsInFlight_ > 0) --singleShotsInFlight_;
        if (shot->collage && multiShotData_ == shot->collage) multiShotData_.reset();
    }
    // No quick view follows a failure, and the shot has stopped the camera.
    if (failed && !inPictureMode() && !presentedViewController() && !inBackground()) {
        const auto camera = sourceManager()->videoCamera();
        if (!camera->isRunning()) camera->startCameraCapture();
    }
}

void CameraViewController::failShot(const ShotPtr& shot, const foundation::ErrorPtr& error) {
    onMain([shot](CameraViewController& screen) { screen.endShot(shot, true); });
    showErrorAlert(error);
}

void CameraViewController::storeAndShow(const graphics::ImagePtr& image, const ShotPtr& shot) {
    storeImage(image, [weak = weakSelf(), shot](bool success, const std::string& path,
                                                const foundation::ErrorPtr& error) {
        auto screen = weak.lock();
        if (!screen) return;
        screen->onMain([shot, success](CameraViewController& s) { s.endShot(shot, !success); });
        if (success)
            screen->storeImageCompleteWithPath(path);
        else
            screen->storeImageFailedWithError(error);
    });
}

void CameraViewController::captureShot(bool rendered, FinishCallback callback, const ShotPtr& shot) {
    const auto lens = selectedLens();
    if (!lens || !isAttachedToSource()) {
        // Nothing can be captured without a wired lens; nothing of the shot may stay on screen.
        const auto error = foundation::makeError(kCaptureErrorDomain, 1, "No lens is attached.");
        if (!shot && remainCountToTake_ != 0) {
            cancelMultiShot();
            showErrorAlert(error);
        } else {
            failShot(shot, error);
        }
        return;
    }
    if (rendered) {
        if (!callback && !inPictureMode()) sourceManager()->videoCamera()->stopCameraCapture();
        ShutterSound::sharedInstance()->play();
        const auto image =
            lens->destinationTarget()->newImageFromCurrentlyProcessedOutput(currentImageOrientation());
        if (!image) {
            // A multi-shot frame reports to its own collage, which gives the whole sequence up.
            if (callback && !shot)
                callback(false, nullptr);
            else
                failShot(shot, unreadablePictureError());
            return;
        }
        if (callback)
            callback(true, image);
        else
            storeAndShow(image, shot);
        return;
    }
    // The still stops live capture when it arrives, so a second shot must wait for the first still
    // and then start the camera again; asked at once, it would find the camera stopping under it.
    if (stillInFlight_) {
        queuedStills_.emplace_back(std::move(callback), shot);
        return;
    }
    stillInFlight_ = true;
    const auto camera = sourceManager()->stillCamera();
    if (!camera->isRunning()) camera->startCameraCapture();
    camera->capturePhotoStartWithLens(
        lens, currentImageOrientation(),
        [weak = weakSelf(), callback, shot](graphics::ImagePtr image, foundation::ErrorPtr error) {
            auto screen = weak.lock();
            if (!screen) return;
            if (!image)
                screen->failShot(
                    shot, error ? error : foundation::makeError(kCaptureErrorDomain, 3, "No picture."));
            else if (callback)
                callback(true, image);
            else
                screen->storeAndShow(image, shot);
            screen->onMain([](CameraViewController& s) { s.stillFinished(); });
        });
}

void CameraViewController::stillFinished() {
    stillInFlight_ = false;
    if (queuedStills_.empty()) return;
    auto [callback, shot] = std::move(queuedStills_.front());
    queuedStills_.pop_front();
    captureShot(false, std::move(callback), shot);
}

void CameraViewController::multiShotData(const std::shared_ptr<MultiShotData>&,
                                         const std::shared_ptr<foundation::Timer>&, bool) {
    invokeMultiShot();
}

void CameraViewController::invokeMultiShot() {
    if (!multiShotData_) return;
    const auto collage = multiShotData_;
    collage->pause();
    onMain([collage](CameraViewController& screen) {
        screen.showTakingEffect();
        screen.takePictureUseRenderedBuffer(
            true, [weak = screen.weakSelf(), collage](bool ok, const auto& image) {
                auto s = weak.lock();
                // A frame of a cancelled or finished collage has nowhere to go.
                if (!s || s->multiShotData_ != collage || s->remainCountToTake_ == 0) return;
                if (!ok || !image) {
                    s->cancelMultiShot();
                    s->storeImageFailedWithError(unreadablePictureError());
                    return;
                }
                collage->addPhotoImage(image);
                collage->resume();
                --s->remainCountToTake_;
                if (s->remainCountToTake_ >= 1 && s->remainCountToTake_ <= 100) {
                    if (s->arcProgressView_)
                        s->arcProgressView_->showFor(
                            clampedCaptureInterval(Setting::sharedInstance()->captureInterval()));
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
    if (!multiShotData_) return;
    const auto shot = std::make_shared<Shot>();
    shot->collage = multiShotData_;
    shot->single = false;
    // The collage is finishing: no further frame may count against it.
    remainCountToTake_ = 0;
    finishCollage(shot);
}

void CameraViewController::finishCollage(const ShotPtr& shot) {
    // A bordered single shot keeps the overlay it showed at the press; a multi-shot shows its own
    // now, leaving the overlays of other shots to their own ends.
    if (!shot->single)
        onMain([shot](CameraViewController& screen) {
            if (screen.arcProgressView_) screen.arcProgressView_->hide(true);
            shot->overlay = screen.showOverlay();
        });
    auto finish = [weak = weakSelf(), shot](bool success, const std::string& path,
                                            const foundation::ErrorPtr& error) {
        auto screen = weak.lock();
        if (!screen) return;
        screen->onMain([shot, success](CameraViewController& s) {
            s.endShot(shot, !success);
            // A multi-shot or self-timer begun meanwhile keeps the take button to itself.
            if (!shot->single && s.takeButton_ && s.remainCountToTake_ == 0 && !s.selfTimer_)
                s.takeButton_->setSelected(false);
        });
        if (success)
            screen->storeImageCompleteWithPath(path);
        else
            screen->storeImageFailedWithError(error);
    };
    foundation::dispatch::globalQueue().async([weak = weakSelf(), collage = shot->collage, finish] {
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
        storeImageFailedWithError(unreadablePictureError());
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
