#pragma once

#include <memory>
#include <vector>

#include "effects/BulgeFilter.h"
#include "effects/LSEffectLens.h"

// Bulges each face found in a picture (up to four), or the middle of the picture before any.
class LSBulgeLens : public LSEffectLens<BulgeFilter> {
    TN_OBJECT(LSBulgeLens, LSLens);

public:
    static std::shared_ptr<LSBulgeLens> create() { return std::shared_ptr<LSBulgeLens>(new LSBulgeLens()); }

    using LSLens::facesDetected;
    void loadLens() override;
    void resetDefault() override;
    void facesDetected(const std::vector<media::FaceFeature>& faces) override;
    void applyFlipSizeForRatio(bool flip) override;

protected:
    LSBulgeLens() = default;
};
