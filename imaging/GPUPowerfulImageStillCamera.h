#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "imaging/GPUPowerfulImageVideoCamera.h"

class LSLens;
namespace gpu {
class FilterOutput;
}

// The one camera of the application: the live camera, and the full-resolution still filtered
// through a lens that every single shot goes through. A shot is asked for on the main thread and
// finished on the still thread, where the lens filters it (its GL work waits for the GL queue).
class GPUPowerfulImageStillCamera : public GPUPowerfulImageVideoCamera {
public:
    // Exactly one of image and error is set.
    using CaptureCompletion = std::function<void(graphics::ImagePtr, foundation::ErrorPtr)>;
    // Exactly one of the encoded bytes and error is set.
    using DataCaptureCompletion = std::function<void(std::vector<uint8_t>, foundation::ErrorPtr)>;

    static std::shared_ptr<GPUPowerfulImageStillCamera> create(
        gpu::CaptureSessionPreset preset = gpu::CaptureSessionPreset::Photo,
        media::CameraPosition position = media::CameraPosition::Back);

    // Takes the frame slot (waiting for a preview frame in flight), then asks for a still and
    // returns. When the still arrives, capture stops, the still runs through the lens's own
    // filters and `completion` gets the result with scale 1 and `orientation`, on the still
    // thread. The slot is given back on every path, so the next capture can proceed.
    void capturePhotoStartWithLens(const std::shared_ptr<LSLens>& lens,
                                   graphics::ImageOrientation orientation, CaptureCompletion completion);

    // Captures through the live chain: each takes the frame slot (waiting for a preview frame in
    // flight) and asks for a still. When it arrives, the still is delivered to the camera's
    // targets as a video frame (scaled down to the texture limit when larger), the output asked
    // for is read back and converted, the slot is given back and `completion` runs on the still
    // thread. A front camera with fast texture upload is not given the still: its last preview
    // frame stands for it. Capture keeps running. No screen of the application uses these.
    void captureImageThroughFilter(const std::shared_ptr<gpu::FilterOutput>& filter,
                                   CaptureCompletion completion);
    // JPEG at quality 0.8.
    void captureJpegThroughFilter(const std::shared_ptr<gpu::FilterOutput>& filter,
                                  DataCaptureCompletion completion);
    void capturePngThroughFilter(const std::shared_ptr<gpu::FilterOutput>& filter,
                                 DataCaptureCompletion completion);
    // The lens's last filter, as JPEG at quality 0.8 / as an image carrying `orientation`.
    void captureJpegThroughLens(const std::shared_ptr<LSLens>& lens, DataCaptureCompletion completion);
    void captureImageThroughLens(const std::shared_ptr<LSLens>& lens, graphics::ImageOrientation orientation,
                                 CaptureCompletion completion);
    // Would hand over the still as the camera delivered it; does nothing, and `completion` never runs.
    void captureSampleBuffer(const CaptureCompletion& completion) const;

protected:
    GPUPowerfulImageStillCamera() = default;

private:
    // The slot is held by the caller. On the GL queue, the still goes where a live frame would.
    void pushStillThroughLiveChain(const graphics::ImagePtr& still);
    // `readBack` runs while the slot is held, after the push, and answers nothing (with an error)
    // when there is no result.
    template <class Result>
    void captureThroughLiveChain(std::function<Result(foundation::ErrorPtr&)> readBack,
                                 std::function<void(Result, foundation::ErrorPtr)> completion);
    void stillArrived(const std::shared_ptr<LSLens>& lens, graphics::ImageOrientation orientation,
                      graphics::ImagePtr still, foundation::ErrorPtr error,
                      const CaptureCompletion& completion);
};
