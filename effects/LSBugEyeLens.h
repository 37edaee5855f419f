#pragma once

#include <memory>
#include <vector>

#include "effects/BugEyeFilter.h"
#include "effects/LSEffectLens.h"

// Swells both eyes of each face found in a picture (up to four); before any faces, the eyes of a
// default face about the middle of the picture.
class LSBugEyeLens : public LSEffectLens<BugEyeFilter> {
    TN_OBJECT(LSBugEyeLens, LSLens);

public:
    static std::shared_ptr<LSBugEyeLens> create() {
        return std::shared_ptr<LSBugEyeLens>(new LSBugEyeLens());
    }

    using LSLens::facesDetected;
    void loadLens() override;
    void applyFlipSizeForRatio(bool flip) override;
    void resetDefault() override;
    void facesDetected(const std::vector<media::FaceFeature>& faces) override;

protected:
    LSBugEyeLens() = default;
};
