/*
 * Builds the thermal program and keeps the split position vxOffset in a field and its uniform. The
 * default 1.0 gives the heat colours to x below 0.995, leaving only the red line at the right
 * edge.
 */
#include "effects/ThermalFilter.h"

#include <string>

#include "effects/EffectShaderFunctions.h"

const char* const ThermalFilter::kFragmentShader = R"(
uniform highp float vx_offset;

void main() {
    highp vec2 s = textureCoordinate;
    highp vec3 p = texture2D(inputImageTexture, s).rgb;
    highp vec3 colour = vec3(1.0, 0.0, 0.0);
    if (s.x < vx_offset - 0.005) {
        highp float lightness = (p.r + p.g + p.b) / 3.0;
        if (lightness < 0.5) {
            colour = mix(vec3(0.0, 0.0, 1.0), vec3(1.0, 1.0, 0.0), lightness / 0.5);
        } else {
            colour = mix(vec3(1.0, 1.0, 0.0), vec3(1.0, 0.0, 0.0), (lightness - 0.5) / 0.5);
        }
    } else if (s.x >= vx_offset + 0.005) {
        colour = p;
    }
    gl_FragColor = vec4(colour, 1.0);
}
)";

std::shared_ptr<ThermalFilter> ThermalFilter::create() {
    return initialize(std::shared_ptr<ThermalFilter>(new ThermalFilter()),
                      std::string(effect_shaders::kPrologue) + kFragmentShader);
}

void ThermalFilter::lookUpUniforms() {
    EffectFilter::lookUpUniforms();
    vxOffsetUniform_ = uniformLocation("vx_offset");
}

void ThermalFilter::applyDefaults() {
    EffectFilter::applyDefaults();
    setVxOffset(1.0f);
}

void ThermalFilter::setVxOffset(float offset) {
    vxOffset_ = offset;
    setFloat(offset, vxOffsetUniform_);
}
