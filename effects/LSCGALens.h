#pragma once

#include <memory>

#include "effects/LSEffectLens.h"
#include "platform/gpu/CGAColorspaceFilter.h"

// The picture in the four colours of an old colour graphics adapter.
class LSCGALens : public LSEffectLens<gpu::CGAColorspaceFilter> {
    TN_OBJECT(LSCGALens, LSLens);

public:
    static std::shared_ptr<LSCGALens> create() { return std::shared_ptr<LSCGALens>(new LSCGALens()); }

    void loadLens() override;
    bool isFaceDetectionSupported() const override { return false; }
    bool takeRenderedBufferForCamera() const override { return true; }

protected:
    LSCGALens() = default;
};
