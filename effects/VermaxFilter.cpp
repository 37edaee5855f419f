#include "effects/VermaxFilter.h"

#include <string>

#include "effects/EffectShaderFunctions.h"

// The grey value is 0.34 x the channel sum, and it reaches 0.2, 0.4, 0.6 and 0.8 exactly at sums
// of 150, 300, 450 and 600 levels; each threshold belongs to the brighter band. The sum is compared
// in whole levels: in floating point it comes out a hair below those thresholds (the texture unit
// converts levels inexactly), which would drop the greys 50, 100, 150 and 200 into the darker band.
// Stripes are 1/L of the frame wide, L being the smaller side of the resolution.
const char* const VermaxFilter::kFragmentShader = R"(
uniform highp vec2 resolution;
uniform int flip;

void main() {
    highp vec3 c = texture2D(inputImageTexture, textureCoordinate).rgb;
    highp float levels = floor((c.r + c.g + c.b) * 255.0 + 0.5);
    highp float scale = min(resolution.x, resolution.y);
    highp float v = flip > 0 ? textureCoordinate.x : textureCoordinate.y;
    highp vec3 colour;
    if (levels < 150.0) {
        colour = vec3(0.0, 50.0, 77.0);
    } else if (levels < 300.0) {
        colour = vec3(215.0, 26.0, 33.0);
    } else if (levels < 450.0 || (levels < 600.0 && mod(v * scale, 2.0) < 1.0)) {
        colour = vec3(124.0, 164.0, 174.0);
    } else {
        colour = vec3(252.0, 228.0, 168.0);
    }
    gl_FragColor = vec4(colour / 255.0, 1.0);
}
)";

std::shared_ptr<VermaxFilter> VermaxFilter::create() {
    return initialize(std::shared_ptr<VermaxFilter>(new VermaxFilter()),
                      std::string(effect_shaders::kPrologue) + kFragmentShader);
}

void VermaxFilter::lookUpUniforms() {
    EffectFilter::lookUpUniforms();
    resolutionUniform_ = uniformLocation("resolution");
    flipUniform_ = uniformLocation("flip");
}

void VermaxFilter::applyDefaults() {
    EffectFilter::applyDefaults();
    setResolution({480, 640});
    setFlip(false);
}

void VermaxFilter::setResolution(graphics::Size resolution) {
    resolution_ = resolution;
    setSize(resolution, resolutionUniform_);
}

void VermaxFilter::setFlip(bool flip) {
    flip_ = flip;
    setFlagUniform(flip, flipUniform_);
}
