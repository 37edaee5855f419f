#pragma once

#include <memory>

#include "effects/FaceSlotFilter.h"

// Magnifies an oval region beside each face slot's centre, twice as long along one axis of the
// face as along the other and turned with the frames' orientation, so that the head swells into
// a block; nothing outside the oval moves. Defaults: slot 0 at (0.5, 0.4) with radius 0.2, the
// other slots at (0, 0) with radius 0, which leaves the picture alone.
class BlockheadFilter : public FaceSlotFilter {
    TN_OBJECT(BlockheadFilter, FaceSlotFilter);

public:
    static std::shared_ptr<BlockheadFilter> create();

    static const char* const kFragmentShader;

protected:
    BlockheadFilter() = default;
    void applyDefaults() override;
};
