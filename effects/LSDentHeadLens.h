#pragma once

#include <memory>
#include <vector>

#include "effects/DentFilter.h"
#include "effects/LSEffectLens.h"

// Shrinks the whole head of each face found in a picture (up to four) towards the point between
// the eyes; before any faces, the middle of the frame.
class LSDentHeadLens : public LSEffectLens<DentFilter> {
    TN_OBJECT(LSDentHeadLens, LSLens);

public:
    static std::shared_ptr<LSDentHeadLens> create() {
        return std::shared_ptr<LSDentHeadLens>(new LSDentHeadLens());
    }

    using LSLens::facesDetected;
    void loadLens() override;
    void resetDefault() override;
    void facesDetected(const std::vector<media::FaceFeature>& faces) override;
    void applyFlipSizeForRatio(bool flip) override;

protected:
    LSDentHeadLens() = default;
};
