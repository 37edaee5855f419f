#pragma once

#include <memory>

#include "effects/LSEffectLens.h"
#include "effects/PopArtFilter.h"

// The picture four times over in flat poster colours, a different pair in each quadrant.
class LSPopArtLens : public LSEffectLens<PopArtFilter> {
    TN_OBJECT(LSPopArtLens, LSLens);

public:
    static std::shared_ptr<LSPopArtLens> create() {
        return std::shared_ptr<LSPopArtLens>(new LSPopArtLens());
    }

    void loadLens() override;
    bool isFaceDetectionSupported() const override { return false; }
    bool takeRenderedBufferForCamera() const override { return true; }

protected:
    LSPopArtLens() = default;
};
