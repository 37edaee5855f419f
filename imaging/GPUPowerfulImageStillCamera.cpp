#include "imaging/GPUPowerfulImageStillCamera.h"

#include "imaging/LSLens.h"

namespace {
constexpr const char* kDomain = "imaging.still";
}

std::shared_ptr<GPUPowerfulImageStillCamera> GPUPowerfulImageStillCamera::create(gpu::CaptureSessionPreset preset,
                                                                                 media::CameraPosition position) {
    std::shared_ptr<GPUPowerfulImageStillCamera> camera(new GPUPowerfulImageStillCamera());
    camera->initWithPhotoOutput(preset, position);
    return camera;
}

void GPUPowerfulImageStillCamera::capturePhotoStartWithLens(const std::shared_ptr<LSLens>& lens,
                                                            graphics::ImageOrientation orientation,
                                                            CaptureCompletion completion) {
    // From here until the still is filtered, the live frames are dropped and the lens's filters,
    // which the preview shares, are free for the still.
    frameRenderingSemaphore().wait();
    auto self = std::static_pointer_cast<GPUPowerfulImageStillCamera>(shared_from_this());
    captureStillImageAsynchronously([self, lens, orientation, completion = std::move(completion)](
                                        graphics::ImagePtr still, foundation::ErrorPtr error) {
        self->stillArrived(lens, orientation, std::move(still), std::move(error), completion);
    });
}

void GPUPowerfulImageStillCamera::stillArrived(const std::shared_ptr<LSLens>& lens,
                                               graphics::ImageOrientation orientation, graphics::ImagePtr still,
                                               foundation::ErrorPtr error, const CaptureCompletion& completion) {
    stopCameraCapture();
    if (!still) {
        frameRenderingSemaphore().signal();
        if (!error) error = foundation::makeError(kDomain, 1, "The camera delivered no picture.");
        if (completion) completion(nullptr, error);
        return;
    }
    graphics::ImagePtr result;
    if (lens) {
        // The still owns its pixels, so the lens may hold on to it however long it needs.
        auto filtered = lens->newCGImageByFilteringCGImage(still, orientation);
        if (filtered) result = filtered->withScaleAndOrientation(1, orientation);
    }
    still.reset();
    frameRenderingSemaphore().signal();
    if (!result) error = foundation::makeError(kDomain, 2, "The lens gave no picture for the photo.");
    if (completion) completion(result, result ? nullptr : error);
}
