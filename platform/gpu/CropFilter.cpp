#include "platform/gpu/CropFilter.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>

#include "platform/gpu/GlQueue.h"
#include "platform/gpu/TexelMapping.h"

namespace gpu {

std::shared_ptr<CropFilter> CropFilter::create(graphics::Rect cropRegion) {
    std::shared_ptr<CropFilter> filter(new CropFilter());
    if (!filter->initWithShaders(kDefaultVertexShader, kPassthroughFragmentShader, nullptr)) return nullptr;
    filter->setReadsWholeTexels(0, true);
    filter->setCropRegion(cropRegion);
    return filter;
}

graphics::Rect CropFilter::cropRegion() const {
    std::lock_guard lock(regionMutex_);
    return region_;
}

void CropFilter::setCropRegion(graphics::Rect region) {
    // Keep the region inside the frame: outside it there is nothing to sample.
    const float x0 = std::clamp(region.minX(), 0.0f, 1.0f), y0 = std::clamp(region.minY(), 0.0f, 1.0f);
    const float x1 = std::clamp(region.maxX(), 0.0f, 1.0f), y1 = std::clamp(region.maxY(), 0.0f, 1.0f);
    std::lock_guard lock(regionMutex_);
    region_ = graphics::Rect::make(x0, y0, x1 - x0, y1 - y0);
}

graphics::Size CropFilter::sizeOfFBO() const {
    const auto full = ShaderFilter::sizeOfFBO();
    const auto region = cropRegion();
    return {std::round(full.width * region.size.width), std::round(full.height * region.size.height)};
}

std::array<float, 8> CropFilter::textureCoordinatesForInput() const {
    return textureCoordinatesForRegion(cropRegion(), inputRotation());
}

CropFilter::~CropFilter() {
    if (readFramebuffer_ == 0) return;
    GlQueue::shared().runAsyncOrInline([name = readFramebuffer_] { glDeleteFramebuffers(1, &name); });
}

void CropFilter::renderToTexture() {
    GlQueue::assertCurrent();
    auto input = firstInputTexture();
    const auto size = sizeOfFBO();
    if (!input || size.isEmpty()) return;
    auto output = outputFramebuffer(size);
    if (!output) return;
    const auto coordinates = textureCoordinatesForInput();
    if (!copyRegion(*input, *output, coordinates)) drawPass(*program(), *output, *input, coordinates);
}

bool CropFilter::copyRegion(const Texture& input, const Framebuffer& output, const std::array<float, 8>& c) {
    // A region on whole texels, neither turned nor flipped, drawn through the pass-through shader
    // reads each texel once, in place: a copy gives the same pixels without running a shader over
    // them. Another shader (a subclass's) computes something else.
    static const auto passthrough = Program::create(kDefaultVertexShader, kPassthroughFragmentShader);
    if (program() != passthrough) return false;
    const int w = output.width(), h = output.height();
    if (!mapsPixelsOntoTexels(c, input.width(), input.height(), w, h)) return false;
    const bool upright = c[2] > c[0] && c[1] == c[3] && c[5] > c[1] && c[0] == c[4];
    if (!upright) return false;
    const int x0 = int(std::lround(c[0] * float(input.width())));
    const int y0 = int(std::lround(c[1] * float(input.height())));
    if (readFramebuffer_ == 0) glGenFramebuffers(1, &readFramebuffer_);
    glBindFramebuffer(GL_FRAMEBUFFER, readFramebuffer_);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, input.name(), 0);
    bool copied = false;
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE) {
        // A picture whose layout the copy cannot take (BGRA) is refused with an error, not copied.
        while (glGetError() != GL_NO_ERROR) {
        }
        glBindTexture(GL_TEXTURE_2D, output.texture()->name());
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, x0, y0, w, h);
        copied = glGetError() == GL_NO_ERROR;
    }
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    return copied;
}

}  // namespace gpu
