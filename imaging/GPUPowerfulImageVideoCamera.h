#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

#include "platform/gpu/StillCameraSource.h"
#include "platform/media/FaceDetector.h"

// The application's camera: tells its lens targets the EXIF orientation of the frames, owns the
// face detector that the screens run on still pictures, and starts and stops capture on the GL
// queue. Made only as the still camera, by the source manager.
// Threads: the main thread starts, stops and turns it; the orientation service's queue sets the
// device orientation and sends it on; frames arrive on the capture thread and render on the GL
// queue. So the switches and the orientation are atomic, the face elements are made under the
// camera's lock and the pending still completion is kept under stillMutex_.
class GPUPowerfulImageVideoCamera : public gpu::StillCameraSource {
public:
    using StillImageCompletion = std::function<void(graphics::ImagePtr, foundation::ErrorPtr)>;

    // 1-8: how the scene stands in the frames for the stored device orientation and camera side;
    // 1 while the device is held in portrait or lies flat.
    int exifOrientation() const;
    // Sends the EXIF orientation to every target that takes one, from a snapshot of the targets:
    // this runs on the orientation service's queue while others add and remove targets.
    void deviceOrientationChanged();

    // Made once, on first need (or at the first start).
    std::shared_ptr<media::FaceDetector> faceDetector();
    void loadFaceElements();
    bool faceElementsMade() const;

    bool faceDetectionDisabled() const { return faceDetectionDisabled_.load(); }
    void setFaceDetectionDisabled(bool disabled) { faceDetectionDisabled_.store(disabled); }
    bool isFrontFacingCamera() const { return isFrontFacingCamera_.load(); }
    void setIsFrontFacingCamera(bool front) { isFrontFacingCamera_.store(front); }
    // The platform's device orientation (0 unknown, 1 portrait ... 6 face down).
    int deviceOrientation() const { return deviceOrientation_.load(); }
    void setDeviceOrientation(int orientation) { deviceOrientation_.store(orientation); }

    // The device switch, then the other side's EXIF column and the portrait output orientation.
    void rotateCamera() override;
    // Both wait for the GL queue; starting also makes the face detector and ends a pause.
    foundation::ErrorPtr startCameraCapture() override;
    void stopCameraCapture() override;

    // The next live frame as a picture that owns its pixels, instead of rendering it.
    void captureStillImageAsynchronouslyCompletionHandler(StillImageCompletion completion);
    void captureOutput(const std::shared_ptr<const gpu::CaptureOutput>& output,
                       const media::CameraFrame& frame) override;

protected:
    GPUPowerfulImageVideoCamera() = default;

private:
    std::recursive_mutex lock_;  // the lock "on the camera" for the face elements
    bool faceElementsMade_ = false;
    std::shared_ptr<media::FaceDetector> faceDetector_;
    std::atomic<bool> faceDetectionDisabled_{false};
    std::atomic<bool> isFrontFacingCamera_{false};
    std::atomic<int> deviceOrientation_{0};
    std::mutex stillMutex_;
    StillImageCompletion stillImageCompletionBlock_;
};
