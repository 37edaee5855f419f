#pragma once

#include <atomic>
#include <memory>

#include "effects/EffectFilter.h"

// A lens bulge about `center`: within `radius` the picture shrinks towards the centre up to a
// distance of 0.5 and is magnified beyond it, by `scale`. The centre is given upright and follows
// the input rotation into the texture.
//
// Threads: the setters belong to the main thread; the pipeline sets the input rotation on the GL
// queue, which loads the stored centre again, so the centre is atomic.
class FishFilter : public EffectFilter {
    TN_OBJECT(FishFilter, EffectFilter);

public:
    // nullptr when the program does not build.
    static std::shared_ptr<FishFilter> create();

    graphics::Point center() const { return center_.load(); }
    // Stores the upright point; the shader gets it turned for the current input rotation.
    void setCenter(graphics::Point center);
    float radius() const { return radius_; }
    void setRadius(float radius);
    float scale() const { return scale_; }
    void setScale(float scale);

    // Takes the rotation, then loads the centre again so that it follows.
    void setInputRotation(gpu::Rotation rotation, int textureIndex) override;

    static const char* const kFragmentShader;

protected:
    FishFilter() = default;
    void lookUpUniforms() override;
    void applyDefaults() override;

private:
    std::atomic<graphics::Point> center_{graphics::Point{0.5f, 0.5f}};
    float radius_ = 1.0f;
    float scale_ = 0.5f;
    int centerUniform_ = -1;
    int radiusUniform_ = -1;
    int scaleUniform_ = -1;
};
