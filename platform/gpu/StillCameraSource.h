#pragma once

#include <atomic>
#include <memory>

#include "platform/gpu/CameraSource.h"

namespace gpu {

// A camera with a still output besides its live frames: the next frame at the device's largest
// size, turned upright as the live frames are, as a picture that owns its pixels, handed over on
// the device's still thread.
class StillCameraSource : public CameraSource {
public:
    using StillCompletion = media::CameraDevice::StillCompletion;

    static std::shared_ptr<StillCameraSource> create(
        CaptureSessionPreset preset = CaptureSessionPreset::Photo,
        media::CameraPosition position = media::CameraPosition::Back);

    bool hasPhotoOutput() const { return photoOutputAdded_.load(); }
    // Exactly one of image and error reaches the completion, on the still thread; without a
    // photo output, a device or a running capture the answer is an error.
    void captureStillImageAsynchronously(StillCompletion completion);
    // The still output goes first, then the camera's own inputs and outputs.
    void removeInputsAndOutputs() override;

protected:
    StillCameraSource() = default;
    // The camera's own set-up, then the still output added to it.
    void initWithPhotoOutput(CaptureSessionPreset preset, media::CameraPosition position);

private:
    std::atomic<bool> photoOutputAdded_{false};
};

}  // namespace gpu
