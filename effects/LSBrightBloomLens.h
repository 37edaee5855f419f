/*
 * Declares a lens over the bright bloom filter that turns face detection off and takes the
 * rendered buffer for the camera. It can be built only through create, because the constructor is
 * protected.
 */
#pragma once

#include <memory>

#include "effects/BrightBloomFilter.h"
#include "effects/LSEffectLens.h"

// Bright tones bloom towards white, dark ones sink towards black.
class LSBrightBloomLens : public LSEffectLens<BrightBloomFilter> {
    TN_OBJECT(LSBrightBloomLens, LSLens);

public:
    static std::shared_ptr<LSBrightBloomLens> create() {
        return std::shared_ptr<LSBrightBloomLens>(new LSBrightBloomLens());
    }

    void loadLens() override;
    bool isFaceDetectionSupported() const override { return false; }
    bool takeRenderedBufferForCamera() const override { return true; }

protected:
    LSBrightBloomLens() = default;
};
