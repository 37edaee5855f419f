#pragma once

#include "imaging/LSLens.h"

// Bright tones bloom towards white, dark ones sink towards black.
class LSBrightBloomLens : public LSLens {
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
