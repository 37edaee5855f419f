#pragma once

#include <functional>
#include <memory>

#include "platform/foundation/Error.h"
#include "platform/graphics/Image.h"
#include "platform/media/CameraDescriptor.h"
#include "platform/media/CameraDeviceInput.h"
#include "platform/media/CameraFrame.h"

namespace media {

// A camera: a webcam, a video file played in a loop, or a moving test pattern, running through
// GStreamer. Video frames arrive in BGRX on the camera's own streaming thread, one at a time, as
// stored, with the pixel aspect ratio of their caps; a handler that is still busy holds that
// thread, and later frames are dropped, never queued. The still output hands over a copy of the
// next frame at the camera's full size, drawn with square pixels, on a thread of its own. Started, stopped
// and asked for stills from any other thread: those calls take turns under a lock, the frame size and running
// state are atomic, and the handler is swapped under a lock of its own.
class CameraDevice : public std::enable_shared_from_this<CameraDevice> {
public:
    using FrameHandler = std::function<void(const CameraFrame&)>;
    // Exactly one of the two is set.
    using StillCompletion = std::function<void(graphics::ImagePtr, foundation::ErrorPtr)>;

    static std::shared_ptr<CameraDevice> create(const CameraDescriptor& descriptor);
    // The camera the selection option picks for a position.
    static std::shared_ptr<CameraDevice> createForPosition(CameraPosition position);
    ~CameraDevice();

    const CameraDescriptor& descriptor() const;
    CameraPosition position() const { return descriptor().position; }
    const std::shared_ptr<CameraDeviceInput>& input() const;
    // The quarter turn (degrees counter-clockwise) that stands the frames and stills upright for
    // the portrait interface (SensorRotation); read once, when the camera is made. The frames are
    // delivered as the sensor gives them: turning them is the camera source's work.
    int sensorRotation() const;
    // Frame size in pixels as the sensor gives them, once known (after start for webcams and
    // files); 0 before.
    int pixelWidth() const;
    int pixelHeight() const;

    void setFrameHandler(FrameHandler handler);

    // Start blocks until the picture flows or the camera fails. Stop waits for a frame handler in
    // progress, so the handler must not wait for whoever stops the camera.
    foundation::ErrorPtr start();
    void stop();
    void pause();
    void resume();
    bool isRunning() const;
    bool isPaused() const;

    // A stopped or paused camera, a failure or a stall answers with an error, never with nothing.
    void captureStillImage(StillCompletion completion);

private:
    class Impl;
    explicit CameraDevice(std::unique_ptr<Impl> impl);
    std::unique_ptr<Impl> impl_;
};

}  // namespace media
