#pragma once

#include <atomic>
#include <string>

#include "imaging/LSGestureAvailableFilter.h"
#include "platform/gpu/TwoInputShaderFilter.h"

// The base of the picture lenses' two-input filters: the face on input 1 is moved, scaled and
// turned by the user's gestures (kGestureFunctions) before the shader places it.
//
// Threads: the gesture setters run on the main thread and queue their uniforms for the GL queue;
// the source crop follows the input sizes on the GL queue; the stored values are atomic and the
// getters answer them.
class TwoInputGestureFilter : public gpu::TwoInputShaderFilter, public LSGestureAvailableFilter {
    TN_OBJECT(TwoInputGestureFilter, gpu::TwoInputShaderFilter);

public:
    graphics::Point translation() const override { return translation_.load(); }
    void setTranslation(graphics::Point translation) override;
    float scale() const override { return scale_.load(); }
    void setScale(float scale) override;
    float rotation() const override { return rotation_.load(); }
    void setRotation(float rotation) override;

    // The part of the face's input the shader sees: its centred part at the first input's shape,
    // as fractions of its width and height; (1, 1) while the shapes agree or are unknown.
    graphics::Point sourceCrop() const { return sourceCrop_.load(); }
    void setInputSize(graphics::Size size, int textureIndex) override;
    void setInputRotation(gpu::Rotation rotation, int textureIndex) override;

protected:
    TwoInputGestureFilter() = default;

    // Builds the program over the two-input vertex stage and sets no gesture: translation (0, 0),
    // scale 1, rotation 0. False when the shader does not build.
    bool initWithGestureShader(const std::string& fragmentShader);

private:
    void fitSourceToPicture();

    std::atomic<graphics::Point> sourceCrop_{graphics::Point{1, 1}};
    std::atomic<graphics::Point> translation_{graphics::Point{0, 0}};
    std::atomic<float> scale_{1.0f};
    std::atomic<float> rotation_{0.0f};
    int translationUniform_ = -1;
    int scaleUniform_ = -1;
    int rotationUniform_ = -1;
    int sourceCropUniform_ = -1;
};
