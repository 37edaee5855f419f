/*
 * Builds the halftone program from the shared prologue and its shader, and keeps each parameter in
 * a member and in its uniform. The shader snaps each pixel to the centre of its turned cell (hl is
 * half a cell) and reads that cell's red channel as its lightness. It then compares the pixel's
 * squared distance from the centre with q, blended over ±0.2·hl². For a black cell at the
 * defaults, r² = 2.42·hl² and q ≈ 2.63·hl², which lies beyond the cell's corner at 2·hl², so the
 * whole cell is darkened.
 */
#include "effects/HalftoneFilter.h"

#include <string>

#include "effects/EffectShaderFunctions.h"

// The screen angle is -45 taken as radians, as the look was tuned with it (cos ≈ 0.5253).
const char* const HalftoneFilter::kFragmentShader = R"(
uniform highp vec2 halftoneResolution;
uniform highp float contrastDelta;
uniform highp float brightness;
uniform highp float blackness;

const highp float kAngle = -45.0;

highp vec2 turned(highp vec2 v) {
    highp float c = cos(kAngle);
    highp float s = sin(kAngle);
    return vec2(c * v.x + s * v.y, -s * v.x + c * v.y);
}

highp vec2 turnedBack(highp vec2 v) {
    highp float c = cos(kAngle);
    highp float s = sin(kAngle);
    return vec2(c * v.x - s * v.y, s * v.x + c * v.y);
}

void main() {
    highp vec2 s = textureCoordinate;
    highp vec2 hl = (1.0 / halftoneResolution) / 2.0;
    highp vec2 cell = turnedBack(floor(turned(s) * halftoneResolution) / halftoneResolution + hl);
    highp vec4 colour = vec4(texture2D(inputImageTexture, cell).rgb, 1.0);
    highp float lightness = colour.r;
    highp float r = sqrt(2.0) * hl.x * (1.0 - lightness) * blackness;
    highp float k = 1.0 + contrastDelta / 2.0;
    highp float q = k * r * r - contrastDelta * hl.x * hl.x / 2.0 - brightness * hl.x * hl.x;
    highp float d = (cell.x - s.x) * (cell.x - s.x) + (cell.y - s.y) * (cell.y - s.y);
    highp float e = 0.2 * hl.x * hl.x;
    highp float g = smoothstep(q - e, q + e, d);
    gl_FragColor = mix(colour * vec4(0.1, 0.1, 0.1, 1.0), colour * vec4(2.0, 2.0, 2.0, 1.0), g);
}
)";

std::shared_ptr<HalftoneFilter> HalftoneFilter::create() {
    return initialize(std::shared_ptr<HalftoneFilter>(new HalftoneFilter()),
                      std::string(effect_shaders::kPrologue) + kFragmentShader);
}

void HalftoneFilter::lookUpUniforms() {
    // The base uniforms are found first, and these four names must match the shader's uniform
    // declarations.
    EffectFilter::lookUpUniforms();
    resolutionUniform_ = uniformLocation("halftoneResolution");
    contrastDeltaUniform_ = uniformLocation("contrastDelta");
    brightnessUniform_ = uniformLocation("brightness");
    blacknessUniform_ = uniformLocation("blackness");
}

void HalftoneFilter::applyDefaults() {
    EffectFilter::applyDefaults();
    // 400 × 400 holds only until setupFilterForSize replaces it.
    setResolution({400, 400});
    setContrastDelta(0.3f);
    setBrightness(0);
    setBlackness(1.1f);
}

void HalftoneFilter::setupFilterForSize(graphics::Size uprightInputSize) {
    EffectFilter::setupFilterForSize(uprightInputSize);
    // A quarter of the input size gives cells 4 input pixels across. A 1080 × 1920 input gets 270
    // × 480 cells, replacing any resolution set before.
    setResolution({uprightInputSize.width * 0.25f, uprightInputSize.height * 0.25f});
}

void HalftoneFilter::setResolution(graphics::Size resolution) {
    resolution_.store(resolution);
    setDirectUniform(resolution, resolutionUniform_);
}

void HalftoneFilter::setContrastDelta(float delta) {
    contrastDelta_ = delta;
    setFloat(delta, contrastDeltaUniform_);
}

void HalftoneFilter::setBrightness(float brightness) {
    brightness_ = brightness;
    setFloat(brightness, brightnessUniform_);
}

void HalftoneFilter::setBlackness(float blackness) {
    blackness_ = blackness;
    setFloat(blackness, blacknessUniform_);
}
