#pragma once

#include <memory>
#include <vector>

#include "effects/FrogFilter.h"
#include "effects/LSEffectLens.h"

// Gives each face found in a picture (up to four) a wide frog's mouth and a stretched brow; before
// any faces, a default face about the middle of the picture.
class LSFrogLens : public LSEffectLens<FrogFilter> {
    TN_OBJECT(LSFrogLens, LSLens);

public:
    static std::shared_ptr<LSFrogLens> create() { return std::shared_ptr<LSFrogLens>(new LSFrogLens()); }

    using LSLens::facesDetected;
    void loadLens() override;
    void applyFlipSizeForRatio(bool flip) override;
    void resetDefault() override;
    void facesDetected(const std::vector<media::FaceFeature>& faces) override;

protected:
    LSFrogLens() = default;
};
