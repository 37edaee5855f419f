/*
 * Two-input overlay blend whose placement comes from uniforms looked up by hand. create() builds
 * the program through initWithGestureShader and reads the four uniform indices straight from it.
 * Only then does it call the setters, so they queue values at real indices rather than -1.
 * setupFilterForSize and refreshSizeRatio both derive sizeRatio from a size and the current flip
 * through EffectFilter::sizeRatioForSize. The first runs on each new size; the second runs on
 * demand from the recorded input size. Every setter stores into its atomic before queuing the
 * uniform.
 */
#include "effects/CustomOverlayBlendFilter.h"

#include <string>

#include "effects/EffectFilter.h"
#include "effects/EffectShaderFunctions.h"
#include "effects/GestureShaderFunctions.h"
#include "imaging/GPUPowerfulImageInput.h"
#include "platform/gpu/Program.h"

// The move is given for a painting seen upright; only its vertical part follows the frames'
// orientation here, which is why this shader keeps its own delta table. The face is darkened and
// its contrast lowered (brightness 0.75, saturation 1, contrast 0.75) before the overlay blend, so
// the painting's own light and shade stay visible in it.
const char* const CustomOverlayBlendFilter::kFragmentShader = R"(
uniform int orientation;
uniform highp float sourceRatio;
uniform highp vec2 sourceMove;
highp vec2 c_oriented_delta(highp vec2 pos, highp vec2 d) {
    if (orientation == 1 || orientation == 3 || orientation == 6 || orientation == 8) return pos + vec2(d.x, -d.y);
    return pos + d;
}
void main() {
    highp vec2 c = c_normalize(c_gesture(textureCoordinate2)) * sourceRatio;
    c = c_fit(c_denormalize(c_oriented_delta(c, sourceMove)));
    highp vec4 base = texture2D(inputImageTexture2, clamp(c, 0.0, 1.0));
    if (!c_inside(c)) base = vec4(1.0);
    highp vec3 bright = base.rgb * 0.75;
    highp float intensity = dot(bright, vec3(0.2125, 0.7154, 0.0721));
    highp vec3 saturated = mix(vec3(intensity), bright, 1.0);
    highp vec3 b = vec3(0.5) + (saturated - vec3(0.5)) * 0.75;
    highp vec3 o = texture2D(inputImageTexture, textureCoordinate).rgb;
    highp vec3 low = 2.0 * b * o;
    highp vec3 high = vec3(1.0) - 2.0 * (vec3(1.0) - b) * (vec3(1.0) - o);
    gl_FragColor = vec4(mix(high, low, vec3(lessThan(b, vec3(0.5)))), 1.0);
}
)";

std::shared_ptr<CustomOverlayBlendFilter> CustomOverlayBlendFilter::create() {
    std::shared_ptr<CustomOverlayBlendFilter> filter(new CustomOverlayBlendFilter());
    const std::string shader = std::string(effect_shaders::kTwoInputPrologue) +
                               effect_shaders::kSizeRatioFunctions + effect_shaders::kGestureFunctions +
                               kFragmentShader;
    // A failed build returns here, before program() is dereferenced on the next line.
    if (!filter->initWithGestureShader(shader)) return nullptr;
    const auto& program = *filter->program();
    filter->sizeRatioUniform_ = program.uniformIndex("sizeRatio");
    filter->orientationUniform_ = program.uniformIndex("orientation");
    filter->sourceRatioUniform_ = program.uniformIndex("sourceRatio");
    filter->sourceMoveUniform_ = program.uniformIndex("sourceMove");
    // Defaults go through the setters so that each atomic and its uniform start in step; flip is
    // false, so the first size hook uses the unflipped ratio.
    filter->setSizeRatio({1, 1});
    filter->setFlipSizeRatio(false);
    filter->setOrientation(kUprightExifOrientation);
    filter->setSourceRatio(1.0f);
    filter->setSourceMove({0, 0});
    return filter;
}

void CustomOverlayBlendFilter::setupFilterForSize(graphics::Size uprightInputSize) {
    setSizeRatio(EffectFilter::sizeRatioForSize(uprightInputSize, flipSizeRatio()));
}

void CustomOverlayBlendFilter::refreshSizeRatio() {
    const auto size = inputSize();
    // An empty size means no painting has been recorded yet; the ratio then keeps its value until
    // the size hook sets it.
    if (!size.isEmpty()) setSizeRatio(EffectFilter::sizeRatioForSize(size, flipSizeRatio()));
}

void CustomOverlayBlendFilter::setSizeRatio(graphics::Point ratio) {
    sizeRatio_.store(ratio);
    setPoint(ratio, sizeRatioUniform_);
}

void CustomOverlayBlendFilter::setOrientation(int orientation) {
    orientation_.store(orientation);
    setInteger(orientation, orientationUniform_);
}

void CustomOverlayBlendFilter::setSourceRatio(float ratio) {
    sourceRatio_.store(ratio);
    setFloat(ratio, sourceRatioUniform_);
}

void CustomOverlayBlendFilter::setSourceMove(graphics::Point move) {
    sourceMove_.store(move);
    setPoint(move, sourceMoveUniform_);
}
