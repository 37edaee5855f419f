#include "platform/gpu/FilterView.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>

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

// The view's state. The fields under mutex_ are set from any thread; the program and the drawing
// are the GL queue's.
struct FilterView::Display {
    // On the GL queue.
    std::shared_ptr<Framebuffer> displayFramebuffer();
    void draw();
    void publish(const Framebuffer& framebuffer);
    void withdrawLatestFrame();

    mutable std::mutex mutex;
    graphics::Size pixelSize;
    graphics::Size inputSize;
    Rotation inputRotation = Rotation::None;
    std::shared_ptr<Texture> input;
    std::shared_ptr<Framebuffer> framebuffer;
    std::function<void()> frameDrawn;
    std::shared_ptr<Program> program;  // GL queue only
    // A redraw at a new size waits on the queue; later size changes ride on it.
    std::atomic<bool> redrawQueued{false};

    // Only ever held for a pointer swap.
    mutable std::mutex frameMutex;
    graphics::ImagePtr latestFrame;
    uint64_t frameSerial = 0;
};

std::shared_ptr<Framebuffer> FilterView::Display::displayFramebuffer() {
    GlQueue::assertCurrent();
    int w = 0, h = 0;
    {
        std::lock_guard lock(mutex);
        w = int(std::lround(pixelSize.width)), h = int(std::lround(pixelSize.height));
        if (w <= 0 || h <= 0) return nullptr;
        if (framebuffer && framebuffer->width() == w && framebuffer->height() == h) return framebuffer;
    }
    // Made outside the lock: whoever sets the size from the main thread must not wait for GL work.
    auto made = Framebuffer::create(w, h);
    if (made) {
        // A new framebuffer shows black until the first frame lands in it.
        made->bind();
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    std::shared_ptr<Framebuffer> replaced = made;
    {
        std::lock_guard lock(mutex);
        std::swap(framebuffer, replaced);
    }
    // The old one's GL names are let go here, outside the lock.
    return made;
}

void FilterView::Display::draw() {
    GlQueue::assertCurrent();
    auto target = displayFramebuffer();
    std::shared_ptr<Texture> texture;
    graphics::Size size;
    Rotation rotation;
    {
        std::lock_guard lock(mutex);
        texture = input;
        size = inputSize;
        rotation = inputRotation;
    }
    if (!program) program = Program::create(kDefaultVertexShader, kPassthroughFragmentShader);
    if (!target || !texture || !program) return;
    if (rotationSwapsWidthAndHeight(rotation)) std::swap(size.width, size.height);
    if (size.isEmpty()) size = {float(texture->width()), float(texture->height())};

    // Aspect fit: the picture fills one dimension of the view and is centred in the other.
    const float viewW = float(target->width()), viewH = float(target->height());
    const float scale = std::min(viewW / size.width, viewH / size.height);
    const float sx = size.width * scale / viewW, sy = size.height * scale / viewH;
    std::array<float, 8> vertices = fullFrameVertices();
    for (size_t i = 0; i < vertices.size(); i += 2) vertices[i] *= sx, vertices[i + 1] *= sy;
    const auto coordinates = textureCoordinatesForRotation(rotation);

    target->bind();
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    program->use();
    glActiveTexture(GL_TEXTURE4);
    glBindTexture(GL_TEXTURE_2D, texture->name());
    // Scaled to the view: filtered, whatever the last filter to read this texture needed.
    texture->setNearestSampling(false);
    glUniform1i(program->inputTextureUniform(), 4);
    glEnableVertexAttribArray(Program::kPositionAttribute);
    glVertexAttribPointer(Program::kPositionAttribute, 2, GL_FLOAT, GL_FALSE, 0, vertices.data());
    glEnableVertexAttribArray(Program::kTextureCoordinateAttribute);
    glVertexAttribPointer(Program::kTextureCoordinateAttribute, 2, GL_FLOAT, GL_FALSE, 0, coordinates.data());
    glDisableVertexAttribArray(Program::kTextureCoordinate2Attribute);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    publish(*target);

    std::function<void()> handler;
    {
        std::lock_guard lock(mutex);
        handler = frameDrawn;
    }
    if (handler) handler();
}

void FilterView::Display::publish(const Framebuffer& from) {
    GlQueue::assertCurrent();
    // Buffers come back to the pool as soon as neither the view nor the screen holds their frame,
    // so a steady stream of frames cycles through two or three of them.
    auto frame = readBack(from);
    {
        std::lock_guard lock(frameMutex);
        std::swap(latestFrame, frame);
        ++frameSerial;
    }
    // The screen's loop sleeps while nothing changes: a new frame is a change.
    foundation::RunLoop::main().wakeUp();
    // The frame replaced is let go here, outside the lock.
}

void FilterView::Display::withdrawLatestFrame() {
    graphics::ImagePtr frame;
    {
        std::lock_guard lock(frameMutex);
        std::swap(latestFrame, frame);
        // Something new to show: nothing.
        if (frame) ++frameSerial;
    }
    if (frame) foundation::RunLoop::main().wakeUp();
}

std::shared_ptr<FilterView> FilterView::create(graphics::Size pixelSize) {
    std::shared_ptr<FilterView> view(new FilterView());
    view->display_->pixelSize = pixelSize;
    return view;
}

FilterView::FilterView() : display_(std::make_shared<Display>()) {}

FilterView::~FilterView() {
    // A redraw still queued must not call back into an owner that is going away.
    std::lock_guard lock(display_->mutex);
    display_->frameDrawn = nullptr;
}

void FilterView::setDisplayPixelSize(graphics::Size size) {
    bool redraw = false;
    {
        std::lock_guard lock(display_->mutex);
        if (display_->pixelSize == size) return;
        display_->pixelSize = size;
        redraw = display_->input != nullptr;
    }
    // Posted after the size is stored: a draw already under way may still use the old size, but
    // this one comes after it and uses the new one.
    if (!redraw || display_->redrawQueued.exchange(true)) return;
    GlQueue::shared().runAsync([display = display_] {
        display->redrawQueued.store(false);
        display->draw();
    });
}

graphics::Size FilterView::displayPixelSize() const {
    std::lock_guard lock(display_->mutex);
    return display_->pixelSize;
}

void FilterView::createDisplayFramebuffer() {
    GlQueue::shared().runSync([display = display_] {
        std::shared_ptr<Framebuffer> before;
        {
            std::lock_guard lock(display->mutex);
            before = display->framebuffer;
        }
        auto made = display->displayFramebuffer();
        if (made && made != before) display->publish(*made);
    });
}

void FilterView::destroyDisplayFramebuffer() {
    GlQueue::shared().runSync([display = display_] {
        std::shared_ptr<Framebuffer> framebuffer;
        std::shared_ptr<Texture> input;
        {
            std::lock_guard lock(display->mutex);
            std::swap(display->framebuffer, framebuffer);
            std::swap(display->input, input);
        }
        display->withdrawLatestFrame();
    });
}

bool FilterView::hasDisplayFramebuffer() const {
    std::lock_guard lock(display_->mutex);
    return display_->framebuffer != nullptr;
}

void FilterView::setFrameDrawnHandler(std::function<void()> handler) {
    std::lock_guard lock(display_->mutex);
    display_->frameDrawn = std::move(handler);
}

void FilterView::setInputTexture(std::shared_ptr<Texture> texture, int textureIndex) {
    if (textureIndex != 0) return;
    std::lock_guard lock(display_->mutex);
    display_->input = std::move(texture);
}

void FilterView::setInputSize(graphics::Size size, int textureIndex) {
    if (textureIndex != 0) return;
    std::lock_guard lock(display_->mutex);
    display_->inputSize = size;
}

void FilterView::setInputRotation(Rotation rotation, int textureIndex) {
    if (textureIndex != 0) return;
    std::lock_guard lock(display_->mutex);
    display_->inputRotation = rotation;
}

graphics::Size FilterView::inputSize() const {
    std::lock_guard lock(display_->mutex);
    return display_->inputSize;
}

Rotation FilterView::inputRotation() const {
    std::lock_guard lock(display_->mutex);
    return display_->inputRotation;
}

void FilterView::newFrameReadyAtTime(FrameTime /*time*/, int textureIndex) {
    if (textureIndex != 0) return;
    GlQueue::shared().runSync([display = display_] { display->draw(); });
}

graphics::ImagePtr FilterView::latestFrame() const {
    std::lock_guard lock(display_->frameMutex);
    return display_->latestFrame;
}

uint64_t FilterView::frameSerial() const {
    std::lock_guard lock(display_->frameMutex);
    return display_->frameSerial;
}

graphics::ImagePtr FilterView::snapshot() const {
    graphics::ImagePtr result;
    GlQueue::shared().runSync([&] {
        std::shared_ptr<Framebuffer> framebuffer;
        {
            std::lock_guard lock(display_->mutex);
            framebuffer = display_->framebuffer;
        }
        if (framebuffer) result = readBack(*framebuffer);
    });
    return result;
}

}  // namespace gpu
