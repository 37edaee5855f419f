/*
 * Builds a two-pass nine-tap blur in which each pass samples the input at nine points along one
 * axis and sums them with fixed weights. create uses these built-in shaders for any source left
 * empty. blurSize scales the tap spacing in both passes and is kept in an atomic, so axisTaps can
 * read it without the GL queue. axisTaps reports the kernel only when all four sources are the
 * built-in ones.
 */
#include "imaging/GaussianBlurFilter.h"

#include "platform/gpu/GlQueue.h"

// The taps sit `blurSize` texels apart along (texelHeightOffset, texelWidthOffset): the pipeline
// fills the offsets per pass, and the first pass relies on the height offset leading.
const char* const GaussianBlurFilter::kVertexShader = R"(
attribute vec4 position;
attribute vec4 inputTextureCoordinate;
uniform highp float texelWidthOffset;
uniform highp float texelHeightOffset;
uniform highp float blurSize;
varying highp vec2 textureCoordinate;
varying highp vec2 blurCoordinates[9];
void main() {
    gl_Position = position;
    textureCoordinate = inputTextureCoordinate.xy;
    highp vec2 step = vec2(texelHeightOffset, texelWidthOffset) * blurSize;
    for (int i = 0; i < 9; ++i) {
        blurCoordinates[i] = inputTextureCoordinate.xy + float(i - 4) * step;
    }
}
)";

// The weights are symmetric and add up to 1.00 (0.05, 0.09, 0.12 and 0.15 twice, plus 0.18), so a
// flat area keeps its brightness.
const char* const GaussianBlurFilter::kFragmentShader = R"(
uniform sampler2D inputImageTexture;
varying highp vec2 textureCoordinate;
varying highp vec2 blurCoordinates[9];
void main() {
    lowp vec4 sum = vec4(0.0);
    sum += texture2D(inputImageTexture, blurCoordinates[0]) * 0.05;
    sum += texture2D(inputImageTexture, blurCoordinates[1]) * 0.09;
    sum += texture2D(inputImageTexture, blurCoordinates[2]) * 0.12;
    sum += texture2D(inputImageTexture, blurCoordinates[3]) * 0.15;
    sum += texture2D(inputImageTexture, blurCoordinates[4]) * 0.18;
    sum += texture2D(inputImageTexture, blurCoordinates[5]) * 0.15;
    sum += texture2D(inputImageTexture, blurCoordinates[6]) * 0.12;
    sum += texture2D(inputImageTexture, blurCoordinates[7]) * 0.09;
    sum += texture2D(inputImageTexture, blurCoordinates[8]) * 0.05;
    gl_FragColor = sum;
}
)";

std::shared_ptr<GaussianBlurFilter> GaussianBlurFilter::create(const std::string& firstVertexShader,
                                                               const std::string& firstFragmentShader,
                                                               const std::string& secondVertexShader,
                                                               const std::string& secondFragmentShader) {
    // An empty source means the built-in shader for that stage; by default both passes use the
    // same pair.
    auto orDefault = [](const std::string& given, const char* standard) {
        return given.empty() ? std::string(standard) : given;
    };
    std::shared_ptr<GaussianBlurFilter> filter(new GaussianBlurFilter());
    if (!filter->initWithShaders(orDefault(firstVertexShader, kVertexShader),
                                 orDefault(firstFragmentShader, kFragmentShader),
                                 orDefault(secondVertexShader, kVertexShader),
                                 orDefault(secondFragmentShader, kFragmentShader), nullptr)) {
        // A failed shader setup gives no filter at all.
        return nullptr;
    }
    // Other sources compute something else; only the blur's own taps may be read as a kernel.
    filter->ownShaders_ = firstVertexShader.empty() && firstFragmentShader.empty() &&
                          secondVertexShader.empty() && secondFragmentShader.empty();
    // Starts with taps one offset step apart.
    filter->setBlurSize(1.0f);
    return filter;
}

void GaussianBlurFilter::setBlurSize(float size) {
    blurSize_.store(size);
    // Stored before the uniform is set, so axisTaps sees the new size; the uniform goes to both
    // passes.
    setFloatInBothPasses(size, "blurSize");
}

void GaussianBlurFilter::setBlurSizeSync(float size) {
    // On the queue the uniform setters apply at once.
    gpu::GlQueue::shared().runSync([&] { setBlurSize(size); });
}

std::optional<gpu::AxisTaps> GaussianBlurFilter::axisTaps(int pass) const {
    // Caller-supplied shaders give no taps, since how they sample is not known here.
    if (!ownShaders_) return std::nullopt;
    // The vertex shader takes the height offset along x and the width offset along y.
    const auto offsets = texelOffsets(pass);
    const float b = blurSize();
    // The taps sit at the integer steps -4 to 4 times the step; with a height offset of 1/720 and
    // blurSize 2 the step is 2/720, and the outermost taps lie 8/720 from the centre.
    return gpu::AxisTaps{{offsets.y * b, offsets.x * b},
                         {-4, -3, -2, -1, 0, 1, 2, 3, 4},
                         {0.05f, 0.09f, 0.12f, 0.15f, 0.18f, 0.15f, 0.12f, 0.09f, 0.05f}};
}
