/*
 * Decides where frames come from and owns the single camera. A camera is made lazily: stillCamera
 * checks twice under makeMutex_, and loadStillCamera builds one, swaps it in and pushes the device
 * orientation to it. A notification observer that holds only a weak reference forwards
 * interface-orientation changes to motionOrientationChangeNotified. Picture mode keeps a picture
 * source and its image, and facesInPicture caches detector results for the last picture searched.
 */
#include "imaging/SourceManager.h"

#include "app/MotionOrientation.h"
#include "app/Setting.h"
#include "imaging/GPUPowerfulImageStillCamera.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/ProcessWide.h"
#include "platform/gpu/PictureSource.h"
#include "platform/media/FaceDetector.h"

std::shared_ptr<SourceManager> SourceManager::defaultManager() {
    // Its camera's threads and GL objects must not be torn down among the process's static objects either
    // (the GL queue may already be gone).
    return foundation::processWide([] {
        // The orientation service starts with the first camera, which reads it.
        auto made =
            create(Setting::sharedInstance(), nullptr, foundation::NotificationCenter::defaultCenter());
        made->setSourceModeToCamera();
        return made;
    });
}

std::shared_ptr<SourceManager> SourceManager::create(std::shared_ptr<Setting> setting,
                                                     std::shared_ptr<MotionOrientation> orientation,
                                                     foundation::NotificationCenter& center) {
    std::shared_ptr<SourceManager> manager(new SourceManager());
    manager->setting_ = std::move(setting);
    manager->orientation_ = std::move(orientation);
    // A missing settings store starts on the back camera.
    manager->useFrontCamera_ = manager->setting_ && manager->setting_->useFrontCamera();
    // The callback captures only a weak pointer, so it never keeps the manager alive and does
    // nothing once the manager is gone.
    std::weak_ptr<SourceManager> weak = manager;
    center.addObserver(MotionOrientationInterfaceOrientationChangedNotification,
                       std::weak_ptr<const void>(manager), [weak](const foundation::Notification& n) {
                           if (auto self = weak.lock()) self->motionOrientationChangeNotified(n);
                       });
    return manager;
}

std::shared_ptr<MotionOrientation> SourceManager::orientationService() {
    std::lock_guard lock(mutex_);
    // When no service was passed in, as with defaultManager, the shared one is taken on first use.
    if (!orientation_) orientation_ = MotionOrientation::sharedInstance();
    return orientation_;
}

std::shared_ptr<GPUPowerfulImageStillCamera> SourceManager::camera() const {
    std::lock_guard lock(mutex_);
    return camera_;
}

std::shared_ptr<GPUPowerfulImageVideoCamera> SourceManager::videoCamera() {
    return stillCamera();
}

std::shared_ptr<GPUPowerfulImageStillCamera> SourceManager::stillCamera() {
    // The fast path takes only mutex_. makeMutex_ is recursive because loadStillCamera takes it
    // again on the same thread.
    if (auto existing = camera()) return existing;
    std::lock_guard make(makeMutex_);
    if (auto existing = camera()) return existing;
    loadStillCamera();
    return camera();
}

std::shared_ptr<gpu::FilterOutput> SourceManager::sourceOutput() const {
    std::lock_guard lock(mutex_);
    return sourceOutput_;
}

std::shared_ptr<gpu::FilterOutput> SourceManager::rawSourceOutput() {
    return videoCamera();
}

void SourceManager::loadStillCamera() {
    std::lock_guard make(makeMutex_);
    // The old camera is stopped first but stays in camera_ until the swap below.
    if (auto old = camera()) old->stopCameraCapture();
    const bool front = useFrontCamera();
    auto made = GPUPowerfulImageStillCamera::create(
        gpu::CaptureSessionPreset::Photo, front ? media::CameraPosition::Front : media::CameraPosition::Back);
    made->setFaceDetectionDisabled(false);
    made->setIsFrontFacingCamera(front);
    // Swapped in one step: the orientation service's queue never finds the camera missing.
    {
        std::lock_guard lock(mutex_);
        camera_ = made;
        sourceOutput_ = made;
    }
    updateAfterVideoCameraFlip();
}

void SourceManager::rotateCamera() {
    bool front = false;
    {
        std::lock_guard lock(mutex_);
        // The flip and the read share one lock, so two concurrent calls store opposite sides.
        useFrontCamera_ = !useFrontCamera_;
        front = useFrontCamera_;
    }
    if (setting_) setting_->setUseFrontCamera(front);
    videoCamera()->rotateCamera();
    updateAfterVideoCameraFlip();
}

void SourceManager::updateAfterVideoCameraFlip() {
    // This goes through camera(), so it does nothing when no camera exists yet.
    if (auto cam = camera()) cam->setOutputImageOrientation(1);
    updateVideoCameraDeviceOrientation();
}

void SourceManager::updateVideoCameraDeviceOrientation() {
    auto cam = camera();
    auto service = orientationService();
    if (!cam || !service) return;
    cam->setDeviceOrientation(service->deviceOrientation());
    cam->deviceOrientationChanged();
}

void SourceManager::motionOrientationChangeNotified(const foundation::Notification& /*notification*/) {
    // Unlike the update it calls, this goes through videoCamera(), so a notification can create
    // the camera. Orientation is pushed only when the camera's value differs from the service's.
    auto cam = videoCamera();
    auto service = orientationService();
    if (!cam || !service) return;
    if (cam->deviceOrientation() != service->deviceOrientation()) updateVideoCameraDeviceOrientation();
}

void SourceManager::setSourceModeToCamera() {
    std::lock_guard lock(mutex_);
    // Dropping the source and image releases the library picture.
    mode_ = 0;
    pictureSource_.reset();
    pictureSourceImage_.reset();
}

void SourceManager::setSourceModeToPictureWithImage(graphics::ImagePtr image) {
    // The source is built before the lock is taken, keeping mutex_ free during that work.
    auto picture = image ? gpu::PictureSource::create(image, /*smoothlyScaleOutput=*/true) : nullptr;
    std::lock_guard lock(mutex_);
    mode_ = 1;
    pictureSource_ = std::move(picture);
    pictureSourceImage_ = std::move(image);
}

void SourceManager::clearPictureSource() {
    std::lock_guard lock(mutex_);
    pictureSource_.reset();
    pictureSourceImage_.reset();
}

int SourceManager::mode() const {
    std::lock_guard lock(mutex_);
    return mode_;
}

void SourceManager::setMode(int mode) {
    std::lock_guard lock(mutex_);
    mode_ = mode;
}

std::shared_ptr<gpu::PictureSource> SourceManager::pictureSource() const {
    std::lock_guard lock(mutex_);
    return pictureSource_;
}

void SourceManager::setPictureSource(std::shared_ptr<gpu::PictureSource> source) {
    std::lock_guard lock(mutex_);
    pictureSource_ = std::move(source);
}

graphics::ImagePtr SourceManager::pictureSourceImage() const {
    std::lock_guard lock(mutex_);
    return pictureSourceImage_;
}

void SourceManager::setPictureSourceImage(graphics::ImagePtr image) {
    std::lock_guard lock(mutex_);
    pictureSourceImage_ = std::move(image);
}

std::vector<media::FaceFeature> SourceManager::facesInPicture(const graphics::ImagePtr& picture) {
    if (!picture) return {};
    std::lock_guard lock(facesMutex_);
    // The cache is keyed by pointer identity through a weak pointer, so it never keeps a picture
    // alive. Once that picture is freed, lock() yields null and any picture triggers a new search.
    // facesMutex_ stays held during detection.
    if (facesPicture_.lock() != picture) {
        const auto detector = videoCamera()->faceDetector();
        // With no detector, the result is empty and the cache is left as it was.
        if (!detector) return {};
        faces_ = detector->featuresInImage(*picture);
        facesPicture_ = picture;
    }
    return faces_;
}

bool SourceManager::useFrontCamera() const {
    std::lock_guard lock(mutex_);
    return useFrontCamera_;
}

void SourceManager::setUseFrontCamera(bool front) {
    std::lock_guard lock(mutex_);
    useFrontCamera_ = front;
}
