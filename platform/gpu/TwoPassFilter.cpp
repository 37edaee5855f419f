#include "platform/gpu/TwoPassFilter.h"

#include <cmath>

#include "platform/gpu/GlQueue.h"

namespace gpu {

std::shared_ptr<TwoPassFilter> TwoPassFilter::create(const std::string& firstVertexShader,
                                                     const std::string& firstFragmentShader,
                                                     const std::string& secondVertexShader,
                                                     const std::string& secondFragmentShader,
                                                     foundation::ErrorPtr* error) {
    std::shared_ptr<TwoPassFilter> filter(new TwoPassFilter());
    if (!filter->initWithShaders(firstVertexShader, firstFragmentShader, secondVertexShader,
                                 secondFragmentShader, error)) {
        return nullptr;
    }
    return filter;
}

bool TwoPassFilter::initWithShaders(const std::string& firstVertexShader,
                                    const std::string& firstFragmentShader,
                                    const std::string& secondVertexShader,
                                    const std::string& secondFragmentShader, foundation::ErrorPtr* error) {
    if (!ShaderFilter::initWithShaders(firstVertexShader, firstFragmentShader, error)) return false;
    // Compiled programs are shared by their sources while uniforms are kept per program, so two
    // passes over the same sources would each see the other's texel offsets. A marker line makes
    // the second pass a program of its own.
    const bool sameSources =
        secondVertexShader == firstVertexShader && secondFragmentShader == firstFragmentShader;
    secondProgram_ =
        Program::create(sameSources ? secondVertexShader + "\n// second pass\n" : secondVertexShader,
                        secondFragmentShader, error);
    return secondProgram_ != nullptr;
}

void TwoPassFilter::setupFilterForSize(graphics::Size) {
    updateTexelOffsets();
}

void TwoPassFilter::setInputRotation(Rotation rotation, int textureIndex) {
    const auto before = inputRotation();
    ShaderFilter::setInputRotation(rotation, textureIndex);
    if (textureIndex == 0 && before != rotation) updateTexelOffsets();
}

void TwoPassFilter::updateTexelOffsets() {
    const auto size = inputSize();
    if (size.isEmpty()) return;
    const auto rotation = inputRotation();
    const bool across = rotation == Rotation::RotateLeft || rotation == Rotation::RotateRight ||
                        rotation == Rotation::RotateRightFlipVertical;
    setFloat(across ? 1.0f / size.height : 0.0f, "texelWidthOffset", program());
    setFloat(across ? 0.0f : 1.0f / size.height, "texelHeightOffset", program());
    setFloat(1.0f / size.width, "texelWidthOffset", secondProgram_);
    setFloat(0.0f, "texelHeightOffset", secondProgram_);
}

void TwoPassFilter::setFloatInBothPasses(float value, const std::string& uniform) {
    setFloat(value, uniform, program());
    setFloat(value, uniform, secondProgram_);
}

void TwoPassFilter::renderToTexture() {
    GlQueue::assertCurrent();
    auto input = firstInputTexture();
    const auto size = sizeOfFBO();
    if (!input || size.isEmpty()) return;
    const int w = int(std::lround(size.width)), h = int(std::lround(size.height));
    if (!firstPassFramebuffer_ || firstPassFramebuffer_->width() != w ||
        firstPassFramebuffer_->height() != h) {
        firstPassFramebuffer_ = Framebuffer::create(w, h);
    }
    auto output = outputFramebuffer(size);
    if (!firstPassFramebuffer_ || !output) return;
    drawPass(*program(), *firstPassFramebuffer_, *input, textureCoordinatesForInput());
    drawPass(*secondProgram_, *output, *firstPassFramebuffer_->texture(),
             textureCoordinatesForRotation(Rotation::None));
}

void TwoPassFilter::destroyFilterFBO() {
    GlQueue::shared().runSync([this] { firstPassFramebuffer_.reset(); });
    ShaderFilter::destroyFilterFBO();
}

}  // namespace gpu
