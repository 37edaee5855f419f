#pragma once

#include <memory>
#include <vector>

#include "effects/LSEffectLens.h"
#include "effects/StretchFilter.h"

// Stretches each face found in a picture (up to four); before any faces, a region a little above
// the middle of the picture.
class LSStretchLens : public LSEffectLens<StretchFilter> {
    TN_OBJECT(LSStretchLens, LSLens);

public:
    static std::shared_ptr<LSStretchLens> create() {
        return std::shared_ptr<LSStretchLens>(new LSStretchLens());
    }

    using LSLens::facesDetected;
    void loadLens() override;
    void resetDefault() override;
    void facesDetected(const std::vector<media::FaceFeature>& faces) override;
    void applyFlipSizeForRatio(bool flip) override;

protected:
    LSStretchLens() = default;
};
