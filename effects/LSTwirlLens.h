#pragma once

#include <memory>
#include <vector>

#include "effects/LSEffectLens.h"
#include "effects/TwirlFilter.h"

// Twirls each face found in a picture (up to four), over twice the eyes' radius; before any
// faces, the middle of the picture.
class LSTwirlLens : public LSEffectLens<TwirlFilter> {
    TN_OBJECT(LSTwirlLens, LSLens);

public:
    static std::shared_ptr<LSTwirlLens> create() { return std::shared_ptr<LSTwirlLens>(new LSTwirlLens()); }

    using LSLens::facesDetected;
    void loadLens() override;
    void resetDefault() override;
    void facesDetected(const std::vector<media::FaceFeature>& faces) override;

protected:
    LSTwirlLens() = default;
};
