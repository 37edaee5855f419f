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
    d->captureStillImage(std::move(completion));
}

void StillCameraSource::removeInputsAndOutputs() {
    photoOutputAdded_.store(false);
    CameraSource::removeInputsAndOutputs();
}

}  // namespace gpu
