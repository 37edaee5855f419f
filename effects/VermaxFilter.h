#pragma once

#include <memory>

#include "effects/EffectFilter.h"

// A four-colour poster (dark blue, red, light blue, cream) in which the tones between light blue
// and cream are drawn as alternating stripes. The smaller side of `resolution` is the number of
// stripe units across the frame; `flip` runs the stripes along the texture's x axis instead of y.
class VermaxFilter : public EffectFilter {
    TN_OBJECT(VermaxFilter, EffectFilter);

public:
    static std::shared_ptr<VermaxFilter> create();

    graphics::Size resolution() const { return resolution_; }
    void setResolution(graphics::Size resolution);
    bool flip() const { return flip_; }
    void setFlip(bool flip);

    static const char* const kFragmentShader;

protected:
    VermaxFilter() = default;
    void lookUpUniforms() override;
    void applyDefaults() override;

private:
    graphics::Size resolution_{480, 640};
    bool flip_ = false;
    int resolutionUniform_ = -1;
    int flipUniform_ = -1;
};
