#include "platform/gpu/FilterView.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>

#include "platform/gpu/Framebuffer.h"
#include "platform/gpu/GlQueue.h"
#include "platform/gpu/PixelBufferPool.h"
#include "platform/gpu/Program.h"
#include "platform/gpu/Texture.h"

namespace gpu {

std::shared_ptr<FilterView> FilterView::create(graphics::Size pixelSize) {
    std::shared_ptr<FilterView> view(new FilterView());
    view->pixelSize_ = pixelSize;
    return view;
}

FilterView::~FilterView() = default;

void FilterView::setDisplayPixelSize(graphics::Size size) {
    std::lock_guard lock(mutex_);
    pixelSize_ = size;
}

graphics::Size FilterView::displayPixelSize() const {
    std::lock_guard lock(mutex_);
    return pixelSize_;
}

std::shared_ptr<Framebuffer> FilterView::displayFramebuffer() {
    std::lock_guard lock(mutex_);
    const int w = int(std::lround(pixelSize_.width)), h = int(std::lround(pixelSize_.height));
    if (w <= 0 || h <= 0) return nullptr;
    if (!framebuffer_ || framebuffer_->width() != w || framebuffer_->height() != h) {
        framebuffer_ = Framebuffer::create(w, h);
        if (framebuffer_) {
            // A new framebuffer shows black until the first frame lands in it.
            framebuffer_->bind();
            glClearColor(0, 0, 0, 1);
            glClear(GL_COLOR_BUFFER_BIT);
        }
    }
    return framebuffer_;
}

void FilterView::createDisplayFramebuffer() {
    GlQueue::shared().runSync([this] { displayFramebuffer(); });
}

void FilterView::destroyDisplayFramebuffer() {
    GlQueue::shared().runSync([this] {
        std::lock_guard lock(mutex_);
        framebuffer_.reset();
    });
}

bool FilterView::hasDisplayFramebuffer() const {
    std::lock_guard lock(mutex_);
    return framebuffer_ != nullptr;
}

void FilterView::setFrameDrawnHandler(std::function<void()> handler) {
    std::lock_guard lock(mutex_);
    frameDrawn_ = std::move(handler);
}

void FilterView::setInputTexture(std::shared_ptr<Texture> texture, int textureIndex) {
    if (textureIndex != 0) return;
    std::lock_guard lock(mutex_);
    input_ = std::move(texture);
}

void FilterView::setInputSize(graphics::Size size, int textureIndex) {
    if (textureIndex != 0) return;
    std::lock_guard lock(mutex_);
    inputSize_ = size;
}

void FilterView::setInputRotation(Rotation rotation, int textureIndex) {
    if (textureIndex != 0) return;
    std::lock_guard lock(mutex_);
    inputRotation_ = rotation;
}

graphics::Size FilterView::inputSize() const {
    std::lock_guard lock(mutex_);
    return inputSize_;
}

Rotation FilterView::inputRotation() const {
    std::lock_guard lock(mutex_);
    return inputRotation_;
}

void FilterView::newFrameReadyAtTime(FrameTime /*time*/, int textureIndex) {
    if (textureIndex != 0) return;
    GlQueue::shared().runSync([this] { draw(); });
}

void FilterView::draw() {
    auto framebuffer = displayFramebuffer();
    std::shared_ptr<Texture> input;
    graphics::Size size;
    Rotation rotation;
    {
        std::lock_guard lock(mutex_);
        input = input_;
        size = inputSize_;
        rotation = inputRotation_;
        if (!program_) program_ = Program::create(kDefaultVertexShader, kPassthroughFragmentShader);
    }
    if (!framebuffer || !input || !program_) return;
    if (rotationSwapsWidthAndHeight(rotation)) std::swap(size.width, size.height);
    if (size.isEmpty()) size = {float(input->width()), float(input->height())};

    // Aspect fit: the picture fills one dimension of the view and is centred in the other.
    const float viewW = float(framebuffer->width()), viewH = float(framebuffer->height());
    const float scale = std::min(viewW / size.width, viewH / size.height);
    const float sx = size.width * scale / viewW, sy = size.height * scale / viewH;
    std::array<float, 8> vertices = fullFrameVertices();
    for (size_t i = 0; i < vertices.size(); i += 2) vertices[i] *= sx, vertices[i + 1] *= sy;
    const auto coordinates = textureCoordinatesForRotation(rotation);

    framebuffer->bind();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    program_->use();
    glActiveTexture(GL_TEXTURE4);
    glBindTexture(GL_TEXTURE_2D, input->name());
    glUniform1i(program_->uniformIndex("inputImageTexture"), 4);
    glEnableVertexAttribArray(Program::kPositionAttribute);
    glVertexAttribPointer(Program::kPositionAttribute, 2, GL_FLOAT, GL_FALSE, 0, vertices.data());
    glEnableVertexAttribArray(Program::kTextureCoordinateAttribute);
    glVertexAttribPointer(Program::kTextureCoordinateAttribute, 2, GL_FLOAT, GL_FALSE, 0, coordinates.data());
    glDisableVertexAttribArray(Program::kTextureCoordinate2Attribute);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);

    std::function<void()> handler;
    {
        std::lock_guard lock(mutex_);
        handler = frameDrawn_;
    }
    if (handler) handler();
}

graphics::ImagePtr FilterView::snapshot() const {
    graphics::ImagePtr result;
    GlQueue::shared().runSync([&] {
        std::shared_ptr<Framebuffer> framebuffer;
        {
            std::lock_guard lock(mutex_);
            framebuffer = framebuffer_;
        }
        if (!framebuffer) return;
        const int w = framebuffer->width(), h = framebuffer->height();
        auto pixels = PixelBufferPool::acquire(size_t(w) * size_t(h) * 4);
        framebuffer->bind();
        glPixelStorei(GL_PACK_ALIGNMENT, 4);
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.get());
        result = graphics::Image::wrap(w, h, graphics::PixelFormat::RGBA, size_t(w) * 4, std::move(pixels));
    });
    return result;
}

}  // namespace gpu
