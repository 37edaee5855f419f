#pragma once

#include <memory>

#include "effects/EffectFilter.h"

// A heat camera look: left of `vxOffset` (texture x) the picture's lightness runs from blue
// through yellow to red, right of it the picture passes as it is, with a thin red line between.
class ThermalFilter : public EffectFilter {
    TN_OBJECT(ThermalFilter, EffectFilter);

public:
    static std::shared_ptr<ThermalFilter> create();

    float vxOffset() const { return vxOffset_; }
    void setVxOffset(float offset);

    static const char* const kFragmentShader;

protected:
    ThermalFilter() = default;
    void lookUpUniforms() override;
    void applyDefaults() override;

private:
    float vxOffset_ = 1.0f;
    int vxOffsetUniform_ = -1;
};
