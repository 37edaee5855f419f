#pragma once

#include <memory>
#include <mutex>
#include <string>

#include "effects/LSPictureLens.h"

class CustomOverlayBlendFilter;

// The face painted into a painting: overlay-blended with the painting's overlay picture at the
// painting's face, then seen through the hole of the painting's mask. The camera feeds the
// overlay filter's second input; gestures move the face before it is placed. The three painting
// lenses differ only in their pictures and where the face sits; each writes its own TN_OBJECT.
//
// Threads: loading, hooks and gestures run on the main thread; the overlay filter is also read
// by setOrientation() on the orientation service's queue, so it is kept under a lock.
class LSPaintingLens : public LSPictureLens {
public:
    struct Painting {
        const char* maskPattern;     // "%@" is the size string
        const char* overlayPattern;  // likewise
        graphics::Point sourceMove;
        float sourceRatio;
    };

    std::shared_ptr<gpu::PictureSource> maskPictureSource() const;
    std::shared_ptr<gpu::PictureSource> overlayPictureSource() const;
    // Kept from one load to the next, like the two sources.
    std::shared_ptr<CustomOverlayBlendFilter> overlayFilter() const;

    void loadLens() override;
    void processImage() override;
    // The overlay filter while loaded.
    std::shared_ptr<LSGestureAvailableFilter> gestureTarget() const override;
    void applyFlipSizeForRatio(bool flip) override;
    void setOrientation(int exifOrientation) override;

protected:
    explicit LSPaintingLens(Painting painting) : painting_(painting) {}

private:
    const Painting painting_;
    mutable std::mutex mutex_;
    std::shared_ptr<gpu::PictureSource> maskPictureSource_;
    std::shared_ptr<gpu::PictureSource> overlayPictureSource_;
    std::shared_ptr<CustomOverlayBlendFilter> overlayFilter_;
};
