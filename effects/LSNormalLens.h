#pragma once

#include <memory>
#include <vector>

#include "effects/FaceDetectFilter.h"
#include "effects/LSEffectLens.h"

// Shows the picture as it is with the geometry of the faces found in it drawn over it: the tool
// for checking where the face lenses will put their effects.
class LSNormalLens : public LSEffectLens<FaceDetectFilter> {
    TN_OBJECT(LSNormalLens, LSLens);

public:
    static std::shared_ptr<LSNormalLens> create() {
        return std::shared_ptr<LSNormalLens>(new LSNormalLens());
    }

    using LSLens::facesDetected;
    void loadLens() override;
    void applyFlipSizeForRatio(bool flip) override;
    void resetDefault() override;
    // Unlike the warp lenses, no faces clears the drawing: it shows what the detector found.
    void facesDetected(const std::vector<media::FaceFeature>& faces) override;

protected:
    LSNormalLens() = default;

private:
    void fillSlot(FaceDetectFilter& filter, int slot, const media::FaceFeature& face) const;
};
