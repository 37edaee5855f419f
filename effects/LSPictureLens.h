#pragma once

#include <atomic>
#include <memory>
#include <mutex>
#include <string>

#include "imaging/LSLens.h"
#include "platform/graphics/Image.h"

namespace gpu {
class PictureSource;
}

// What the lenses that put the user's face into a shipped picture share: the picture's size
// variant, a fixed render size, gestures that move the face, and the hooks of a lens that renders
// at its own size. Each lens builds its own chain; this class adds no run-time identity, so the
// lenses stay direct LSLens subclasses by name.
//
// Threads: hooks, loading and gestures run on the main thread; the size string is kept under a
// lock and the size is atomic, since the camera screen may read them from elsewhere.
class LSPictureLens : public LSLens {
public:
    // The size variant of the pictures, as "480x640"; empty until loaded or set.
    std::string sizeString() const;
    void setSizeString(const std::string& widthXHeight) override;
    graphics::Size size() const override { return size_.load(); }
    void setSize(graphics::Size size) override { size_.store(size); }

    bool isFaceDetectionSupported() const override { return false; }
    bool shouldReceiveGestures() const override { return true; }
    bool shouldKeepLensSize() const override { return true; }
    bool takeRenderedBufferForCamera() const override { return true; }
    bool adjustingPositionRequired() const override { return true; }
    bool flipHorizontalWhenAfterEffect() const override { return true; }

    // The picture `pattern` names, "%@" replaced by the size string; nullptr when it is missing.
    graphics::ImagePtr pictureNamed(const std::string& pattern) const;

protected:
    LSPictureLens() = default;

    // The default variant, 480 by 640, unless a size string was given before.
    void chooseDefaultSizeIfUnset();
    // The picture `pattern` names as a smoothly scaled, processed source; nullptr when missing.
    std::shared_ptr<gpu::PictureSource> processedPictureSource(const std::string& pattern) const;

private:
    mutable std::mutex sizeStringMutex_;
    std::string sizeString_;
    std::atomic<graphics::Size> size_{graphics::Size{}};
};
