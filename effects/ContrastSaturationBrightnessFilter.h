#pragma once

#include <memory>

#include "effects/EffectFilter.h"

// Scales the colour by `brightness`, mixes it with its grey by `saturation` and with middle grey
// by `contrast`; 1 leaves each step out. The output is opaque.
class ContrastSaturationBrightnessFilter : public EffectFilter {
    TN_OBJECT(ContrastSaturationBrightnessFilter, EffectFilter);

public:
    // nullptr when the program does not build.
    static std::shared_ptr<ContrastSaturationBrightnessFilter> create();

    float contrast() const { return contrast_; }
    void setContrast(float contrast);
    float saturation() const { return saturation_; }
    void setSaturation(float saturation);
    float brightness() const { return brightness_; }
    void setBrightness(float brightness);

    static const char* const kFragmentShader;

protected:
    ContrastSaturationBrightnessFilter() = default;
    void lookUpUniforms() override;
    void applyDefaults() override;

private:
    float contrast_ = 1.0f;
    float saturation_ = 1.0f;
    float brightness_ = 1.0f;
    int contrastUniform_ = -1;
    int saturationUniform_ = -1;
    int brightnessUniform_ = -1;
};
