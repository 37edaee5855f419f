#include "platform/gpu/StillCameraSource.h"

namespace gpu {

std::shared_ptr<StillCameraSource> StillCameraSource::create(CaptureSessionPreset preset,
                                                             media::CameraPosition position) {
    std::shared_ptr<StillCameraSource> camera(new StillCameraSource());
    camera->initWithPhotoOutput(preset, position);
    return camera;
}

void StillCameraSource::initWithPhotoOutput(CaptureSessionPreset preset, media::CameraPosition position) {
    init(preset, position);
    photoOutputAdded_.store(true);
}

void StillCameraSource::captureStillImageAsynchronously(StillCompletion completion) {
    if (!completion) return;
    auto d = device();
    if (!d || !hasPhotoOutput()) {
        // Answer on another thread, as a real still would be, so callers never re-enter themselves.
        foundation::dispatch::globalQueue().async([completion = std::move(completion)] {
            completion(nullptr, foundation::makeError("gpu.camera", 2, "The camera has no still output."));
        });
        return;
    }
    // Turned upright here, on the still thread, so that a still and the live frames stand alike.
    auto self = std::static_pointer_cast<StillCameraSource>(shared_from_this());
    d->captureStillImage(
        [self, completion = std::move(completion)](graphics::ImagePtr still, foundation::ErrorPtr error) {
            completion(self->uprightStill(still), std::move(error));
        });
}

void StillCameraSource::removeInputsAndOutputs() {
    photoOutputAdded_.store(false);
    CameraSource::removeInputsAndOutputs();
}

}  // namespace gpu
