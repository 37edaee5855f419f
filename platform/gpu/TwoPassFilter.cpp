/*
 * Runs two programs in sequence. The first pass reads the input with its rotation into an
 * intermediate framebuffer of the output size, and the second reads that upright into the output.
 * The texel offset uniforms are refreshed whenever the size is set up or the first input's
 * rotation changes. A subclass that describes a pass as axis taps may have that pass drawn by a
 * generated TexelKernel program instead, cached by pass and tap count; otherwise drawPass uses the
 * pass's own program.
 */
#include "platform/gpu/TwoPassFilter.h"

#include <cmath>

#include "platform/gpu/GlQueue.h"
#include "platform/gpu/TexelMapping.h"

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
    // Returns early when the first pass fails to build, leaving secondProgram_ null.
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
    // Only a real rotation change on the first input rewrites the offsets, because rotation
    // decides which axis pass 0 steps along.
    if (textureIndex == 0 && before != rotation) updateTexelOffsets();
}

bool TwoPassFilter::firstPassOffsetIsWidth(Rotation rotation) {
    return rotation == Rotation::RotateLeft || rotation == Rotation::RotateRight ||
           rotation == Rotation::RotateRightFlipVertical;
}

graphics::Point TwoPassFilter::texelOffsets(int pass) const {
    const auto size = inputSize();
    if (size.isEmpty()) return {};
    // Pass 1 always steps one texel across: a 640 × 480 upright input gives (1/640, 0).
    if (pass == 1) return {1.0f / size.width, 0.0f};
    const bool across = firstPassOffsetIsWidth(inputRotation());
    // Pass 0 steps 1/h. A 640 × 480 input arriving RotateLeft gives (1/480, 0); an unrotated one
    // gives (0, 1/480).
    return {across ? 1.0f / size.height : 0.0f, across ? 0.0f : 1.0f / size.height};
}

void TwoPassFilter::updateTexelOffsets() {
    // Before a size is known there is nothing to divide by, so the uniforms are left untouched.
    if (inputSize().isEmpty()) return;
    for (int pass = 0; pass < 2; ++pass) {
        const auto offsets = texelOffsets(pass);
        const auto& passProgram = pass == 0 ? program() : secondProgram_;
        setFloat(offsets.x, "texelWidthOffset", passProgram);
        setFloat(offsets.y, "texelHeightOffset", passProgram);
    }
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
    // The intermediate is recreated only when the rounded size changes, so steady frames reuse it.
    const int w = int(std::lround(size.width)), h = int(std::lround(size.height));
    if (!firstPassFramebuffer_ || firstPassFramebuffer_->width() != w ||
        firstPassFramebuffer_->height() != h) {
        firstPassFramebuffer_ = Framebuffer::create(w, h);
    }
    auto output = outputFramebuffer(size);
    // If either framebuffer could not be made, the frame is skipped.
    if (!firstPassFramebuffer_ || !output) return;
    drawPassOf(0, *program(), *firstPassFramebuffer_, *input, textureCoordinatesForInput());
    // The second pass reads the intermediate upright because pass 0 already applied the rotation.
    drawPassOf(1, *secondProgram_, *output, *firstPassFramebuffer_->texture(),
               textureCoordinatesForRotation(Rotation::None));
}

std::optional<TexelKernel> TwoPassFilter::kernelFor(int pass, const Texture& input, const Framebuffer& target,
                                                    const std::array<float, 8>& textureCoordinates) const {
    const auto taps = axisTaps(pass);
    // The kernel path needs output pixels to land on input texel centres. Otherwise the pass's own
    // shader does the filtering.
    if (!taps || !mapsPixelsOntoTexels(textureCoordinates, input.width(), input.height(), target.width(),
                                       target.height())) {
        return std::nullopt;
    }
    auto kernel = TexelKernel::expand(*taps, input.width(), input.height());
    // An expanded kernel that reads more texels than it has taps is kept only when GlQueue filters
    // in software. For example, 5 taps expanding to 7 offsets fall back to the pass's program on
    // hardware.
    if (kernel && kernel->offsets.size() > taps->multiples.size() && !GlQueue::shared().filtersInSoftware())
        return std::nullopt;
    return kernel;
}

void TwoPassFilter::drawPassOf(int pass, const Program& program, const Framebuffer& target,
                               const Texture& input, const std::array<float, 8>& textureCoordinates) {
    const auto kernel = kernelFor(pass, input, target, textureCoordinates);
    if (!kernel) {
        drawPass(program, target, input, textureCoordinates);
        return;
    }
    // Keyed by pass as well as count, so two passes with the same count still get separate
    // programs and separate uniforms.
    auto& kernelProgram = kernelPrograms_[{pass, kernel->offsets.size()}];
    if (!kernelProgram) {
        // One program per pass, as for the passes' own: each keeps its own uniforms.
        kernelProgram = Program::create(
            TexelKernel::vertexShader(kernel->offsets.size()),
            TexelKernel::fragmentShader(kernel->offsets.size()) + (pass ? "// second pass\n" : ""));
        // A program that fails to build stays null in the map. This frame falls back to the plain
        // pass, and the next frame tries building again.
        if (!kernelProgram) {
            drawPass(program, target, input, textureCoordinates);
            return;
        }
    }
    // On the GL queue these apply at once.
    setPoint(kernel->texelStep, "texelStep", kernelProgram);
    setFloatArray(kernel->offsets, "tapOffsets", kernelProgram);
    setFloatArray(kernel->weights, "tapWeights", kernelProgram);
    drawPass(*kernelProgram, target, input, textureCoordinates, true);
}

void TwoPassFilter::destroyFilterFBO() {
    // Releases the intermediate framebuffer synchronously on the GL queue, before the base class
    // tears down its own.
    GlQueue::shared().runSync([this] { firstPassFramebuffer_.reset(); });
    ShaderFilter::destroyFilterFBO();
}

}  // namespace gpu
