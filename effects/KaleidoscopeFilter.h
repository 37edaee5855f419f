#pragma once

#include <memory>

#include "effects/EffectFilter.h"

// Folds the picture about `center` into `repeatCount` mirrored wedges, after turning it by a
// fixed angle; `direction` 3 also flips the turned picture vertically (no source of ours needs
// it: the front camera's frames are unmirrored like the back camera's).
class KaleidoscopeFilter : public EffectFilter {
    TN_OBJECT(KaleidoscopeFilter, EffectFilter);

public:
    // nullptr when the program does not build.
    static std::shared_ptr<KaleidoscopeFilter> create();

    graphics::Point center() const { return center_; }
    void setCenter(graphics::Point center);
    int repeatCount() const { return repeatCount_; }
    void setRepeatCount(int count);
    int direction() const { return direction_; }
    void setDirection(int direction);

    static const char* const kFragmentShader;

protected:
    KaleidoscopeFilter() = default;
    void lookUpUniforms() override;
    void applyDefaults() override;

private:
    graphics::Point center_{0.5f, 0.5f};
    int repeatCount_ = 4;
    int direction_ = 0;
    int centerUniform_ = -1;
    int repeatCountUniform_ = -1;
    int directionUniform_ = -1;
};
