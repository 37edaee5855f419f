#pragma once

#include <memory>

#include "effects/FaceSlotFilter.h"

// Shrinks an oval region about each face slot's centre (to half size at the centre), ending at
// 0.7 of the slot's radius times `dentRatio` per axis; the oval follows the frames' orientation.
class DentFilter : public FaceSlotFilter {
    TN_OBJECT(DentFilter, FaceSlotFilter);

public:
    static std::shared_ptr<DentFilter> create();

    graphics::Point dentRatio() const { return dentRatio_; }
    void setDentRatio(graphics::Point ratio);

    static const char* const kFragmentShader;

protected:
    DentFilter() = default;
    void lookUpUniforms() override;
    void applyDefaults() override;

private:
    graphics::Point dentRatio_{1, 1};
    int dentRatioUniform_ = -1;
};
