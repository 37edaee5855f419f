#pragma once

#include <memory>

#include "effects/LSEffectLens.h"
#include "effects/MirrorFilter.h"

// Mirrors half of the picture onto the other half. Which half depends on the source: the last
// of the camera side and the picture-mode flag to arrive decides (the camera screen sends the
// side last).
class LSMirrorLens : public LSEffectLens<MirrorFilter> {
    TN_OBJECT(LSMirrorLens, LSLens);

public:
    static std::shared_ptr<LSMirrorLens> create() {
        return std::shared_ptr<LSMirrorLens>(new LSMirrorLens());
    }

    void loadLens() override;
    bool isFaceDetectionSupported() const override { return false; }
    bool takeRenderedBufferForCamera() const override { return true; }
    // Loads the lens first: the back camera replaces the top half, the front one the bottom.
    void setPreviewCameraPositionBack(bool back) override;
    // A library picture replaces the right half, camera frames the top.
    void applyFlipSizeForRatio(bool flip) override;

protected:
    LSMirrorLens() = default;
};
