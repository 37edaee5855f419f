#pragma once

#include <memory>

#include "effects/EffectFilter.h"

// Shows one half of the picture mirrored onto the other about a line through `center`:
// `direction` 0 fills the left of it from the right, 1 the top from the bottom, 2 the right from
// the left, 3 the bottom from the top; any other direction passes the picture through.
class MirrorFilter : public EffectFilter {
    TN_OBJECT(MirrorFilter, EffectFilter);

public:
    static std::shared_ptr<MirrorFilter> create();

    graphics::Point center() const { return center_; }
    void setCenter(graphics::Point center);
    int direction() const { return direction_; }
    void setDirection(int direction);

    static const char* const kFragmentShader;

protected:
    MirrorFilter() = default;
    void lookUpUniforms() override;
    void applyDefaults() override;

private:
    graphics::Point center_{0.5f, 0.5f};
    int direction_ = 0;
    int centerUniform_ = -1;
    int directionUniform_ = -1;
};
