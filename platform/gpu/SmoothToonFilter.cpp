/*
 * Chains a separable nine-tap Gaussian blur into ToonFilter inside one filter group: input enters
 * the blur, the blur's output feeds the toon pass, and the toon pass is the group's output. One
 * fragment shader serves both blur passes, which differ only in the texel offsets each is given,
 * and blurSize scales the stride between taps. The blur also reports its taps as AxisTaps, the
 * form that TexelKernel::expand takes.
 */
#include "platform/gpu/SmoothToonFilter.h"

namespace gpu {

// Weights of a Gaussian with a standard deviation of two taps, normalised over the nine taps.
// The two-pass filter steps the first pass down and the second across.
const char* const SmoothToonFilter::kBlurFragmentShader = R"(
varying highp vec2 textureCoordinate;
uniform sampler2D inputImageTexture;
uniform highp float texelWidthOffset;
uniform highp float texelHeightOffset;
uniform highp float blurSize;
void main() {
    highp vec2 stride = vec2(texelWidthOffset, texelHeightOffset) * blurSize;
    highp vec4 sum = texture2D(inputImageTexture, textureCoordinate) * 0.2042;
    sum += (texture2D(inputImageTexture, textureCoordinate - stride) +
            texture2D(inputImageTexture, textureCoordinate + stride)) * 0.1802;
    sum += (texture2D(inputImageTexture, textureCoordinate - 2.0 * stride) +
            texture2D(inputImageTexture, textureCoordinate + 2.0 * stride)) * 0.1238;
    sum += (texture2D(inputImageTexture, textureCoordinate - 3.0 * stride) +
            texture2D(inputImageTexture, textureCoordinate + 3.0 * stride)) * 0.0663;
    sum += (texture2D(inputImageTexture, textureCoordinate - 4.0 * stride) +
            texture2D(inputImageTexture, textureCoordinate + 4.0 * stride)) * 0.0276;
    gl_FragColor = sum;
}
)";

namespace {

// The blur's passes with the taps they sum, so that they can be read at texel centres.
class ToonBlur : public TwoPassFilter {
public:
    static std::shared_ptr<ToonBlur> create() {
        std::shared_ptr<ToonBlur> blur(new ToonBlur());
        // The same shader pair is used for both passes, so the direction of each pass comes only
        // from its texel offsets.
        if (!blur->initWithShaders(kDefaultVertexShader, SmoothToonFilter::kBlurFragmentShader,
                                   kDefaultVertexShader, SmoothToonFilter::kBlurFragmentShader, nullptr)) {
            return nullptr;
        }
        return blur;
    }
    void setBlurSize(float size) {
        // Kept atomically so that axisTaps, read apart from the uniform update, sees the size the
        // shader was given.
        blurSize_.store(size);
        setFloatInBothPasses(size, "blurSize");
    }

protected:
    ToonBlur() = default;
    // Each stride is the pass's texel offset scaled by blurSize. For example, a width offset of
    // 1/640 with size 0.5 gives a step of 1/1280, so multiple 4 lands two texels out. The
    // multiples and weights follow the shader's order, centre first and then ±1 to ±4; the weights
    // sum to 1.0, so a flat picture stays flat.
    std::optional<AxisTaps> axisTaps(int pass) const override {
        const auto offsets = texelOffsets(pass);
        const float b = blurSize_.load();
        return AxisTaps{{offsets.x * b, offsets.y * b},
                        {0, -1, 1, -2, 2, -3, 3, -4, 4},
                        {0.2042f, 0.1802f, 0.1802f, 0.1238f, 0.1238f, 0.0663f, 0.0663f, 0.0276f, 0.0276f}};
    }

private:
    // Starts at 0, which reads every tap at the centre, until the group's create sets 0.5.
    std::atomic<float> blurSize_{0};
};

}  // namespace

std::shared_ptr<SmoothToonFilter> SmoothToonFilter::create() {
    std::shared_ptr<SmoothToonFilter> group(new SmoothToonFilter());
    group->blur_ = ToonBlur::create();
    group->toon_ = ToonFilter::create();
    // Nothing is wired unless both members built, so a half-made group is never returned.
    if (!group->blur_ || !group->toon_) return nullptr;
    // The blur feeds the toon pass; both become members, the blur takes the group's input and the
    // toon pass gives its output.
    group->blur_->addTarget(group->toon_);
    group->addFilter(group->blur_);
    group->addFilter(group->toon_);
    group->setInitialFilters({group->blur_});
    group->setTerminalFilter(group->toon_);
    // Sets both the group's copy and the blur's uniforms; without this the blur stays at size 0
    // and passes the picture through unchanged.
    group->setBlurSize(0.5f);
    return group;
}

void SmoothToonFilter::setBlurSize(float size) {
    blurSize_.store(size);
    // The cast holds because create only ever stores a ToonBlur in blur_.
    std::static_pointer_cast<ToonBlur>(blur_)->setBlurSize(size);
}

}  // namespace gpu
