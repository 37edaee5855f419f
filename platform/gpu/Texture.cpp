#include "platform/gpu/Texture.h"

#include <GLES2/gl2.h>

#include "platform/gpu/GlQueue.h"

namespace gpu {

void applyDefaultTextureParameters() {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

std::shared_ptr<Texture> Texture::create(int width, int height) {
    GLuint name = 0;
    GlQueue::shared().runSync([&] {
        glGenTextures(1, &name);
        glBindTexture(GL_TEXTURE_2D, name);
        applyDefaultTextureParameters();
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    });
    return adopt(name, width, height);
}

std::shared_ptr<Texture> Texture::adopt(unsigned name, int width, int height, std::function<void(unsigned)> release) {
    std::shared_ptr<Texture> texture(new Texture());
    texture->name_ = name;
    texture->width_ = width;
    texture->height_ = height;
    texture->release_ = std::move(release);
    return texture;
}

Texture::~Texture() {
    if (name_ == 0) return;
    GlQueue::shared().runAsyncOrInline([name = name_, release = std::move(release_)] {
        if (release) {
            release(name);
        } else {
            glDeleteTextures(1, &name);
        }
    });
}

}  // namespace gpu
