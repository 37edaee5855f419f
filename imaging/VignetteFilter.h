#pragma once

#include <atomic>
#include <memory>

#include "platform/gpu/ShaderFilter.h"

// Darkens the picture towards its edges: untouched within `vignetteStart` of the centre, black
// from `vignetteEnd` on (distances in texture coordinates, so the shape follows the frame).
// The output is always opaque. Set from any thread: the values are atomic and reach the shader as
// uniforms on the GL queue.
class VignetteFilter : public gpu::ShaderFilter {
    TN_OBJECT(VignetteFilter, gpu::ShaderFilter);

public:
    // nullptr when the program does not build.
    static std::shared_ptr<VignetteFilter> create(float start = 0.3f, float end = 0.75f);

    float vignetteStart() const { return vignetteStart_.load(); }
    void setVignetteStart(float start);
    float vignetteEnd() const { return vignetteEnd_.load(); }
    void setVignetteEnd(float end);

    static const char* const kFragmentShader;

protected:
    VignetteFilter() = default;

private:
    std::atomic<float> vignetteStart_{0.3f};
    std::atomic<float> vignetteEnd_{0.75f};
};
