#include "platform/gpu/Texture.h"

#include <GLES2/gl2.h>

#include <deque>

#include "platform/gpu/GlQueue.h"

namespace gpu {

namespace {

// Textures let go of are kept for the next one of the same size and format: giving the GL fresh
// storage for a full-resolution still costs far more than the draw itself (the pages have to be
// found and cleared), while storage of the same shape is simply written again. The bound holds
// what one full-resolution still needs on its way through a lens (the upload, and at the selective
// blur its input, the blur's two passes and the mix: five textures of a photo of 8 megapixels),
// with room for the preview's, so the next photo finds all of it. Touched on the GL queue only.
struct PooledTexture {
    int width, height;
    unsigned format;
    unsigned name;
    size_t bytes;
};
constexpr size_t kPoolLimitBytes = size_t(160) << 20;
std::deque<PooledTexture>& pool() {
    static auto* textures = new std::deque<PooledTexture>();
    return *textures;
}
size_t poolBytes = 0;

unsigned takeFromPool(int width, int height, unsigned format) {
    auto& textures = pool();
    for (auto it = textures.begin(); it != textures.end(); ++it) {
        if (it->width == width && it->height == height && it->format == format) {
            const unsigned name = it->name;
            poolBytes -= it->bytes;
            textures.erase(it);
            return name;
        }
    }
    return 0;
}

void giveToPool(int width, int height, unsigned format, unsigned name) {
    const size_t bytes = size_t(width) * size_t(height) * 4;
    if (bytes > kPoolLimitBytes) {
        glDeleteTextures(1, &name);
        return;
    }
    auto& textures = pool();
    textures.push_back({width, height, format, name, bytes});
    poolBytes += bytes;
    while (poolBytes > kPoolLimitBytes) {
        poolBytes -= textures.front().bytes;
        glDeleteTextures(1, &textures.front().name);
        textures.pop_front();
    }
}

}  // namespace

void purgeTexturePool() {
    GlQueue::assertCurrent();
    for (auto& t : pool()) glDeleteTextures(1, &t.name);
    pool().clear();
    poolBytes = 0;
}

std::size_t texturePoolBytes() {
    GlQueue::assertCurrent();
    return poolBytes;
}

void applyDefaultTextureParameters() {
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

std::shared_ptr<Texture> Texture::pooled(int width, int height, unsigned format, bool* reused) {
    GlQueue::assertCurrent();
    GLuint name = takeFromPool(width, height, format);
    *reused = name != 0;
    if (!name) glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    applyDefaultTextureParameters();
    auto texture = adopt(name, width, height);
    texture->poolFormat_ = format;
    return texture;
}

std::shared_ptr<Texture> Texture::create(int width, int height) {
    std::shared_ptr<Texture> texture;
    GlQueue::shared().runSync([&] {
        bool reused = false;
        texture = pooled(width, height, GL_RGBA, &reused);
        if (!reused)
            glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    });
    return texture;
}

std::shared_ptr<Texture> Texture::createForUpload(int width, int height, unsigned format) {
    GlQueue::assertCurrent();
    bool reused = false;
    return pooled(width, height, format, &reused);
}

void Texture::setNearestSampling(bool nearest) const {
    GlQueue::assertCurrent();
    if (nearest == nearest_) return;
    nearest_ = nearest;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                    nearest      ? GL_NEAREST
                    : mipmapped_ ? GL_LINEAR_MIPMAP_LINEAR
                                 : GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, nearest ? GL_NEAREST : GL_LINEAR);
}

std::shared_ptr<Texture> Texture::adopt(unsigned name, int width, int height,
                                        std::function<void(unsigned)> release) {
    std::shared_ptr<Texture> texture(new Texture());
    texture->name_ = name;
    texture->width_ = width;
    texture->height_ = height;
    texture->release_ = std::move(release);
    return texture;
}

Texture::~Texture() {
    if (name_ == 0) return;
    GlQueue::shared().runAsyncOrInline(
        [name = name_, release = std::move(release_), format = poolFormat_, w = width_, h = height_] {
            if (release) {
                release(name);
            } else if (format != 0) {
                giveToPool(w, h, format, name);
            } else {
                glDeleteTextures(1, &name);
            }
        });
}

}  // namespace gpu
