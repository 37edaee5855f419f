#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "platform/foundation/Dispatch.h"
#include "platform/gpu/CameraSourceDelegate.h"
#include "platform/gpu/FilterOutput.h"
#include "platform/media/CameraDescriptor.h"
#include "platform/media/CameraDevice.h"
#include "platform/media/CameraDeviceInput.h"
#include "platform/media/CameraFrame.h"

namespace gpu {

class ShaderFilter;
class Texture;

// What the capture session is asked for. Photo takes the device's largest frames; our devices
// offer one size each, so the others are kept for callers that read them back.
enum class CaptureSessionPreset { Photo, High, Medium, Low };

// One of the session's outputs; compared by identity to tell which one reported a frame.
class CaptureOutput {
public:
    explicit CaptureOutput(std::string name) : name_(std::move(name)) {}
    const std::string& name() const { return name_; }

private:
    std::string name_;
};

// A live camera as a pipeline source. Frames arrive on the device's own capture thread and are
// rendered on the GL queue one at a time: a frame that comes while the previous one still renders
// is dropped (the one-slot frame semaphore), so a slow GPU lowers the frame rate instead of
// building a queue.
//
// The orientation model, which everything downstream relies on: a sensor is mounted turned by its
// sensor rotation (media::SensorRotation; phones are usually at 90 or 270, webcams at 0), and this
// source turns every frame and still by it before anyone sees them. So its targets get frames that
// stand upright as the portrait interface shows them, with no input rotation, exactly like a
// library picture: texture row 0 is the top of the scene, the input size is the upright size in
// square pixels (a video whose caps give another pixel aspect ratio is drawn square), and nothing
// is mirrored, the front camera included (the preview shows what the sensor saw, turned
// upright). What was derived from sensor-turned frames is derived from this instead: the EXIF
// orientation lenses are told is 1 while the device is held in portrait, effect lenses treat
// camera frames as they treat a picture, and a focus point goes back through the turn to the sensor.
//
// Started, stopped and turned from the main thread or the orientation service's queue while frames
// render: the device, the textures, the frame size and the delegate are under mutex_, the switches
// and orientation atomic; the turning pass is used on the GL queue only.
class CameraSource : public FilterOutput {
public:
    static std::shared_ptr<CameraSource> create(CaptureSessionPreset preset = CaptureSessionPreset::Photo,
                                                media::CameraPosition position = media::CameraPosition::Back);
    ~CameraSource() override;

    CaptureSessionPreset sessionPreset() const { return preset_; }
    media::CameraPosition cameraPosition() const;
    // The focus side of the device in use; changes when the camera rotates.
    std::shared_ptr<media::CameraDeviceInput> videoInput() const;
    std::shared_ptr<media::CameraDevice> device() const;

    // Start waits until the picture flows; an error is logged and answered.
    virtual foundation::ErrorPtr startCameraCapture();
    virtual void stopCameraCapture();
    bool isRunning() const;
    // While paused, frames still arrive but are dropped, and the frame slot is given back.
    void pauseCameraCapture() { capturePaused_.store(true); }
    void resumeCameraCapture() { capturePaused_.store(false); }
    bool isCapturePaused() const { return capturePaused_.load(); }
    // Switches between the back and the front device; capture continues on the new one if it ran.
    virtual void rotateCamera();
    // Detaches the devices and outputs from the session; no frame arrives afterwards.
    virtual void removeInputsAndOutputs();

    // Interface orientation (1 portrait, 2 upside down, 3 landscape right, 4 landscape left); it
    // decides the rotation every target gets with each frame, and is pushed to them at once.
    int outputImageOrientation() const { return outputImageOrientation_.load(); }
    void setOutputImageOrientation(int interfaceOrientation);
    Rotation outputRotation() const { return Rotation(outputRotation_.load()); }
    // The turn that stands the device's frames and stills upright (None for an upright sensor).
    Rotation sensorRotation() const { return Rotation(sensorRotation_.load()); }
    // A still as the device delivered it, turned upright; the still itself when the sensor is upright.
    graphics::ImagePtr uprightStill(const graphics::ImagePtr& still) const;

    // One slot: taken by a frame from routing to the end of its delivery, and by a full-size
    // still from its request until it has been filtered.
    foundation::dispatch::Semaphore& frameRenderingSemaphore() { return frameRenderingSemaphore_; }

    void setDelegate(std::weak_ptr<CameraSourceDelegate> delegate);
    std::shared_ptr<CameraSourceDelegate> delegate() const;

    const std::shared_ptr<const CaptureOutput>& getVideoOutput() const { return videoOutput_; }
    // We never capture sound, so there is no audio output.
    std::shared_ptr<const CaptureOutput> getAudioOutput() const { return nullptr; }

    // Frame routing: the device's frames come in here on its capture thread. Takes the slot
    // without waiting, or drops the frame; then delivers on the GL queue and gives the slot back.
    virtual void captureOutput(const std::shared_ptr<const CaptureOutput>& output,
                               const media::CameraFrame& frame);
    // Frame delivery, on the GL queue: uploads the frame, turns it upright, draws non-square pixels
    // square (the frame's pixel aspect ratio) and hands it to every enabled target. A frame that
    // stands upright already (a still pushed through the live chain, square since the device drew
    // it so) skips that pass.
    virtual void processVideoFrame(const media::CameraFrame& frame);
    void processUprightFrame(const media::CameraFrame& frame);

    std::shared_ptr<Texture> outputTexture() const override;
    graphics::Size outputFrameSize() const override;

protected:
    CameraSource() = default;
    void init(CaptureSessionPreset preset, media::CameraPosition position);
    // Called on the GL queue after each delivered frame.
    virtual void newPixelBufferReady(const media::CameraFrame& /*frame*/) {}

private:
    void attach(const std::shared_ptr<media::CameraDevice>& device);
    std::shared_ptr<Texture> uploadToOwnTexture(const graphics::Image& image);  // on the GL queue
    void deliverFrame(const media::CameraFrame& frame, bool turn);              // on the GL queue
    // The sensor's frame drawn upright and with square pixels by the turning pass (the frame itself
    // when it is both already); on the GL queue.
    std::shared_ptr<Texture> shownUpright(const std::shared_ptr<Texture>& raw, FrameTime time,
                                          double pixelAspectRatio);

    CaptureSessionPreset preset_ = CaptureSessionPreset::Photo;
    mutable std::mutex mutex_;
    std::shared_ptr<media::CameraDevice> device_;
    std::shared_ptr<Texture> outputTexture_;
    std::shared_ptr<Texture> ownTexture_;  // the copying upload's texture, reused between frames
    graphics::Size frameSize_;
    std::weak_ptr<CameraSourceDelegate> delegate_;

    std::atomic<bool> capturePaused_{false};
    std::atomic<int> outputImageOrientation_{1};
    std::atomic<int> outputRotation_{int(Rotation::None)};
    std::atomic<int> sensorRotation_{int(Rotation::None)};
    std::shared_ptr<ShaderFilter> turning_;  // GL queue only
    foundation::dispatch::Semaphore frameRenderingSemaphore_{1};
    std::shared_ptr<const CaptureOutput> videoOutput_ = std::make_shared<CaptureOutput>("video");
};

}  // namespace gpu
