#pragma once

#include <functional>
#include <memory>

namespace gpu {

// A GL texture name with its size. Whoever holds the last reference frees the name, on the GL
// queue, whatever thread lets go.
class Texture {
public:
    // An empty RGBA texture (linear filtering, clamped to the edge). Runs on the GL queue.
    static std::shared_ptr<Texture> create(int width, int height);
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

private:
    Texture() = default;
    unsigned name_ = 0;
    int width_ = 0;
    int height_ = 0;
    std::function<void(unsigned)> release_;
};

// Linear filtering and clamp to edge on the texture bound to GL_TEXTURE_2D.
void applyDefaultTextureParameters();

}  // namespace gpu
