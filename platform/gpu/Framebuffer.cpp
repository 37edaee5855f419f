/*
 * Creates and frees GL framebuffer objects, each rendering into its own texture of the same size.
 * Creation does its GL calls through runSync, so it can be called from any thread. Deletion is
 * posted to the queue, or run inline on it, so the destructor never waits.
 */
#include "platform/gpu/Framebuffer.h"

#include <GLES2/gl2.h>

#include "platform/foundation/Log.h"
#include "platform/gpu/GlQueue.h"

namespace gpu {

std::shared_ptr<Framebuffer> Framebuffer::create(int width, int height) {
    // Zero or negative sizes answer nullptr without touching GL.
    if (width <= 0 || height <= 0) return nullptr;
    std::shared_ptr<Framebuffer> framebuffer(new Framebuffer());
    bool complete = false;
    GlQueue::shared().runSync([&] {
        framebuffer->width_ = width;
        framebuffer->height_ = height;
        framebuffer->texture_ = Texture::create(width, height);
        glGenFramebuffers(1, &framebuffer->name_);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer->name_);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D,
                               framebuffer->texture_->name(), 0);
        complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    });
    // An incomplete framebuffer is logged and dropped; its destructor then deletes the name
    // generated above.
    if (!complete) {
        foundation::logError(
            "gpu", "incomplete framebuffer of " + std::to_string(width) + "x" + std::to_string(height));
        return nullptr;
    }
    return framebuffer;
}

Framebuffer::~Framebuffer() {
    if (name_ == 0) return;
    GlQueue::shared().runAsyncOrInline([name = name_] { glDeleteFramebuffers(1, &name); });
}

void Framebuffer::bind() const {
    GlQueue::assertCurrent();
    glBindFramebuffer(GL_FRAMEBUFFER, name_);
    glViewport(0, 0, width_, height_);
}

}  // namespace gpu
