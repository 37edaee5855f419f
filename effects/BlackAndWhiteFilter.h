#pragma once

#include <memory>

#include "effects/EffectFilter.h"

// Four grey levels like a cheap print: white above `threshold`, two pale greys in the two steps of
// 0.02 below it, black under those. The grey value weighs red most.
class BlackAndWhiteFilter : public EffectFilter {
    TN_OBJECT(BlackAndWhiteFilter, EffectFilter);

public:
    // Threshold 0.58; nullptr when the shader does not build.
    static std::shared_ptr<BlackAndWhiteFilter> create();

    float threshold() const { return threshold_; }
    void setThreshold(float threshold);

    static const char* const kFragmentShader;

protected:
    BlackAndWhiteFilter() = default;
    void lookUpUniforms() override;
    void applyDefaults() override;

private:
    float threshold_ = 0.58f;
    int thresholdUniform_ = -1;
};
