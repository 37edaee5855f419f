/*
 * Takes full-resolution stills in two ways, each holding the frame-rendering semaphore from the
 * request until the result is made. The lens path asks the camera for a still, stops capture when
 * it arrives, filters the still through the lens's own filters and hands back an image. The
 * live-chain path pushes the still through the camera's targets on the GL queue as a video frame.
 * It then reads back, and for some methods encodes, one output through a readBack function that
 * each public capture method supplies. Errors carry kDomain, with code 1 for no still, 2 for no
 * lens result and 3 for no output picture.
 */
#include "imaging/GPUPowerfulImageStillCamera.h"

#include "imaging/LSLens.h"
#include "platform/gpu/FilterOutput.h"
#include "platform/gpu/GlQueue.h"
#include "platform/gpu/TextureUpload.h"
#include "platform/graphics/JpegCodec.h"
#include "platform/graphics/PngCodec.h"

namespace {

constexpr const char* kDomain = "imaging.still";
constexpr float kJpegQuality = 0.8f;

foundation::ErrorPtr noStillError() {
    return foundation::makeError(kDomain, 1, "The camera delivered no picture.");
}

// Reads the output's current picture; a null output and an output that yields no image both end in
// the same code-3 error, and null comes back.
graphics::ImagePtr readBackOutput(const std::shared_ptr<gpu::FilterOutput>& output,
                                  graphics::ImageOrientation orientation, foundation::ErrorPtr& error) {
    auto image = output ? output->newImageFromCurrentlyProcessedOutput(orientation) : nullptr;
    if (!image) error = foundation::makeError(kDomain, 3, "The live chain gave no picture for the photo.");
    return image;
}

// Always reads back upright; an encoder failure reports through the same error, and no picture
// gives an empty byte vector.
std::vector<uint8_t> jpegOfOutput(const std::shared_ptr<gpu::FilterOutput>& output,
                                  foundation::ErrorPtr& error) {
    auto image = readBackOutput(output, graphics::ImageOrientation::Up, error);
    return image ? graphics::JpegCodec::encode(*image, kJpegQuality, &error) : std::vector<uint8_t>{};
}

}  // namespace

std::shared_ptr<GPUPowerfulImageStillCamera> GPUPowerfulImageStillCamera::create(
    gpu::CaptureSessionPreset preset, media::CameraPosition position) {
    std::shared_ptr<GPUPowerfulImageStillCamera> camera(new GPUPowerfulImageStillCamera());
    // The photo output is set up before the camera is handed out, so a capture can be asked for at
    // once.
    camera->initWithPhotoOutput(preset, position);
    return camera;
}

void GPUPowerfulImageStillCamera::capturePhotoStartWithLens(const std::shared_ptr<LSLens>& lens,
                                                            graphics::ImageOrientation orientation,
                                                            CaptureCompletion completion) {
    // From here until the still is filtered, the live frames are dropped and the lens's filters,
    // which the preview shares, are free for the still.
    frameRenderingSemaphore().wait();
    // The callback holds a strong reference, so the camera lives at least until the still arrives
    // even if the caller lets go of it.
    auto self = std::static_pointer_cast<GPUPowerfulImageStillCamera>(shared_from_this());
    captureStillImageAsynchronously([self, lens, orientation, completion = std::move(completion)](
                                        graphics::ImagePtr still, foundation::ErrorPtr error) {
        self->stillArrived(lens, orientation, std::move(still), std::move(error), completion);
    });
}

void GPUPowerfulImageStillCamera::stillArrived(const std::shared_ptr<LSLens>& lens,
                                               graphics::ImageOrientation orientation,
                                               graphics::ImagePtr still, foundation::ErrorPtr error,
                                               const CaptureCompletion& completion) {
    // Capture stops on every path, before the lens runs; this waits for the GL queue.
    stopCameraCapture();
    if (!still) {
        frameRenderingSemaphore().signal();
        // The camera may deliver neither a still nor an error; the caller still gets an error.
        if (!error) error = noStillError();
        if (completion) completion(nullptr, error);
        return;
    }
    graphics::ImagePtr result;
    if (lens) {
        // The still owns its pixels, so the lens may hold on to it however long it needs.
        auto filtered = lens->newCGImageByFilteringCGImage(still, orientation);
        // A lens that returns nothing leaves result null, which becomes the code-2 error below.
        if (filtered) result = filtered->withScaleAndOrientation(1, orientation);
    }
    // The full-resolution still is released before the slot is given back and before the
    // completion runs, so its memory is freed before the next capture can start.
    still.reset();
    frameRenderingSemaphore().signal();
    if (!result) error = foundation::makeError(kDomain, 2, "The lens gave no picture for the photo.");
    // Either the image or the error: on success any error the camera passed along with the still
    // is dropped.
    if (completion) completion(result, result ? nullptr : error);
}

// --- capture through the live chain ---

void GPUPowerfulImageStillCamera::pushStillThroughLiveChain(const graphics::ImagePtr& still) {
    // The comparison below takes an unchanged pointer to mean the still needed no scaling.
    const auto fitting = gpu::imageFittingTextureLimit(still);
    if (fitting == still && cameraPosition() == media::CameraPosition::Front &&
        gpu::GlQueue::shared().supportsFastTextureUpload()) {
        // Nothing is pushed: the targets keep the last preview frame they rendered, and the
        // read-back uses that frame.
        return;
    }
    // Delivered while this capture holds the slot: a live frame arriving meanwhile is dropped, so
    // it can neither take the still's place nor overwrite its output before the read-back.
    const media::CameraFrame frame{fitting, 0};
    // Synchronous, so the frame captured by reference outlives the work, and the read-back that
    // follows sees this frame's output.
    gpu::GlQueue::shared().runSync([&] {
        if (auto d = delegate()) d->willOutputSampleBuffer(frame);
        processUprightFrame(frame);
    });
}

template <class Result>
void GPUPowerfulImageStillCamera::captureThroughLiveChain(
    std::function<Result(foundation::ErrorPtr&)> readBack,
    std::function<void(Result, foundation::ErrorPtr)> completion) {
    frameRenderingSemaphore().wait();
    // Held by the callback, so the camera outlives the wait for the still.
    auto self = std::static_pointer_cast<GPUPowerfulImageStillCamera>(shared_from_this());
    captureStillImageAsynchronously(
        [self, readBack = std::move(readBack), completion = std::move(completion)](
            graphics::ImagePtr still, foundation::ErrorPtr error) {
            if (!still) {
                self->frameRenderingSemaphore().signal();
                // Result{} is the empty value: a null image or no bytes.
                if (completion) completion(Result{}, error ? error : noStillError());
                return;
            }
            self->pushStillThroughLiveChain(still);
            // The still is dropped once the targets have it, before the read-back and encoding.
            still.reset();
            // Read while the slot is still held, so no live frame can replace the output between
            // the push and the read-back; the slot is given back only afterwards.
            Result result = readBack(error);
            self->frameRenderingSemaphore().signal();
            // error is what readBack left in it; it starts as whatever the camera passed with the
            // still.
            if (completion) completion(std::move(result), error);
        });
}

void GPUPowerfulImageStillCamera::captureImageThroughFilter(const std::shared_ptr<gpu::FilterOutput>& filter,
                                                            CaptureCompletion completion) {
    captureThroughLiveChain<graphics::ImagePtr>(
        [filter](foundation::ErrorPtr& error) {
            return readBackOutput(filter, graphics::ImageOrientation::Up, error);
        },
        std::move(completion));
}

void GPUPowerfulImageStillCamera::captureJpegThroughFilter(const std::shared_ptr<gpu::FilterOutput>& filter,
                                                           DataCaptureCompletion completion) {
    // JPEG at the shared quality, from the filter's upright output.
    captureThroughLiveChain<std::vector<uint8_t>>(
        [filter](foundation::ErrorPtr& error) { return jpegOfOutput(filter, error); }, std::move(completion));
}

void GPUPowerfulImageStillCamera::capturePngThroughFilter(const std::shared_ptr<gpu::FilterOutput>& filter,
                                                          DataCaptureCompletion completion) {
    captureThroughLiveChain<std::vector<uint8_t>>(
        [filter](foundation::ErrorPtr& error) {
            auto image = readBackOutput(filter, graphics::ImageOrientation::Up, error);
            // An encoder failure reports through the same error, and no picture gives empty bytes.
            return image ? graphics::PngCodec::encode(*image, &error) : std::vector<uint8_t>{};
        },
        std::move(completion));
}

void GPUPowerfulImageStillCamera::captureJpegThroughLens(const std::shared_ptr<LSLens>& lens,
                                                         DataCaptureCompletion completion) {
    captureThroughLiveChain<std::vector<uint8_t>>(
        [lens](foundation::ErrorPtr& error) {
            // The lens's last filter is read upright; a null lens reaches readBackOutput as a null
            // output and fails with code 3.
            return jpegOfOutput(lens ? lens->destinationTarget() : nullptr, error);
        },
        std::move(completion));
}

void GPUPowerfulImageStillCamera::captureImageThroughLens(const std::shared_ptr<LSLens>& lens,
                                                          graphics::ImageOrientation orientation,
                                                          CaptureCompletion completion) {
    captureThroughLiveChain<graphics::ImagePtr>(
        [lens, orientation](foundation::ErrorPtr& error) {
            // Unlike the JPEG path, the picture carries the caller's orientation.
            return readBackOutput(lens ? lens->destinationTarget() : nullptr, orientation, error);
        },
        std::move(completion));
}

void GPUPowerfulImageStillCamera::captureSampleBuffer(const CaptureCompletion& /*completion*/) const {}
