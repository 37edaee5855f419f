#pragma once

#include <memory>
#include <vector>

#include "effects/BlockheadFilter.h"
#include "effects/LSEffectLens.h"

// Swells the head of each face found in a picture (up to four) beside the eyes into a block;
// before any faces, around a face-sized region a little above the middle of the frame.
class LSBlockheadLens : public LSEffectLens<BlockheadFilter> {
    TN_OBJECT(LSBlockheadLens, LSLens);

public:
    static std::shared_ptr<LSBlockheadLens> create() {
        return std::shared_ptr<LSBlockheadLens>(new LSBlockheadLens());
    }

    using LSLens::facesDetected;
    void loadLens() override;
    void resetDefault() override;
    void facesDetected(const std::vector<media::FaceFeature>& faces) override;
    void applyFlipSizeForRatio(bool flip) override;

protected:
    LSBlockheadLens() = default;
};
