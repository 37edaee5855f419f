#pragma once

#include <cstdint>

#include "platform/graphics/Geometry.h"
#include "platform/graphics/Image.h"

namespace ui {

// Pictures made outside the view tree (a GL chain, a web page) that a view shows. The producer
// publishes its newest finished frame from its own thread; the renderer, on the main thread,
// paints whatever is newest and never waits for a frame to be made. Frames published faster than
// the screen refreshes simply replace each other.
class ExternalContent {
public:
    virtual ~ExternalContent() = default;

    // The newest finished frame, or nullptr before the first. Never blocks on the producer.
    virtual graphics::ImagePtr latestFrame() const = 0;
    // Counts published frames, so a host can tell that something new is there to paint.
    virtual uint64_t frameSerial() const = 0;
    // The pixels the content covers on screen now; the producer makes frames of that size, no
    // larger. Called by the renderer on the main thread when it changes.
    virtual void setDisplayPixelSize(graphics::Size pixels) = 0;
    virtual graphics::Size displayPixelSize() const = 0;
};

}  // namespace ui
