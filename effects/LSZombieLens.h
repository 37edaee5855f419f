#pragma once

#include <memory>

#include "effects/LSEffectLens.h"
#include "effects/ZombieFilter.h"

// Lurid, oversaturated colours whose hues drift from the left of the frame to the right.
class LSZombieLens : public LSEffectLens<ZombieFilter> {
    TN_OBJECT(LSZombieLens, LSLens);

public:
    static std::shared_ptr<LSZombieLens> create() {
        return std::shared_ptr<LSZombieLens>(new LSZombieLens());
    }

    void loadLens() override;
    bool isFaceDetectionSupported() const override { return false; }
    bool takeRenderedBufferForCamera() const override { return true; }

protected:
    LSZombieLens() = default;
};
