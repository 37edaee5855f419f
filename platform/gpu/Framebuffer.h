#pragma once

#include <memory>

#include "platform/gpu/Texture.h"

namespace gpu {

// A framebuffer object rendering into its own texture. The texture may outlive the framebuffer:
// targets keep the last frame they were given. Made from any thread (the GL work goes to the GL
// queue), bound on the GL queue only, and its name is freed there whoever lets go last.
class Framebuffer {
public:
    // Runs on the GL queue. Answers nullptr when GL cannot complete the framebuffer.
    static std::shared_ptr<Framebuffer> create(int width, int height);
    ~Framebuffer();
    Framebuffer(const Framebuffer&) = delete;
    Framebuffer& operator=(const Framebuffer&) = delete;

    // Binds it and sets the viewport to its size; call on the GL queue.
    void bind() const;
    const std::shared_ptr<Texture>& texture() const { return texture_; }
    int width() const { return width_; }
    int height() const { return height_; }

private:
    Framebuffer() = default;
    unsigned name_ = 0;
    int width_ = 0;
    int height_ = 0;
    std::shared_ptr<Texture> texture_;
};

}  // namespace gpu
