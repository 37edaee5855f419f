#pragma once

#include <memory>
#include <vector>

#include "effects/ChipmunkFilter.h"
#include "effects/LSEffectLens.h"

// Puffs out the cheeks of each face found in a picture (up to four); before any faces, those of a
// default face about the middle of the picture.
class LSChipmunkLens : public LSEffectLens<ChipmunkFilter> {
    TN_OBJECT(LSChipmunkLens, LSLens);

public:
    static std::shared_ptr<LSChipmunkLens> create() {
        return std::shared_ptr<LSChipmunkLens>(new LSChipmunkLens());
    }

    using LSLens::facesDetected;
    void loadLens() override;
    void applyFlipSizeForRatio(bool flip) override;
    void resetDefault() override;
    void facesDetected(const std::vector<media::FaceFeature>& faces) override;

protected:
    LSChipmunkLens() = default;
};
