#pragma once

#include <memory>

#include "effects/CenterRadiusFilter.h"

// Remaps the whole picture about `center`: an offset of length r (in radii) comes from
// r^value / √2 / 1.4, so `value` (the exponent) sets how strongly the middle is magnified.
class FisheyeFilter : public CenterRadiusFilter {
    TN_OBJECT(FisheyeFilter, CenterRadiusFilter);

public:
    // Radius 0.3, value 1.7.
    static std::shared_ptr<FisheyeFilter> create();

    float value() const { return value_; }
    void setValue(float value);

    static const char* const kFragmentShader;

protected:
    FisheyeFilter() : CenterRadiusFilter(0.3f) {}
    void lookUpUniforms() override;
    void applyDefaults() override;

private:
    float value_ = 1.7f;
    int valueUniform_ = -1;
};
