#pragma once

#include <memory>
#include <vector>

#include "platform/gpu/ShaderFilter.h"
#include "platform/gpu/TexelKernel.h"

namespace gpu::test {

// How a texel kernel was read before its programs were made per texel count: one loop over the
// largest kernel, cut short by a uniform count. The faster programs must give its pixels exactly.
inline const char* const kLoopKernelShader = R"(
varying highp vec2 textureCoordinate;
uniform sampler2D inputImageTexture;
uniform highp vec2 texelStep;
uniform highp float tapOffsets[17];
uniform highp float tapWeights[17];
uniform int tapCount;
void main() {
    highp vec4 sum = vec4(0.0);
    for (int i = 0; i < 17; ++i) {
        if (i >= tapCount) break;
        sum += texture2D(inputImageTexture, textureCoordinate + texelStep * tapOffsets[i]) * tapWeights[i];
    }
    gl_FragColor = sum;
}
)";

// One pass of `taps` over a texture of `width` × `height` texels, read through that loop at texel
// centres; nullptr when the taps make no kernel.
inline std::shared_ptr<ShaderFilter> loopKernelPass(const AxisTaps& taps, int width, int height) {
    const auto kernel = TexelKernel::expand(taps, width, height);
    auto pass = kernel ? ShaderFilter::create(kLoopKernelShader) : nullptr;
    if (!pass) return nullptr;
    pass->setReadsWholeTexels(0, true);
    pass->setPoint(kernel->texelStep, "texelStep");
    pass->setFloatArray(kernel->offsets, "tapOffsets");
    pass->setFloatArray(kernel->weights, "tapWeights");
    pass->setInteger(int(kernel->offsets.size()), "tapCount");
    return pass;
}

// A separable blur as the loop read it: `multiples` of `spacing` texels with `weights`, down the
// picture and then across.
struct LoopKernelBlur {
    std::shared_ptr<ShaderFilter> down, across;
};
inline LoopKernelBlur loopKernelBlur(const std::vector<float>& multiples, const std::vector<float>& weights,
                                     float spacing, int width, int height) {
    const AxisTaps down{{0, spacing / float(height)}, multiples, weights};
    const AxisTaps across{{spacing / float(width), 0}, multiples, weights};
    LoopKernelBlur blur{loopKernelPass(down, width, height), loopKernelPass(across, width, height)};
    if (blur.down && blur.across) blur.down->addTarget(blur.across);
    return blur;
}

}  // namespace gpu::test
