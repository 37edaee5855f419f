#include "effects/BlackAndWhiteFilter.h"

#include <string>

#include "effects/EffectShaderFunctions.h"

// Red is weighted 0.59 and green 0.3, the reverse of the usual luma: skin, which is mostly red,
// comes out light, and the face keeps its shape in so few levels.
const char* const BlackAndWhiteFilter::kFragmentShader = R"(
uniform highp float threshold;
void main() {
    highp vec4 colour = texture2D(inputImageTexture, textureCoordinate);
    highp float grey = dot(colour.rgb, vec3(0.59, 0.3, 0.11));
    highp float level = 0.0;
    if (grey > threshold) {
        level = 1.0;
    } else if (grey > threshold - 0.02) {
        level = 0.95;
    } else if (grey > threshold - 0.04) {
        level = 0.9;
    }
    gl_FragColor = vec4(vec3(level), 1.0);
}
)";

std::shared_ptr<BlackAndWhiteFilter> BlackAndWhiteFilter::create() {
    auto filter = initialize(std::shared_ptr<BlackAndWhiteFilter>(new BlackAndWhiteFilter()),
                             std::string(effect_shaders::kPrologue) + kFragmentShader);
    if (filter) filter->setReadsWholeTexels(0, true);
    return filter;
}

void BlackAndWhiteFilter::lookUpUniforms() {
    EffectFilter::lookUpUniforms();
    thresholdUniform_ = uniformLocation("threshold");
}

void BlackAndWhiteFilter::applyDefaults() {
    EffectFilter::applyDefaults();
    setThreshold(0.58f);
}

void BlackAndWhiteFilter::setThreshold(float threshold) {
    threshold_ = threshold;
    setFloat(threshold, thresholdUniform_);
}
