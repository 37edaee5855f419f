#pragma once

#include <cstddef>
#include <functional>
#include <memory>

namespace gpu {

// A GL texture name with its size. Whoever holds the last reference frees the name, on the GL
// queue, whatever thread lets go. create() may be called anywhere (it runs on the queue);
// createForUpload() and the recycling pool belong to the GL queue.
class Texture {
public:
    // An RGBA texture (linear filtering, clamped to the edge) with undefined contents, for
    // rendering into. Runs on the GL queue.
    static std::shared_ptr<Texture> create(int width, int height);
    // A texture for uploading pixels of `format` (GL_RGBA or GL_BGRA_EXT) at this size; bound to
    // GL_TEXTURE_2D with the default parameters. Call on the GL queue, then glTexImage2D into it.
    static std::shared_ptr<Texture> createForUpload(int width, int height, unsigned format);
    // Takes over a texture name made elsewhere on the GL queue; `release`, when given, replaces
    // deleting the name (for textures someone else owns).
    static std::shared_ptr<Texture> adopt(unsigned name, int width, int height,
                                          std::function<void(unsigned)> release = nullptr);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    unsigned name() const { return name_; }
    int width() const { return width_; }
    int height() const { return height_; }

    // Samples the texture, bound to GL_TEXTURE_2D, at the nearest texel or back with its own
    // filtering; GL calls only on a change. Call on the GL queue.
    void setNearestSampling(bool nearest) const;
    // Its filtering once it has mipmaps (set on the GL queue when they are made).
    void setMipmapped() { mipmapped_ = true; }

private:
    Texture() = default;
    static std::shared_ptr<Texture> pooled(int width, int height, unsigned format, bool* reused);
    unsigned name_ = 0;
    unsigned poolFormat_ = 0;  // 0: not recycled
    int width_ = 0;
    int height_ = 0;
    bool mipmapped_ = false;
    mutable bool nearest_ = false;  // on the GL queue only
    std::function<void(unsigned)> release_;
};

// Frees every recycled texture now; call on the GL queue.
void purgeTexturePool();
// What the recycled textures hold, in bytes; call on the GL queue.
std::size_t texturePoolBytes();

// Linear filtering and clamp to edge on the texture bound to GL_TEXTURE_2D.
void applyDefaultTextureParameters();

}  // namespace gpu
