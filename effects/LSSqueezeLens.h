#pragma once

#include <memory>
#include <vector>

#include "effects/LSEffectLens.h"
#include "effects/SqueezeFilter.h"

// Squeezes the picture about the middle, or about the eyes of the last face found in a picture.
class LSSqueezeLens : public LSEffectLens<SqueezeFilter> {
    TN_OBJECT(LSSqueezeLens, LSLens);

public:
    static std::shared_ptr<LSSqueezeLens> create() {
        return std::shared_ptr<LSSqueezeLens>(new LSSqueezeLens());
    }

    using LSLens::facesDetected;
    void loadLens() override;
    void resetDefault() override;
    void facesDetected(const std::vector<media::FaceFeature>& faces) override;

protected:
    LSSqueezeLens() = default;
};
