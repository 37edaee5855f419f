/*
 * Turns a still image, or a texture already made, into a source that hands one texture to each
 * target as a still frame. uploadedTexture() uploads on the GL queue and caches the result under
 * mutex_; deliver() sends size, texture and a frame to every target, then drops that cache for
 * pictures over kConserveMemoryAbove on their long side, so the next delivery uploads again. Both
 * processing calls set processed_ first, after which didAddTarget feeds late targets at once.
 */
#include "platform/gpu/PictureSource.h"

#include <algorithm>

#include "platform/gpu/GlQueue.h"
#include "platform/gpu/Texture.h"
#include "platform/gpu/TextureUpload.h"

namespace gpu {

namespace {

// Pictures above this on their long side free their texture after each delivery: a full
// resolution still should not stay in GPU memory once its one frame has rendered.
constexpr int kConserveMemoryAbove = 1000;

}  // namespace

std::shared_ptr<PictureSource> PictureSource::create(graphics::ImagePtr image, bool smoothlyScaleOutput) {
    if (!image || image->pixelWidth() <= 0 || image->pixelHeight() <= 0) return nullptr;
    std::shared_ptr<PictureSource> picture(new PictureSource());
    picture->smooth_ = smoothlyScaleOutput;
    // Fitted before size_ is taken, so size_ is the size actually uploaded rather than the image's
    // original size.
    image = imageFittingTextureLimit(image);
    const int w = image->pixelWidth(), h = image->pixelHeight();
    picture->image_ = std::move(image);
    picture->size_ = {float(w), float(h)};
    // Capturing by reference holds only because runSync waits or runs inline before create
    // returns.
    GlQueue::shared().runSync([&] { picture->uploadedTexture(); });
    return picture;
}

std::shared_ptr<PictureSource> PictureSource::create(std::shared_ptr<Texture> texture) {
    if (!texture || texture->width() <= 0 || texture->height() <= 0) return nullptr;
    std::shared_ptr<PictureSource> picture(new PictureSource());
    picture->size_ = {float(texture->width()), float(texture->height())};
    picture->texture_ = std::move(texture);
    return picture;
}

std::shared_ptr<Texture> PictureSource::outputTexture() const {
    std::lock_guard lock(mutex_);
    return texture_;
}

// The lock is not held across uploadImage, so outputTexture() on another thread does not wait for
// the GL work.
std::shared_ptr<Texture> PictureSource::uploadedTexture() {
    GlQueue::assertCurrent();
    {
        std::lock_guard lock(mutex_);
        if (texture_) return texture_;
    }
    // A picture made from a texture has no image, so once its texture has been dropped this
    // answers nullptr.
    if (!image_) return nullptr;
    auto texture = uploadImage(image_, smooth_);
    std::lock_guard lock(mutex_);
    texture_ = texture;
    return texture;
}

void PictureSource::deliverTo(const std::shared_ptr<FilterInput>& target, int textureIndex,
                              const std::shared_ptr<Texture>& texture) {
    // Size, then texture, then the frame signal, so a target already knows both when it is told to
    // render.
    target->setInputSize(size_, textureIndex);
    target->setInputTexture(texture, textureIndex);
    target->newFrameReadyAtTime(FrameTime::still(), textureIndex);
}

void PictureSource::deliver() {
    GlQueue::assertCurrent();
    auto texture = uploadedTexture();
    // Example: 1200 × 800 has a long side of 1200, over 1000, so it conserves; 1000 × 1000 does
    // not, the test being strict.
    const bool conserve = std::max(size_.width, size_.height) > float(kConserveMemoryAbove);
    for (const auto& [target, index] : targetsWithIndices()) {
        deliverTo(target, index, texture);
    }
    if (conserve) {
        // Targets keep the texture they were given for as long as they need it; we only drop
        // our own hold so that it goes as soon as they do.
        std::lock_guard lock(mutex_);
        texture_.reset();
    }
}

void PictureSource::processImage(std::function<void()> completion) {
    processed_.store(true);
    // The job holds `self`, keeping the source alive until delivery has run even if the caller
    // drops its last reference first.
    auto self = std::static_pointer_cast<PictureSource>(shared_from_this());
    GlQueue::shared().runAsync([self, completion = std::move(completion)] {
        self->deliver();
        if (completion) completion();
    });
}

void PictureSource::synchronizedProcessImage() {
    processed_.store(true);
    // Capturing `this` holds because runSync waits for the delivery.
    GlQueue::shared().runSync([this] { deliver(); });
}

void PictureSource::didAddTarget(const std::shared_ptr<FilterInput>& target, int textureIndex) {
    if (!processed_.load()) {
        FilterOutput::didAddTarget(target, textureIndex);
        return;
    }
    // uploadedTexture() asserts the GL queue, so this path must be reached there; a large picture
    // that freed its texture is uploaded again here.
    deliverTo(target, textureIndex, uploadedTexture());
}

}  // namespace gpu
