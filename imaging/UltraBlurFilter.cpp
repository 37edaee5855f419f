/*
 * Blends a sharp and a blurred copy of one picture by distance from a circle's centre. The group
 * feeds its input both to the Gaussian blur and to the two-input selective filter, whose second
 * input is the blur's output, and the selective filter is the group's output. Each setter stores
 * its value under mutex_ and then pushes it to the shader as a uniform outside the lock. Changes
 * of input size or rotation re-measure the aspect ratio from the blur's upright input unless a
 * ratio was set by hand.
 */
#include "imaging/UltraBlurFilter.h"

// The ramp is written out: GLSL leaves smoothstep undefined for equal edges, which a zero
// radius gives.
const char* const UltraBlurFilter::kSelectiveFragmentShader = R"(
varying highp vec2 textureCoordinate;
varying highp vec2 textureCoordinate2;
uniform sampler2D inputImageTexture;
uniform sampler2D inputImageTexture2;
uniform lowp float excludeCircleRadius;
uniform lowp vec2 excludeCirclePoint;
uniform lowp float excludeBlurSize;
uniform highp float aspectRatio;

highp float ramp(highp float edge0, highp float edge1, highp float x) {
    if (edge0 == edge1) return step(edge0, x);
    highp float t = clamp((x - edge0) / (edge1 - edge0), 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

void main() {
    lowp vec4 sharp = texture2D(inputImageTexture, textureCoordinate);
    lowp vec4 blurred = texture2D(inputImageTexture2, textureCoordinate2);
    highp vec2 q = vec2(textureCoordinate2.x, textureCoordinate2.y * aspectRatio + 0.5 - 0.5 * aspectRatio);
    highp float d = distance(excludeCirclePoint, q);
    gl_FragColor = mix(sharp, blurred, ramp(excludeCircleRadius - excludeBlurSize, excludeCircleRadius, d));
}
)";

std::shared_ptr<UltraBlurFilter> UltraBlurFilter::create() {
    std::shared_ptr<UltraBlurFilter> group(new UltraBlurFilter());
    group->blurFilter_ = GaussianBlurFilter::create();
    group->selectiveFilter_ = gpu::TwoInputShaderFilter::create(kSelectiveFragmentShader);
    // If either filter fails to build, the half-made group is dropped.
    if (!group->blurFilter_ || !group->selectiveFilter_) return nullptr;
    group->selectiveFilter_->setReadsWholeTexels(0, true);
    group->selectiveFilter_->setReadsWholeTexels(1, true);
    group->addFilter(group->blurFilter_);
    group->addFilter(group->selectiveFilter_);
    // Index 1 makes the blurred picture the shader's second texture; the sharp input arrives at
    // index 0.
    group->blurFilter_->addTarget(group->selectiveFilter_, 1);
    // The group's input reaches the blur and the sharp side of the mix alike.
    group->setInitialFilters({group->blurFilter_, group->selectiveFilter_});
    group->setTerminalFilter(group->selectiveFilter_);
    // The defaults go through the setters, not just the field initialisers, so their uniforms
    // reach the shader. With radius 0.1875 and edge 0.09375, the picture is fully sharp within
    // 0.09375 of the point and fully blurred from 0.1875 on.
    group->setBlurSize(2.0f);
    group->setExcludeCircleRadius(0.1875f);
    group->setExcludeCirclePoint({0.5f, 0.5f});
    group->setExcludeBlurSize(0.09375f);
    return group;
}

graphics::Point UltraBlurFilter::excludeCirclePoint() const {
    std::lock_guard lock(mutex_);
    return excludeCirclePoint_;
}

void UltraBlurFilter::setExcludeCirclePoint(graphics::Point point) {
    {
        std::lock_guard lock(mutex_);
        excludeCirclePoint_ = point;
    }
    selectiveFilter_->setPoint(point, "excludeCirclePoint");
}

float UltraBlurFilter::excludeCircleRadius() const {
    std::lock_guard lock(mutex_);
    return excludeCircleRadius_;
}

void UltraBlurFilter::setExcludeCircleRadius(float radius) {
    {
        std::lock_guard lock(mutex_);
        excludeCircleRadius_ = radius;
    }
    selectiveFilter_->setFloat(radius, "excludeCircleRadius");
}

float UltraBlurFilter::excludeBlurSize() const {
    std::lock_guard lock(mutex_);
    return excludeBlurSize_;
}

void UltraBlurFilter::setExcludeBlurSize(float size) {
    {
        std::lock_guard lock(mutex_);
        excludeBlurSize_ = size;
    }
    selectiveFilter_->setFloat(size, "excludeBlurSize");
}

float UltraBlurFilter::aspectRatio() const {
    std::lock_guard lock(mutex_);
    return aspectRatio_;
}

void UltraBlurFilter::setAspectRatio(float ratio) {
    {
        std::lock_guard lock(mutex_);
        // Once set, the flag is never cleared here, so measurement stays off.
        aspectRatioOverridden_ = true;
        aspectRatio_ = ratio;
    }
    selectiveFilter_->setFloat(ratio, "aspectRatio");
}

graphics::Size UltraBlurFilter::getInputTextureSize() const {
    std::lock_guard lock(mutex_);
    return inputTextureSize_;
}

void UltraBlurFilter::setInputSize(graphics::Size size, int textureIndex) {
    graphics::Size previous;
    {
        std::lock_guard lock(mutex_);
        previous = inputTextureSize_;
    }
    // The base call comes first so the blur already holds the new upright size when
    // measureAspectRatio reads it.
    FilterGroup::setInputSize(size, textureIndex);
    {
        std::lock_guard lock(mutex_);
        inputTextureSize_ = size;
    }
    // An unchanged size keeps the current ratio.
    if (size == previous) return;
    measureAspectRatio();
}

void UltraBlurFilter::setInputRotation(gpu::Rotation rotation, int textureIndex) {
    // The rotation is read before the base call replaces it. A quarter turn swaps the upright
    // width and height, so the ratio must be measured again even at the same texture size.
    const auto before = blurFilter_->inputRotation();
    FilterGroup::setInputRotation(rotation, textureIndex);
    if (textureIndex == 0 && rotation != before) measureAspectRatio();
}

void UltraBlurFilter::measureAspectRatio() {
    // Measured on the picture as it comes out of the blur (turned upright), which is where the
    // circle is drawn: a camera frame arrives on its side.
    const auto upright = blurFilter_->inputSize();
    float ratio = 0;
    {
        std::lock_guard lock(mutex_);
        // Before any size arrives, or with a zero upright size, the ratio keeps its last value (0
        // at first).
        if (aspectRatioOverridden_ || inputTextureSize_.width == 0 || inputTextureSize_.height == 0) return;
        if (upright.width <= 0 || upright.height <= 0) return;
        // The shader maps y to 0.5 + (y − 0.5) × ratio, so distances along y are in widths. For
        // example, a 1280 × 720 frame on its side comes out upright as 720 × 1280, giving a ratio
        // of about 1.78, and the top edge lies 0.89 widths from the centre.
        ratio = aspectRatio_ = upright.height / upright.width;
    }
    selectiveFilter_->setFloat(ratio, "aspectRatio");
}
