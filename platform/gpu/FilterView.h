#pragma once

#include <functional>
#include <memory>
#include <mutex>

#include "platform/graphics/Image.h"
#include "platform/gpu/FilterInput.h"

namespace gpu {

class Framebuffer;
class Program;
class Texture;

// The end of a chain that shows it: draws each input frame, turned by its input rotation,
// aspect-fit on black into a display framebuffer of the view's pixel size. The framebuffer is made
// on the first draw (or createDisplayFramebuffer) and can be destroyed at any time to free its
// memory; the next draw makes it again. Whoever shows the view reads snapshot().
class FilterView : public FilterInput {
public:
    static std::shared_ptr<FilterView> create(graphics::Size pixelSize = {});
    ~FilterView() override;

    // The display framebuffer's size in pixels; a change takes effect at the next draw.
    void setDisplayPixelSize(graphics::Size size);
    graphics::Size displayPixelSize() const;

    // Both run synchronously on the GL queue.
    void createDisplayFramebuffer();
    void destroyDisplayFramebuffer();
    bool hasDisplayFramebuffer() const;

    // What the view shows now (straight RGBA, top row first), or nullptr without a framebuffer.
    graphics::ImagePtr snapshot() const;
    // Runs on the GL queue after every draw.
    void setFrameDrawnHandler(std::function<void()> handler);

    // Input role.
    void newFrameReadyAtTime(FrameTime time, int textureIndex) override;
    void setInputTexture(std::shared_ptr<Texture> texture, int textureIndex) override;
    void setInputSize(graphics::Size size, int textureIndex) override;
    void setInputRotation(Rotation rotation, int textureIndex) override;
    graphics::Size inputSize() const;
    Rotation inputRotation() const;

protected:
    FilterView() = default;

private:
    std::shared_ptr<Framebuffer> displayFramebuffer();  // on the GL queue
    void draw();                                        // on the GL queue

    mutable std::mutex mutex_;
    graphics::Size pixelSize_;
    graphics::Size inputSize_;
    Rotation inputRotation_ = Rotation::None;
    std::shared_ptr<Texture> input_;
    std::shared_ptr<Framebuffer> framebuffer_;
    std::shared_ptr<Program> program_;
    std::function<void()> frameDrawn_;
};

}  // namespace gpu
