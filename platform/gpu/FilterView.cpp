#include "platform/gpu/FilterView.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>

#include "platform/foundation/RunLoop.h"
#include "platform/gpu/Framebuffer.h"
#include "platform/gpu/GlQueue.h"
#include "platform/gpu/PixelBufferPool.h"
#include "platform/gpu/Program.h"
#include "platform/gpu/Texture.h"

namespace gpu {

namespace {

// The framebuffer's pixels as straight RGBA, top row first; on the GL queue.
graphics::ImagePtr readBack(const Framebuffer& framebuffer) {
    const int w = framebuffer.width(), h = framebuffer.height();
    auto pixels = PixelBufferPool::acquire(size_t(w) * size_t(h) * 4);
    framebuffer.bind();
    glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, pixels.get());
    return graphics::Image::wrap(w, h, graphics::PixelFormat::RGBA, size_t(w) * 4, std::move(pixels));
}

}  // namespace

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
    GlQueue::assertCurrent();
    int w = 0, h = 0;
    {
        std::lock_guard lock(mutex_);
        w = int(std::lround(pixelSize_.width)), h = int(std::lround(pixelSize_.height));
        if (w <= 0 || h <= 0) return nullptr;
        if (framebuffer_ && framebuffer_->width() == w && framebuffer_->height() == h) return framebuffer_;
    }
    // Made outside the lock: whoever sets the size from the main thread must not wait for GL work.
    auto framebuffer = Framebuffer::create(w, h);
    if (framebuffer) {
        // A new framebuffer shows black until the first frame lands in it.
        framebuffer->bind();
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    std::shared_ptr<Framebuffer> replaced = framebuffer;
    {
        std::lock_guard lock(mutex_);
        std::swap(framebuffer_, replaced);
    }
    // The old one's GL names are let go here, outside the lock.
    return framebuffer;
}

void FilterView::createDisplayFramebuffer() {
    GlQueue::shared().runSync([this] {
        std::shared_ptr<Framebuffer> before;
        {
            std::lock_guard lock(mutex_);
            before = framebuffer_;
        }
        auto framebuffer = displayFramebuffer();
        if (framebuffer && framebuffer != before) publish(*framebuffer);
    });
}

void FilterView::destroyDisplayFramebuffer() {
    GlQueue::shared().runSync([this] {
        std::shared_ptr<Framebuffer> framebuffer;
        {
            std::lock_guard lock(mutex_);
            std::swap(framebuffer_, framebuffer);
        }
        withdrawLatestFrame();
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
    GlQueue::assertCurrent();
    auto framebuffer = displayFramebuffer();
    std::shared_ptr<Texture> input;
    graphics::Size size;
    Rotation rotation;
    {
        std::lock_guard lock(mutex_);
        input = input_;
        size = inputSize_;
        rotation = inputRotation_;
    }
    // The program is touched on the GL queue only, so it needs no lock.
    if (!program_) program_ = Program::create(kDefaultVertexShader, kPassthroughFragmentShader);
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
    // Scaled to the view: filtered, whatever the last filter to read this texture needed.
    input->setNearestSampling(false);
    glUniform1i(program_->inputTextureUniform(), 4);
    glEnableVertexAttribArray(Program::kPositionAttribute);
    glVertexAttribPointer(Program::kPositionAttribute, 2, GL_FLOAT, GL_FALSE, 0, vertices.data());
    glEnableVertexAttribArray(Program::kTextureCoordinateAttribute);
    glVertexAttribPointer(Program::kTextureCoordinateAttribute, 2, GL_FLOAT, GL_FALSE, 0, coordinates.data());
    glDisableVertexAttribArray(Program::kTextureCoordinate2Attribute);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    publish(*framebuffer);

    std::function<void()> handler;
    {
        std::lock_guard lock(mutex_);
        handler = frameDrawn_;
    }
    if (handler) handler();
}

void FilterView::publish(const Framebuffer& framebuffer) {
    GlQueue::assertCurrent();
    // Buffers come back to the pool as soon as neither the view nor the screen holds their frame,
    // so a steady stream of frames cycles through two or three of them.
    auto frame = readBack(framebuffer);
    {
        std::lock_guard lock(frameMutex_);
        std::swap(latestFrame_, frame);
        ++frameSerial_;
    }
    // The screen's loop sleeps while nothing changes: a new frame is a change.
    foundation::RunLoop::main().wakeUp();
    // The frame replaced is let go here, outside the lock.
}

void FilterView::withdrawLatestFrame() {
    graphics::ImagePtr frame;
    {
        std::lock_guard lock(frameMutex_);
        std::swap(latestFrame_, frame);
        // Something new to show: nothing.
        if (frame) ++frameSerial_;
    }
    if (frame) foundation::RunLoop::main().wakeUp();
}

graphics::ImagePtr FilterView::latestFrame() const {
    std::lock_guard lock(frameMutex_);
    return latestFrame_;
}

uint64_t FilterView::frameSerial() const {
    std::lock_guard lock(frameMutex_);
    return frameSerial_;
}

graphics::ImagePtr FilterView::snapshot() const {
    graphics::ImagePtr result;
    GlQueue::shared().runSync([&] {
        std::shared_ptr<Framebuffer> framebuffer;
        {
            std::lock_guard lock(mutex_);
            framebuffer = framebuffer_;
        }
        if (framebuffer) result = readBack(*framebuffer);
    });
    return result;
}

}  // namespace gpu
