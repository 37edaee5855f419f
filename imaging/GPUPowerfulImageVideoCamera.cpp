#include "imaging/GPUPowerfulImageVideoCamera.h"

#include "imaging/GPUPowerfulImageInput.h"
#include "platform/gpu/GlQueue.h"

// The frames stand upright for the portrait interface and are not mirrored (gpu::CameraSource), so
// this is how the scene stands in them once the device is turned: a quarter turn of the device
// turns the back camera's picture one way and the front camera's, which looks the other way, the
// other.
int GPUPowerfulImageVideoCamera::exifOrientation() const {
    const bool front = isFrontFacingCamera();
    switch (deviceOrientation()) {
        case 2:
            return 3;
        case 3:
            return front ? 6 : 8;
        case 4:
            return front ? 8 : 6;
        default:
            return 1;
    }
}

void GPUPowerfulImageVideoCamera::deviceOrientationChanged() {
    const int exif = exifOrientation();
    for (const auto& target : targets()) {
        if (auto input = std::dynamic_pointer_cast<GPUPowerfulImageInput>(target))
            input->setOrientation(exif);
    }
}

void GPUPowerfulImageVideoCamera::loadFaceElements() {
    std::lock_guard lock(lock_);
    if (faceElementsMade_) return;
    faceDetector_ = media::FaceDetector::create();
    faceElementsMade_ = true;
}

bool GPUPowerfulImageVideoCamera::faceElementsMade() const {
    std::lock_guard lock(const_cast<std::recursive_mutex&>(lock_));
    return faceElementsMade_;
}

std::shared_ptr<media::FaceDetector> GPUPowerfulImageVideoCamera::faceDetector() {
    loadFaceElements();
    std::lock_guard lock(lock_);
    return faceDetector_;
}

void GPUPowerfulImageVideoCamera::rotateCamera() {
    StillCameraSource::rotateCamera();
    setIsFrontFacingCamera(!isFrontFacingCamera());
    setOutputImageOrientation(1);
}

foundation::ErrorPtr GPUPowerfulImageVideoCamera::startCameraCapture() {
    loadFaceElements();
    foundation::ErrorPtr error;
    gpu::GlQueue::shared().runSync([&] {
        error = StillCameraSource::startCameraCapture();
        if (isCapturePaused()) resumeCameraCapture();
    });
    return error;
}

void GPUPowerfulImageVideoCamera::stopCameraCapture() {
    gpu::GlQueue::shared().runSync([&] { StillCameraSource::stopCameraCapture(); });
}

void GPUPowerfulImageVideoCamera::captureStillImageAsynchronouslyCompletionHandler(
    StillImageCompletion completion) {
    std::lock_guard lock(stillMutex_);
    stillImageCompletionBlock_ = std::move(completion);
}

void GPUPowerfulImageVideoCamera::captureOutput(const std::shared_ptr<const gpu::CaptureOutput>& output,
                                                const media::CameraFrame& frame) {
    StillImageCompletion pending;
    {
        std::lock_guard lock(stillMutex_);
        pending.swap(stillImageCompletionBlock_);
    }
    if (!pending) {
        StillCameraSource::captureOutput(output, frame);
        return;
    }
    // A copy the caller owns: the camera reuses the frame's memory as soon as we return.
    auto image = frame.image ? uprightStill(frame.image->convertedTo(graphics::PixelFormat::BGRX)) : nullptr;
    if (image)
        pending(std::move(image), nullptr);
    else
        pending(nullptr, foundation::makeError("imaging.camera", 1, "The camera frame had no picture."));
}
