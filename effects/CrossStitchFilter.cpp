/*
 * Cross-stitch pass whose grid is measured in input pixels. The shader turns texture coordinates
 * into pixels with rt_w and rt_h, so the resolution must match the input for cells to be square.
 * applyDefaults sets 480 × 640 and a stitch size of 6. setupFilterForSize then replaces the
 * resolution with the upright input size whenever the size hook runs, which is why resolution_ is
 * atomic.
 */
#include "effects/CrossStitchFilter.h"

#include <string>

#include "effects/EffectShaderFunctions.h"

// Worked number: with size 6, pixel (13.5, 7.5) has corner (12, 6) and rx = ry = 1, so it lies on
// the rising diagonal and gets thread colour; other pixels sample the corner, brightened by 1.4.
const char* const CrossStitchFilter::kFragmentShader = R"(
uniform highp float rt_w;
uniform highp float rt_h;
uniform highp float stitching_size;

void main() {
    highp float size = stitching_size;
    highp vec2 p = textureCoordinate * vec2(rt_w, rt_h);
    highp vec2 corner = floor(p / size) * size;
    int rx = int(mod(p.x, size));
    int ry = int(mod(p.y, size));
    if (rx == 0 && ry == 0) corner = p;
    highp vec2 bottom = corner + vec2(0.0, size - 1.0);
    if (rx == ry || int(p.x) - int(bottom.x) == int(bottom.y) - int(p.y)) {
        gl_FragColor = vec4(0.2, 0.15, 0.05, 1.0);
    } else {
        gl_FragColor = texture2D(inputImageTexture, corner * vec2(1.0 / rt_w, 1.0 / rt_h)) * 1.4;
    }
}
)";

std::shared_ptr<CrossStitchFilter> CrossStitchFilter::create() {
    return initialize(std::shared_ptr<CrossStitchFilter>(new CrossStitchFilter()),
                      std::string(effect_shaders::kPrologue) + kFragmentShader);
}

void CrossStitchFilter::lookUpUniforms() {
    EffectFilter::lookUpUniforms();
    widthUniform_ = uniformLocation("rt_w");
    heightUniform_ = uniformLocation("rt_h");
    stitchingSizeUniform_ = uniformLocation("stitching_size");
}

void CrossStitchFilter::applyDefaults() {
    EffectFilter::applyDefaults();
    setResolution({480, 640});
    setStitchingSize(6.0f);
}

void CrossStitchFilter::setupFilterForSize(graphics::Size uprightInputSize) {
    EffectFilter::setupFilterForSize(uprightInputSize);
    setResolution(uprightInputSize);
}

void CrossStitchFilter::setResolution(graphics::Size resolution) {
    resolution_.store(resolution);
    setDirectUniform(resolution.width, widthUniform_);
    setDirectUniform(resolution.height, heightUniform_);
}

void CrossStitchFilter::setStitchingSize(float size) {
    stitchingSize_ = size;
    setFloat(size, stitchingSizeUniform_);
}
