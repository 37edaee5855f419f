#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "platform/gpu/FilterInput.h"
#include "platform/graphics/Image.h"

namespace gpu {

class Texture;

// The end of a chain that shows it: draws each input frame, turned by its input rotation,
// aspect-fit on black into a display framebuffer of the view's pixel size. The framebuffer is made
// on the first draw (or createDisplayFramebuffer) and can be destroyed at any time to free its
// memory; the next draw makes it again.
//
// A new display size draws the last input frame again at that size: a still picture sends no
// further frame, and the frame it sent may have been drawn before the size was known.
//
// Threads: drawing and read-back run on the GL queue. Right after each draw the view reads its
// framebuffer back there and publishes the result as its latest frame; whoever shows the view (the
// main thread) takes that frame without ever waiting for the queue, so a long filter job on the
// queue never holds up the screen. A frame published before the last one was shown replaces it:
// frames are dropped, never queued. The size and input setters may be called from any thread; the
// lock they take is never held across GL work. What the queue works on lives in a Display shared
// with the jobs posted for it, so a redraw still queued when the view goes finds it alive.
class FilterView : public FilterInput {
public:
    static std::shared_ptr<FilterView> create(graphics::Size pixelSize = {});
    ~FilterView() override;

    // The display framebuffer's size in pixels. A change draws the last input again at the new size
    // (posted to the GL queue, never waited for); without an input it takes effect at the first draw.
    void setDisplayPixelSize(graphics::Size size);
    graphics::Size displayPixelSize() const;

    // Both run synchronously on the GL queue. Destroying also lets go of the input: the view is
    // unhooked from its chain, and what it showed must not come back at the next size change.
    void createDisplayFramebuffer();
    void destroyDisplayFramebuffer();
    bool hasDisplayFramebuffer() const;

    // What the view shows now (straight RGBA, top row first), or nullptr without a framebuffer.
    // Reads the framebuffer on the GL queue and waits for it: not for painting.
    graphics::ImagePtr snapshot() const;
    // The newest finished frame (straight RGBA, top row first) and how many have been published.
    // Never waits for the GL queue. nullptr before the first draw and after the framebuffer is
    // destroyed; a new framebuffer publishes its black.
    graphics::ImagePtr latestFrame() const;
    uint64_t frameSerial() const;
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
    FilterView();

private:
    struct Display;
    std::shared_ptr<Display> display_;
};

}  // namespace gpu
