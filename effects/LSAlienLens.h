#pragma once

#include <memory>
#include <vector>

#include "effects/AlienFilter.h"
#include "effects/LSEffectLens.h"

// Gives each face found in a picture (up to four) huge oval eyes and a small mouth; before any
// faces, a default face about the middle of the picture.
class LSAlienLens : public LSEffectLens<AlienFilter> {
    TN_OBJECT(LSAlienLens, LSLens);

public:
    static std::shared_ptr<LSAlienLens> create() { return std::shared_ptr<LSAlienLens>(new LSAlienLens()); }

    using LSLens::facesDetected;
    void loadLens() override;
    void applyFlipSizeForRatio(bool flip) override;
    void resetDefault() override;
    void facesDetected(const std::vector<media::FaceFeature>& faces) override;

protected:
    LSAlienLens() = default;
};
