#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

#include "platform/gpu/FilterOutput.h"

namespace gpu {

// A still picture uploaded as a texture and fed to its targets as a frame without a time.
// Accepts straight RGBA, premultiplied RGBA/BGRA and BGRX (alpha ignored) images; pictures
// larger than the GL texture limit are scaled down to fit. Processing may be asked for on any
// thread; the upload and the delivery run on the GL queue, and the texture is kept under mutex_
// for readers elsewhere.
class PictureSource : public FilterOutput {
public:
    // Uploads at once (waits for the GL queue). With `smoothlyScaleOutput` the texture gets
    // mipmaps, so targets smaller than the picture sample it without aliasing. nullptr for a
    // missing or empty image.
    static std::shared_ptr<PictureSource> create(graphics::ImagePtr image, bool smoothlyScaleOutput = false);
    // A picture that is already a texture (a filter's output handed on without a read-back). It is
    // delivered as it is; once a large one has been delivered it is gone, and there is no image to
    // upload again. nullptr for a missing or empty texture.
    static std::shared_ptr<PictureSource> create(std::shared_ptr<Texture> texture);

    // Delivers the picture to every target on the GL queue without waiting; `completion` runs
    // there afterwards.
    void processImage(std::function<void()> completion = nullptr);
    // The same delivery, returning only after every target has rendered.
    void synchronizedProcessImage();
    bool hasProcessedImage() const { return processed_.load(); }

    // Pixel size of the uploaded picture.
    graphics::Size outputImageSize() const { return size_; }
    const graphics::ImagePtr& image() const { return image_; }

    // nullptr while a large picture has freed its texture after a frame; the next delivery
    // uploads it again.
    std::shared_ptr<Texture> outputTexture() const override;
    graphics::Size outputFrameSize() const override { return size_; }

protected:
    PictureSource() = default;
    // Targets added after processing get the picture at once.
    void didAddTarget(const std::shared_ptr<FilterInput>& target, int textureIndex) override;

private:
    std::shared_ptr<Texture> uploadedTexture();  // on the GL queue
    void deliver();                              // on the GL queue
    void deliverTo(const std::shared_ptr<FilterInput>& target, int textureIndex,
                   const std::shared_ptr<Texture>& texture);

    graphics::ImagePtr image_;
    bool smooth_ = false;
    graphics::Size size_;
    std::atomic<bool> processed_{false};
    mutable std::mutex mutex_;
    std::shared_ptr<Texture> texture_;
};

}  // namespace gpu
