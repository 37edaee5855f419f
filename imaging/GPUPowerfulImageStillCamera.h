#pragma once

#include <functional>
#include <memory>

#include "imaging/GPUPowerfulImageVideoCamera.h"

class LSLens;

// The one camera of the application: the live camera, and the full-resolution still filtered
// through a lens that every single shot goes through. A shot is asked for on the main thread and
// finished on the still thread, where the lens filters it (its GL work waits for the GL queue).
class GPUPowerfulImageStillCamera : public GPUPowerfulImageVideoCamera {
public:
    // Exactly one of image and error is set.
    using CaptureCompletion = std::function<void(graphics::ImagePtr, foundation::ErrorPtr)>;

    static std::shared_ptr<GPUPowerfulImageStillCamera> create(
        gpu::CaptureSessionPreset preset = gpu::CaptureSessionPreset::Photo,
        media::CameraPosition position = media::CameraPosition::Back);

    // Takes the frame slot (waiting for a preview frame in flight), then asks for a still and
    // returns. When the still arrives, capture stops, the still runs through the lens's own
    // filters and `completion` gets the result with scale 1 and `orientation`, on the still
    // thread. The slot is given back on every path, so the next capture can proceed.
    void capturePhotoStartWithLens(const std::shared_ptr<LSLens>& lens, graphics::ImageOrientation orientation,
                                   CaptureCompletion completion);

protected:
    GPUPowerfulImageStillCamera() = default;

private:
    void stillArrived(const std::shared_ptr<LSLens>& lens, graphics::ImageOrientation orientation,
                      graphics::ImagePtr still, foundation::ErrorPtr error, const CaptureCompletion& completion);
};
