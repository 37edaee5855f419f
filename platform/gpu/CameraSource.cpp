/*
 * Feeds camera frames into the GPU pipeline. The frame handler that attach installs runs on the
 * device's capture thread and calls captureOutput. captureOutput drops the frame unless the
 * rendering semaphore is free; otherwise it queues the frame on the GL queue. There, deliverFrame
 * uploads the frame to a texture, turns it upright by the sensor rotation, records it as the
 * output texture and size, and hands it to each enabled target with the output rotation. device_,
 * delegate_, ownTexture_, outputTexture_ and frameSize_ are shared between threads under mutex_,
 * while the rotations are kept in atomics.
 */
#include "platform/gpu/CameraSource.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>

#include "platform/foundation/Log.h"
#include "platform/gpu/GlQueue.h"
#include "platform/gpu/Program.h"
#include "platform/gpu/ShaderFilter.h"
#include "platform/gpu/Texture.h"
#include "platform/gpu/TextureUpload.h"
#include "platform/graphics/ImageScaling.h"

namespace gpu {

namespace {

// Our devices mount upright for a portrait interface; other interface orientations turn the
// frames against the way the device was turned.
Rotation rotationForInterfaceOrientation(int orientation) {
    // Orientation codes other than 2, 3 and 4, such as 1, leave frames unturned.
    switch (orientation) {
        case 2:
            return Rotation::Rotate180;
        case 3:
            return Rotation::RotateLeft;
        case 4:
            return Rotation::RotateRight;
        default:
            return Rotation::None;
    }
}

// The device's quarter turn counter-clockwise as the pipeline's rotation of a source's frames.
Rotation rotationForSensor(int degrees) {
    // Only exact quarter turns count; any other angle, such as 45, gives no rotation.
    switch (degrees) {
        case 90:
            return Rotation::RotateLeft;
        case 180:
            return Rotation::Rotate180;
        case 270:
            return Rotation::RotateRight;
        default:
            return Rotation::None;
    }
}

// The same turn said as the orientation a still carries until it is drawn upright.
graphics::ImageOrientation orientationForSensor(Rotation rotation) {
    switch (rotation) {
        case Rotation::RotateLeft:
            return graphics::ImageOrientation::Left;
        case Rotation::Rotate180:
            return graphics::ImageOrientation::Down;
        case Rotation::RotateRight:
            return graphics::ImageOrientation::Right;
        default:
            return graphics::ImageOrientation::Up;
    }
}

// Back and Unspecified both map to Front.
media::CameraPosition otherPosition(media::CameraPosition position) {
    return position == media::CameraPosition::Front ? media::CameraPosition::Back
                                                    : media::CameraPosition::Front;
}

}  // namespace

std::shared_ptr<CameraSource> CameraSource::create(CaptureSessionPreset preset,
                                                   media::CameraPosition position) {
    std::shared_ptr<CameraSource> camera(new CameraSource());
    camera->init(preset, position);
    return camera;
}

void CameraSource::init(CaptureSessionPreset preset, media::CameraPosition position) {
    preset_ = preset;
    attach(media::CameraDevice::createForPosition(position));
}

CameraSource::~CameraSource() {
    // Clearing the handler means the device keeps no closure that calls back into this source once
    // it is gone.
    if (device_) device_->setFrameHandler(nullptr);
}

void CameraSource::attach(const std::shared_ptr<media::CameraDevice>& device) {
    // The handler holds only a weak reference, so a device keeping its handler does not keep this
    // source alive; a frame that arrives after the source has gone is dropped.
    std::weak_ptr<CameraSource> weak = std::static_pointer_cast<CameraSource>(weak_from_this().lock());
    device->setFrameHandler([weak](const media::CameraFrame& frame) {
        auto self = weak.lock();
        if (!self) return;
        self->captureOutput(self->getVideoOutput(), frame);
        // Letting the last reference go here would stop the device from its own capture thread.
        if (self.use_count() == 1) foundation::dispatch::globalQueue().async([last = std::move(self)] {});
    });
    // sensorRotation_ is atomic, so work on the GL queue reads it without taking mutex_.
    sensorRotation_.store(int(rotationForSensor(device->sensorRotation())));
    std::lock_guard lock(mutex_);
    device_ = device;
}

graphics::ImagePtr CameraSource::uprightStill(const graphics::ImagePtr& still) const {
    const Rotation rotation = sensorRotation();
    // A null still, or a sensor with no turn, is returned as the same pointer.
    if (!still || rotation == Rotation::None) return still;
    // The still is relabelled with the sensor's orientation at its own scale, and uprightImage
    // then draws it in upright form.
    return graphics::uprightImage(
        *still->withScaleAndOrientation(still->scale(), orientationForSensor(rotation)));
}

std::shared_ptr<media::CameraDevice> CameraSource::device() const {
    std::lock_guard lock(mutex_);
    return device_;
}

media::CameraPosition CameraSource::cameraPosition() const {
    auto d = device();
    return d ? d->position() : media::CameraPosition::Unspecified;
}

std::shared_ptr<media::CameraDeviceInput> CameraSource::videoInput() const {
    auto d = device();
    return d ? d->input() : nullptr;
}

foundation::ErrorPtr CameraSource::startCameraCapture() {
    auto d = device();
    // With no device, for example after removeInputsAndOutputs, the caller gets error code 1 in
    // gpu.camera.
    if (!d) return foundation::makeError("gpu.camera", 1, "The camera has no device.");
    auto error = d->start();
    if (error) foundation::logError("gpu.camera", error->localizedDescription());
    return error;
}

void CameraSource::stopCameraCapture() {
    if (auto d = device()) d->stop();
    // A frame routed just before the stop may still wait on the GL queue; once this returns, no
    // frame of this capture renders any more.
    GlQueue::shared().runSync([] {});
}

bool CameraSource::isRunning() const {
    auto d = device();
    return d && d->isRunning();
}

void CameraSource::rotateCamera() {
    auto old = device();
    if (!old) return;
    const bool wasRunning = old->isRunning();
    // The handler is cleared before the stop, so the old device delivers no further frames to this
    // source.
    old->setFrameHandler(nullptr);
    old->stop();
    auto next = media::CameraDevice::createForPosition(otherPosition(old->position()));
    // attach replaces device_ and the sensor rotation. Capture restarts only if the old device was
    // running, so a stopped camera stays stopped after the switch.
    attach(next);
    if (wasRunning) startCameraCapture();
}

void CameraSource::removeInputsAndOutputs() {
    std::shared_ptr<media::CameraDevice> old;
    {
        std::lock_guard lock(mutex_);
        // Swapping under the lock empties device_ at once, so device() answers null on other
        // threads while the old device is stopped outside the lock.
        old.swap(device_);
    }
    if (!old) return;
    old->setFrameHandler(nullptr);
    old->stop();
}

void CameraSource::setOutputImageOrientation(int interfaceOrientation) {
    outputImageOrientation_.store(interfaceOrientation);
    const Rotation rotation = rotationForInterfaceOrientation(interfaceOrientation);
    outputRotation_.store(int(rotation));
    // `self` keeps the source alive until the queued block has run.
    auto self = std::static_pointer_cast<CameraSource>(shared_from_this());
    // Targets are told the new rotation on the GL queue, where deliverFrame also sets rotations;
    // frames delivered later read outputRotation_, which is already stored.
    GlQueue::shared().runAsyncOrInline([self, rotation] {
        for (const auto& [target, index] : self->targetsWithIndices())
            target->setInputRotation(rotation, index);
    });
}

void CameraSource::setDelegate(std::weak_ptr<CameraSourceDelegate> delegate) {
    std::lock_guard lock(mutex_);
    delegate_ = std::move(delegate);
}

std::shared_ptr<CameraSourceDelegate> CameraSource::delegate() const {
    std::lock_guard lock(mutex_);
    return delegate_.lock();
}

void CameraSource::captureOutput(const std::shared_ptr<const CaptureOutput>& /*output*/,
                                 const media::CameraFrame& frame) {
    // Never wait here: this is the device's capture thread, and a waiting frame is a stale frame.
    if (!frameRenderingSemaphore_.tryWait()) return;
    // `self` keeps the source alive until the frame has rendered. The semaphore is signalled only
    // after processing, so a new frame that arrives while this one is pending fails tryWait and is
    // dropped.
    auto self = std::static_pointer_cast<CameraSource>(shared_from_this());
    GlQueue::shared().runAsync([self, frame] {
        // The delegate sees each frame before it is rendered.
        if (auto d = self->delegate()) d->willOutputSampleBuffer(frame);
        self->processVideoFrame(frame);
        self->frameRenderingSemaphore_.signal();
    });
}

std::shared_ptr<Texture> CameraSource::uploadToOwnTexture(const graphics::Image& image) {
    GlQueue::assertCurrent();
    const int w = image.pixelWidth(), h = image.pixelHeight();
    // Exactly `w` columns a row, whatever padding the camera's rows carry.
    auto packed = image.convertedTo(graphics::PixelFormat::RGBA);
    std::shared_ptr<Texture> texture;
    {
        std::lock_guard lock(mutex_);
        // The texture is remade only when the frame size changes, for example from 1280 × 720 to
        // 1920 × 1080; otherwise each frame overwrites it in place.
        if (!ownTexture_ || ownTexture_->width() != w || ownTexture_->height() != h) {
            ownTexture_ = Texture::create(w, h);
        }
        texture = ownTexture_;
    }
    // When no texture could be made, this frame is not delivered.
    if (!texture) return nullptr;
    glBindTexture(GL_TEXTURE_2D, texture->name());
    // Packed RGBA rows are w × 4 bytes, always a multiple of 4, so alignment 4 matches them with
    // no padding.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, packed->pixels());
    return texture;
}

void CameraSource::processVideoFrame(const media::CameraFrame& frame) {
    // Camera frames are turned upright by the sensor rotation; processUprightFrame is for frames
    // already upright and skips the turning pass.
    deliverFrame(frame, true);
}

void CameraSource::processUprightFrame(const media::CameraFrame& frame) {
    deliverFrame(frame, false);
}

std::shared_ptr<Texture> CameraSource::shownUpright(const std::shared_ptr<Texture>& raw, FrameTime time,
                                                    double pixelAspectRatio) {
    GlQueue::assertCurrent();
    const Rotation rotation = sensorRotation();
    // Non-square pixels are drawn square, as a video sink shows them: the lenses, the preview and
    // the photo then see the picture's true shape.
    graphics::Size shown = media::squarePixelSize(raw->width(), raw->height(), pixelAspectRatio);
    // When there is no turn and the square-pixel width equals the raw width, the raw texture is
    // passed on with no extra draw.
    if (rotation == Rotation::None && int(shown.width) == raw->width()) return raw;
    // A limit of 0 or less means no clamp. Otherwise a shown size wider than the limit is scaled
    // to keep its shape, with a height of at least 1: 5000 × 2000 with limit 4096 becomes 4096 ×
    // round(2000 × 4096 / 5000) = 4096 × 1638.
    if (const float limit = float(GlQueue::shared().maximumTextureSize()); limit > 0 && shown.width > limit) {
        shown = {limit, std::max(1.0f, std::round(shown.height * limit / shown.width))};
    }
    // The swap comes after the clamp, so for a quarter turn the output is the clamped size with
    // width and height exchanged.
    if (rotationSwapsWidthAndHeight(rotation)) std::swap(shown.width, shown.height);
    // The passthrough filter is made on first use and then reused for every frame;
    // forceProcessingAtSize gives its output the turned size.
    if (!turning_) turning_ = ShaderFilter::create(kPassthroughFragmentShader);
    if (!turning_) return nullptr;
    turning_->forceProcessingAtSize(shown);
    turning_->setInputRotation(rotation, 0);
    turning_->setInputSize({float(raw->width()), float(raw->height())}, 0);
    turning_->setInputTexture(raw, 0);
    turning_->newFrameReadyAtTime(time, 0);
    return turning_->outputTexture();
}

void CameraSource::deliverFrame(const media::CameraFrame& frame, bool turn) {
    GlQueue::assertCurrent();
    // Frames are dropped before any upload while capture is paused or when a frame carries no
    // image.
    if (capturePaused_.load() || !frame.image) return;
    const auto& image = *frame.image;
    const int w = image.pixelWidth(), h = image.pixelHeight();
    if (w <= 0 || h <= 0) return;
    // The fast path hands the frame's own memory to GL (rows by their stride, no CPU copy) into
    // a recycled texture per frame; the other packs the rows and updates the camera's one texture.
    const bool fast = GlQueue::shared().supportsFastTextureUpload();
    // Only the fast path fits the image to the texture limit first; the other path uploads at full
    // size into the camera's own texture.
    auto texture = fast ? uploadImage(imageFittingTextureLimit(frame.image)) : uploadToOwnTexture(image);
    const FrameTime time = FrameTime::at(frame.timestamp);
    if (texture && turn) texture = shownUpright(texture, time, frame.pixelAspectRatio);
    // A failed upload or turn leaves the previous output texture and frame size as they were.
    if (!texture) return;
    const graphics::Size size{float(texture->width()), float(texture->height())};
    {
        std::lock_guard lock(mutex_);
        // The output is stored before targets are told, so a target that asks the source for its
        // output texture or size while handling this frame sees this frame.
        outputTexture_ = texture;
        frameSize_ = size;
    }
    const Rotation rotation = outputRotation();
    const auto ignored = targetToIgnoreForUpdates();
    // Each enabled target gets rotation, size and texture; the target returned by
    // targetToIgnoreForUpdates still receives them but is not asked to render.
    for (const auto& [target, index] : targetsWithIndices()) {
        if (!target->enabled()) continue;
        target->setInputRotation(rotation, index);
        target->setInputSize(size, index);
        target->setInputTexture(texture, index);
        if (target != ignored) target->newFrameReadyAtTime(time, index);
    }
    // newPixelBufferReady runs only after every enabled target has been handed the frame.
    newPixelBufferReady(frame);
}

std::shared_ptr<Texture> CameraSource::outputTexture() const {
    std::lock_guard lock(mutex_);
    return outputTexture_;
}

graphics::Size CameraSource::outputFrameSize() const {
    std::lock_guard lock(mutex_);
    return frameSize_;
}

}  // namespace gpu
