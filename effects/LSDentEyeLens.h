#pragma once

#include <memory>
#include <vector>

#include "effects/DentFilter.h"
#include "effects/LSEffectLens.h"

// Dents each face found in a picture (up to four) between the eyes, in an oval taller than it is
// wide; before any faces, the middle of the picture.
class LSDentEyeLens : public LSEffectLens<DentFilter> {
    TN_OBJECT(LSDentEyeLens, LSLens);

public:
    static std::shared_ptr<LSDentEyeLens> create() {
        return std::shared_ptr<LSDentEyeLens>(new LSDentEyeLens());
    }

    using LSLens::facesDetected;
    void loadLens() override;
    void resetDefault() override;
    void facesDetected(const std::vector<media::FaceFeature>& faces) override;
    void applyFlipSizeForRatio(bool flip) override;

protected:
    LSDentEyeLens() = default;
};
