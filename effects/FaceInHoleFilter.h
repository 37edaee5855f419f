#pragma once

#include <atomic>
#include <memory>

#include "imaging/LSGestureAvailableFilter.h"
#include "platform/gpu/TwoInputShaderFilter.h"

// A picture with a transparent hole (input 0) laid over a face (input 1) that the user's gestures
// move, scale and turn. Where the moved face leaves its frame, white shows behind the hole.
//
// Threads: the gesture setters run on the main thread and queue their uniforms for the GL queue;
// the stored values are atomic and the getters answer them.
class FaceInHoleFilter : public gpu::TwoInputShaderFilter, public LSGestureAvailableFilter {
    TN_OBJECT(FaceInHoleFilter, gpu::TwoInputShaderFilter);

public:
    // Translation (0, 0), scale 1, rotation 0; nullptr when the shader does not build.
    static std::shared_ptr<FaceInHoleFilter> create();

    graphics::Point translation() const override { return translation_.load(); }
    void setTranslation(graphics::Point translation) override;
    float scale() const override { return scale_.load(); }
    void setScale(float scale) override;
    float rotation() const override { return rotation_.load(); }
    void setRotation(float rotation) override;

    static const char* const kFragmentShader;

protected:
    FaceInHoleFilter() = default;

private:
    std::atomic<graphics::Point> translation_{graphics::Point{0, 0}};
    std::atomic<float> scale_{1.0f};
    std::atomic<float> rotation_{0.0f};
    int translationUniform_ = -1;
    int scaleUniform_ = -1;
    int rotationUniform_ = -1;
};
